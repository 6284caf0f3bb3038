// UiRegistration: the registration list of this component, in dependency order.
#include "platform/ui/UiRegistration.h"
#include "platform/ui/Snapshot.h"

#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/SkeletonGraphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/BaseInputModule.h"
#include "platform/ui/events/BaseRaycaster.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/EventTrigger.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "platform/ui/events/StandaloneInputModule.h"
#include "platform/ui/events/UnityEvent.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutGroup.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace slg::platform {

// Runs the registration functions of the UI classes once, after those of rendering and physics. A
// static flag makes later calls return at once, so callers need not track whether it has run. Most
// entries are a class's own Reflection::Register, the rest free functions. A new UI class needs a
// line here, unless another class's Register already covers it.
void RegisterUi() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a call that came back into RegisterUi would return instead of
    // running the list again.
    registered = true;
    RegisterRender();
    RegisterPhysics();
    // WorldPictureRegistration.cpp calls this as well, outside the control of the flag above.
    RegisterSnapshot();
    // Behind the flag too, so the drawer is installed once however often RegisterUi is called.
    CanvasRasterizer::InstallCameraDrawer();
    Button::Reflection::Register();
    Canvas::Reflection::Register();
    CanvasGroup::Reflection::Register();
    CanvasRenderer::Reflection::Register();
    CanvasScaler::Reflection::Register();
    Dropdown::Reflection::Register();
    Graphic::Reflection::Register();
    Image::Reflection::Register();
    InputField::Reflection::Register();
    Mask::Reflection::Register();
    MaskableGraphic::Reflection::Register();
    // Also called by the registrar in UiWidgetSupportRegistration.cpp, as is RegisterEventTrigger
    // below, so both functions have to bear being run twice.
    RegisterNonDrawingGraphic();
    RegisterSkeletonGraphic();
    RawImage::Reflection::Register();
    RectMask2D::Reflection::Register();
    RectTransformUtility::Reflection::Register();
    ScrollRect::Reflection::Register();
    Scrollbar::Reflection::Register();
    Selectable::Reflection::Register();
    Shadow::Reflection::Register();
    Slider::Reflection::Register();
    Text::Reflection::Register();
    // Registers ToggleGroup and the transition enum as well, which is why neither has a line of
    // its own.
    Toggle::Reflection::Register();
    // Comes after classes that name UIBehaviour as their base, such as ToggleGroup, so a Register
    // function cannot count on its base having been registered earlier in this list.
    UIBehaviour::Reflection::Register();
    BaseInputModule::Reflection::Register();
    BaseRaycaster::Reflection::Register();
    EventSystem::Reflection::Register();
    RegisterEventTrigger();
    GraphicRaycaster::Reflection::Register();
    StandaloneInputModule::Reflection::Register();
    UnityEventBase::Reflection::Register();
    ContentSizeFitter::Reflection::Register();
    GridLayoutGroup::Reflection::Register();
    HorizontalOrVerticalLayoutGroup::Reflection::Register();
    LayoutElement::Reflection::Register();
    LayoutGroup::Reflection::Register();
    LayoutRebuilder::Reflection::Register();
    LayoutUtility::Reflection::Register();
    RegisterSnapshot();
}

}  // namespace slg::platform

// ClickRichText: the link hit test through the label's layout.
#include "ui/ClickRichText.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg {

// Awake falls back to the Text on the same object, and a click asks that label which link lies
// under the pointer, then passes the link's ID on.
void ClickRichText::Awake() {
    if (!text) text = GetComponent<platform::Text>();
}

void ClickRichText::OnDestroy() {
    // Releases the script function together with the component.
    setluaAction = nullptr;
}

void ClickRichText::OnPointerClick(platform::PointerEventData& eventData) {
    if (!text) return;
    // Looked up by name at each click, so a replaced camera is picked up; if the object or its
    // Camera is absent, the hit test gets a null camera.
    platform::SceneObject* cameraObject = platform::SceneObject::Find(kCameraObject);
    platform::Camera* camera = cameraObject ? cameraObject->GetComponent<platform::Camera>() : nullptr;
    const int index = text->FindLinkAt(eventData.position, camera);
    // A negative index means no link was hit.
    if (index >= 0 && setluaAction) setluaAction(text->GetLinkID(index));
}

void RegisterClickRichText() {
    platform::Reflect::Class<ClickRichText>("ClickRichText")
        .Base<platform::MonoBehaviour>()
        .Field("text", &ClickRichText::text)
        .Field("setluaAction", &ClickRichText::setluaAction, false);
}

}  // namespace slg

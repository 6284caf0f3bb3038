// Dropdown: a list of options (text and optional image) with the chosen one shown in a caption.
// Clicking opens a list built from a template (an inactive child with a Toggle item): one item per
// option, the chosen one on, above a full-screen blocker; picking an item sets the value (raising
// onValueChanged) and closes the list, and a click on the blocker closes it too. The list fades in and
// out over alphaFadeSpeed seconds and is destroyed once faded out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/runtime/Coroutine.h"
#include "platform/scene/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class RectTransform;
class Text;
class Toggle;
class Canvas;
class Image;

class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
  public:
    struct OptionData {
        std::string text;
        AssetRef<Sprite> image;
    };
    using DropdownEvent = UnityEvent<int>;

    RectTransform* templateRect() const;
    void SetTemplate(RectTransform* rect);
    Text* captionText() const;
    void SetCaptionText(Text* text);
    Image* captionImage() const;
    void SetCaptionImage(Image* image);
    Text* itemText() const;
    void SetItemText(Text* text);
    Image* itemImage() const;
    void SetItemImage(Image* image);
    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();
    // Clamped to the options; a change raises onValueChanged.
    int value() const { return value_; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    float alphaFadeSpeed() const { return alphaFadeSpeed_; }
    void SetAlphaFadeSpeed(float seconds) { alphaFadeSpeed_ = seconds; }
    DropdownEvent& onValueChanged() { return *onValueChanged_; }

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The caption shows the chosen option.
    void RefreshShownValue();
    // The open list's item toggles, in option order.
    std::vector<Toggle*> items() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    void Set(int value, bool sendCallback);
    bool SetupTemplate();
    void OnSelectItem(Toggle* toggle);
    void ImmediateDestroyList();
    Coroutine DelayedDestroyList(float delay);
    Coroutine FadeList(float from, float to, float duration);
    SceneObject* CreateBlocker(Canvas* rootCanvas);

    Ref<RectTransform> template_;
    Ref<Text> captionText_;
    Ref<Image> captionImage_;
    Ref<Text> itemText_;
    Ref<Image> itemImage_;
    std::vector<OptionData> options_;
    int value_ = 0;
    float alphaFadeSpeed_ = 0.15f;
    std::shared_ptr<DropdownEvent> onValueChanged_ = std::make_shared<DropdownEvent>();

    bool validTemplate_ = false;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
    std::vector<Ref<Toggle>> items_;
    bool destroying_ = false;
};

// DropdownItem: what the dropdown keeps of one list item (made on the template's item).
class DropdownItem final : public MonoBehaviour, public IPointerEnterHandler, public ICancelHandler {
  public:
    Ref<Text> text;
    Ref<Image> image;
    Ref<RectTransform> rectTransform;
    Ref<Toggle> toggle;

    // Hovering an item selects it.
    void OnPointerEnter(PointerEventData& eventData) override;
    // Cancel closes the dropdown that owns the list.
    void OnCancel(BaseEventData& eventData) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };
};

}  // namespace slg::platform

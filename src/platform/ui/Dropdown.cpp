// Dropdown: template checks, list building, selection and the fade.
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/assets/AssetRefTraits.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

namespace {

// The list draws above everything of its canvas; the blocker just beneath it.
constexpr int kListSortingOrder = 30000;

// Reusing what is already there matters because SetupTemplate runs again on the same template
// whenever a setter clears validTemplate_; adding blindly would stack a second Canvas or
// DropdownItem on it.
template <typename T>
T* GetOrAdd(SceneObject* object) {
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

}  // namespace

RectTransform* Dropdown::templateRect() const {
    return template_.get();
}
// Clearing validTemplate_ makes the next Show run SetupTemplate on the new rectangle. A list that
// is already open is a separate copy and stays as it is.
void Dropdown::SetTemplate(RectTransform* rect) {
    template_ = rect;
    validTemplate_ = false;
}
Text* Dropdown::captionText() const {
    return captionText_.get();
}
void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}
Image* Dropdown::captionImage() const {
    return captionImage_.get();
}
void Dropdown::SetCaptionImage(Image* image) {
    captionImage_ = image;
    RefreshShownValue();
}
Text* Dropdown::itemText() const {
    return itemText_.get();
}
// SetupTemplate copies this reference into the template's DropdownItem, so a new text reaches the
// list items only after the template has been set up again.
void Dropdown::SetItemText(Text* text) {
    itemText_ = text;
    validTemplate_ = false;
}
Image* Dropdown::itemImage() const {
    return itemImage_.get();
}
void Dropdown::SetItemImage(Image* image) {
    itemImage_ = image;
    validTemplate_ = false;
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

// The value returns to 0 directly and not through Set, so onValueChanged is not raised.
void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

// With three options and value_ at 1, Set(7) stores 2 and Set(-1) stores 0. The empty check comes
// before the clamp because its upper bound would otherwise be -1, below the lower one. The caption
// is refreshed before the callback, so a listener already sees the new text.
void Dropdown::Set(int value, bool sendCallback) {
    if (value == value_ || options_.empty()) return;
    value_ = std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
    if (sendCallback) onValueChanged_->Invoke(value_);
}

void Dropdown::Start() {
    if (template_) template_->gameObject()->SetActive(false);
    RefreshShownValue();
}

// The list goes at once here, without the fade, just as Hide fades only while IsActive() holds.
// The blocker must go too, or it would keep catching clicks on the canvas with no list above it.
void Dropdown::OnDisable() {
    ImmediateDestroyList();
    if (SceneObject* b = blocker_.get()) Object::Destroy(b);
    blocker_.reset();
    Selectable::OnDisable();
}

// An index outside the options, as with an empty list, gives an empty caption and no sprite. The
// caption image is enabled only while it has a sprite.
void Dropdown::RefreshShownValue() {
    const OptionData* data = value_ >= 0 && value_ < static_cast<int>(options_.size())
                                 ? &options_[static_cast<size_t>(value_)]
                                 : nullptr;
    if (Text* caption = captionText_.get()) caption->SetText(data ? data->text : std::string());
    if (Image* image = captionImage_.get()) {
        image->SetSprite(data ? data->image : AssetRef<Sprite>());
        image->SetEnabled(static_cast<bool>(image->sprite()));
    }
}

// Checks the template and adds the components that Show relies on. validTemplate_ turns true only
// at the very end, so after a failure the next Show checks and logs again. Each exit after the
// activation below must switch the template off again, or it would stay visible in the scene.
bool Dropdown::SetupTemplate() {
    validTemplate_ = false;
    RectTransform* rect = template_.get();
    if (!rect) {
        Log::Error(
            "The dropdown template is not assigned. The template needs to be assigned and must have a child "
            "GameObject with a Toggle component serving as the item.");
        return false;
    }
    SceneObject* templateObject = rect->gameObject();
    templateObject->SetActive(true);
    Toggle* itemToggle = templateObject->GetComponentInChildren<Toggle>(true);
    std::string problem;
    // The search also covers the template object itself, so a Toggle on the root is ruled out
    // here: the item has to be a child that can be copied per option. The later branches use
    // itemToggle freely because this one catches null.
    if (!itemToggle || itemToggle->transform() == rect) {
        problem = "The template must have a child GameObject with a Toggle component serving as the item.";
    } else if (!dynamic_cast<RectTransform*>(itemToggle->transform()->parent())) {
        problem =
            "The child GameObject with a Toggle component (the item) must have a RectTransform on its "
            "parent.";
    } else if (itemText_ && !itemText_->transform()->IsChildOf(itemToggle->transform())) {
        problem = "The Item Text must be on the item GameObject or children of it.";
    } else if (itemImage_ && !itemImage_->transform()->IsChildOf(itemToggle->transform())) {
        problem = "The Item Image must be on the item GameObject or children of it.";
    }
    if (!problem.empty()) {
        Log::Error("The dropdown template is not valid. " + problem);
        templateObject->SetActive(false);
        return false;
    }
    // Show reads these fields on each copy of the item, so they have to lead to the copy's own
    // children after cloning. That is why the checks above insist that text and image lie at or
    // beneath the item.
    auto* item = GetOrAdd<DropdownItem>(itemToggle->gameObject());
    item->text = itemText_.get();
    item->image = itemImage_.get();
    item->toggle = itemToggle;
    item->rectTransform = dynamic_cast<RectTransform*>(itemToggle->transform());
    // The popup's own canvas lets the list sort apart from the canvas it sits in. Being set on the
    // template, the order is carried into each list cloned from it.
    auto* popup = GetOrAdd<Canvas>(templateObject);
    popup->SetOverrideSorting(true);
    popup->SetSortingOrder(kListSortingOrder);
    GetOrAdd<GraphicRaycaster>(templateObject);
    GetOrAdd<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    validTemplate_ = true;
    return true;
}

// Builds the list by cloning the template, then cloning the item inside that clone once per
// option. The order counts: margins are measured before the content is resized, and the blocker
// comes last because it reads the list's canvas.
void Dropdown::Show() {
    // A list still fading out would make the list_ test below return early. Finishing its removal
    // now lets a click reopen the dropdown, and stopping the pending coroutine keeps it from
    // destroying the new list.
    if (destroying_) {
        StopCoroutine("DelayedDestroyList");
        ImmediateDestroyList();
    }
    if (!IsActive() || !IsInteractable() || list_) return;
    Canvas* rootCanvas = nullptr;
    // Walks from this object towards the root and keeps the first enabled canvas that is a root or
    // overrides sorting, so the result need not be the topmost one. Without such a canvas nothing
    // opens.
    for (Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (!rootCanvas && c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting()))
                rootCanvas = c;
    if (!rootCanvas) return;
    if (!validTemplate_ && !SetupTemplate()) return;

    RectTransform* rect = template_.get();
    rect->gameObject()->SetActive(true);
    // Set before cloning so that the list takes over the sorting layer; CreateBlocker later reads
    // it back from the list.
    rect->gameObject()->GetComponent<Canvas>()->SetSortingLayerID(rootCanvas->sortingLayerID());
    SceneObject* list = Instantiate(rect->gameObject(), rect->parent(), false);
    list->SetName("Dropdown List");
    list->SetActive(true);
    list_ = list;
    auto* listRect = dynamic_cast<RectTransform*>(list->transform());
    // This item belongs to the cloned list, not to the original template. It serves as the pattern
    // for the option copies and is switched off once they are made.
    DropdownItem* itemTemplate = list->GetComponentInChildren<DropdownItem>(true);
    RectTransform* itemRect = itemTemplate->rectTransform.get();
    auto* contentRect = dynamic_cast<RectTransform*>(itemRect->parent());
    itemTemplate->gameObject()->SetActive(true);

    const Rect contentArea = contentRect->rect();
    const Rect itemArea = itemRect->rect();
    // These are the margins between the item and its content, taken at the lower left and upper
    // right corners. For content spanning y -28 to 0 and an item spanning -10 to 10 at local y
    // -14, offsetMin.y is -24 + 28 = 4 and offsetMax.y is -4 - 0 = -4.
    const Vector2 offsetMin = itemArea.min() - contentArea.min() + Vector2(itemRect->localPosition());
    const Vector2 offsetMax = itemArea.max() - contentArea.max() + Vector2(itemRect->localPosition());
    const Vector2 itemSize = itemArea.size();

    items_.clear();
    std::vector<DropdownItem*> made;
    for (size_t i = 0; i < options_.size(); ++i) {
        SceneObject* copy = Instantiate(itemTemplate->gameObject(), contentRect, false);
        copy->SetActive(true);
        copy->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
        auto* item = copy->GetComponent<DropdownItem>();
        if (Text* t = item->text.get()) t->SetText(options_[i].text);
        if (Image* im = item->image.get()) {
            im->SetSprite(options_[i].image);
            im->SetEnabled(static_cast<bool>(options_[i].image));
        }
        Toggle* toggle = item->toggle.get();
        if (toggle) {
            // Set without notifying, because marking the current option while the list is being
            // built is not a choice by the user.
            toggle->SetIsOnWithoutNotify(value_ == static_cast<int>(i));
            Ref<Toggle> ref(toggle);
            // The new state is ignored on purpose: clicking the option already chosen turns its
            // toggle off, and that too has to count as a pick. OnSelectItem switches it back on.
            toggle->onValueChanged().AddListener([this, ref](bool) {
                if (ref) OnSelectItem(ref.get());
            });
            // Selecting the chosen item lets keyboard or pad navigation start from it.
            if (toggle->isOn()) toggle->Select();
            items_.emplace_back(toggle);
        }
        made.push_back(item);
    }
    Vector2 sizeDelta = contentRect->sizeDelta();
    // One item height per option plus both margins; offsetMax.y is negative when the item lies
    // inside the content, so subtracting it adds. With items 20 high, margins 4 and -4 and three
    // options: 60 + 4 + 4 = 68.
    sizeDelta.y = itemSize.y * static_cast<float>(made.size()) + offsetMin.y - offsetMax.y;
    contentRect->SetSizeDelta(sizeDelta);
    // The list is only ever shrunk to fit. A list 150 high over content 68 high loses 82, while
    // longer content leaves the list's size alone.
    const float extra = listRect->rect().height - contentRect->rect().height;
    if (extra > 0.0f) listRect->SetSizeDelta({listRect->sizeDelta().x, listRect->sizeDelta().y - extra});
    // Anchoring to the bottom edge of the content makes y count upwards, so the index is reversed
    // to put option 0 on top. With three items 20 high, a margin of 4 and pivot 0.5, option 0
    // lands at 4 + 40 + 10 = 54 and option 2 at 14.
    for (size_t i = 0; i < made.size(); ++i) {
        RectTransform* r = made[i]->rectTransform.get();
        r->SetAnchorMin({r->anchorMin().x, 0.0f});
        r->SetAnchorMax({r->anchorMax().x, 0.0f});
        r->SetAnchoredPosition(
            {r->anchoredPosition().x,
             offsetMin.y + itemSize.y * static_cast<float>(made.size() - 1 - i) + itemSize.y * r->pivot().y});
        r->SetSizeDelta({r->sizeDelta().x, itemSize.y});
    }
    StartCoroutine("FadeList", FadeList(0.0f, 1.0f, alphaFadeSpeed_));
    // Both patterns are hidden only now that the copies exist: the original template, and the
    // pattern item within the clone.
    rect->gameObject()->SetActive(false);
    itemTemplate->gameObject()->SetActive(false);
    blocker_ = CreateBlocker(rootCanvas);
}

// Anchors from zero to one with no size delta stretch the blocker over the whole canvas. Needs
// list_ to be set, since layer and order come from the list's canvas: one below 30000 gives 29999,
// above the rest but under the list.
SceneObject* Dropdown::CreateBlocker(Canvas* rootCanvas) {
    SceneObject* blocker = SceneObject::Create("Blocker");
    auto* rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->transform(), false);
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::one);
    rect->SetSizeDelta(Vector2::zero);
    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    const Canvas* listCanvas = list_->GetComponent<Canvas>();
    canvas->SetSortingLayerID(listCanvas->sortingLayerID());
    canvas->SetSortingOrder(listCanvas->sortingOrder() - 1);
    blocker->AddComponent<GraphicRaycaster>();
    // Fully transparent, yet the Image gives the raycaster something to hit, so clicks outside the
    // list arrive at the button.
    blocker->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
    // The blocker hangs under the canvas, not under this dropdown, so the handler holds a Ref and
    // checks it before use.
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick().AddListener([self] {
        if (self) self->Hide();
    });
    return blocker;
}

// Does nothing while a fade-out is already running. With no list open it still removes the blocker
// and selects the dropdown.
void Dropdown::Hide() {
    if (!destroying_) {
        if (list_) {
            if (IsActive()) {
                StopCoroutine("FadeList");
                StartCoroutine("FadeList", FadeList(1.0f, 0.0f, alphaFadeSpeed_));
                // From here until DelayedDestroyList ends, list_ stays set and IsExpanded() stays
                // true; this flag is what tells Show that the list is on its way out.
                destroying_ = true;
                StartCoroutine("DelayedDestroyList", DelayedDestroyList(alphaFadeSpeed_));
            } else {
                ImmediateDestroyList();
            }
        }
        // The blocker does not wait for the fade, so the rest of the interface takes clicks again
        // right away.
        if (SceneObject* b = blocker_.get()) Object::Destroy(b);
        blocker_.reset();
        Select();
    }
}

// Waits in real time, matching the unscaled time used by FadeList, so a paused or slowed game does
// not hold the list open.
Coroutine Dropdown::DelayedDestroyList(float delay) {
    co_await WaitForSecondsRealtime{delay};
    ImmediateDestroyList();
}

// For a fade from 0 to 1 over 0.15 seconds, the alpha after 0.06 seconds is 0.4. A duration of
// zero skips the division, writes the target value and ends on the first pass.
Coroutine Dropdown::FadeList(float from, float to, float duration) {
    float elapsed = 0.0f;
    for (;;) {
        // Looked up again after each wait, because the list may have been destroyed in the
        // meantime; the fade then simply ends.
        SceneObject* list = list_.get();
        CanvasGroup* group = list ? list->GetComponent<CanvasGroup>() : nullptr;
        if (!group) co_return;
        group->SetAlpha(duration > 0.0f ? Mathf::Lerp(from, to, elapsed / duration) : to);
        // Tested after the alpha is written, so the last pass still sets the final value.
        if (elapsed >= duration) co_return;
        co_await WaitForNextFrame{};
        elapsed += Time::unscaledDeltaTime();
    }
}

// Can be called with no list open. Resetting list_ and destroying_ together is what allows Show to
// build a new list and Hide to act again.
void Dropdown::ImmediateDestroyList() {
    for (const Ref<Toggle>& t : items_)
        if (t) Object::Destroy(t->gameObject());
    items_.clear();
    if (SceneObject* list = list_.get()) Object::Destroy(list);
    list_.reset();
    destroying_ = false;
}

std::vector<Toggle*> Dropdown::items() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : items_)
        if (t) out.push_back(t.get());
    return out;
}

// A toggle's position in items_ is the option index that becomes the value. Picking the current
// option again raises no event, as Set returns early, but still closes the list. A toggle no
// longer in items_ is ignored.
void Dropdown::OnSelectItem(Toggle* toggle) {
    if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
    const auto it = std::find(items_.begin(), items_.end(), Ref<Toggle>(toggle));
    if (it == items_.end()) return;
    SetValue(static_cast<int>(it - items_.begin()));
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    Show();
}
void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}
void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void DropdownItem::OnPointerEnter(PointerEventData&) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

// The list is cloned next to the template, so the search through the parents finds the dropdown
// only when the template lies beneath it; otherwise nothing happens.
void DropdownItem::OnCancel(BaseEventData&) {
    if (Dropdown* dropdown = GetComponentInParent<Dropdown>()) dropdown->Hide();
}

void DropdownItem::Reflection::Register() {
    Reflect::Class<DropdownItem>("DropdownItem")
        .Base<MonoBehaviour>()
        .Field("m_Text", &DropdownItem::text)
        .Field("m_Image", &DropdownItem::image)
        .Field("m_RectTransform", &DropdownItem::rectTransform)
        .Field("m_Toggle", &DropdownItem::toggle);
}

// The m_ fields bind straight to the members and so pass by the setters: writing m_Value neither
// clamps nor raises an event, while the value property goes through SetValue. AddOptions is
// wrapped in a lambda to pick the text overload.
void Dropdown::Reflection::Register() {
    Reflect::Class<OptionData>("Dropdown.OptionData")
        .Field("text", &OptionData::text)
        .Field("image", &OptionData::image);
    Reflect::Class<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("m_Template", &Dropdown::template_)
        .Property("template", &Dropdown::templateRect, &Dropdown::SetTemplate)
        .Field("m_CaptionText", &Dropdown::captionText_)
        .Property("captionText", &Dropdown::captionText, &Dropdown::SetCaptionText)
        .Field("m_CaptionImage", &Dropdown::captionImage_)
        .Property("captionImage", &Dropdown::captionImage, &Dropdown::SetCaptionImage)
        .Field("m_ItemText", &Dropdown::itemText_)
        .Property("itemText", &Dropdown::itemText, &Dropdown::SetItemText)
        .Field("m_ItemImage", &Dropdown::itemImage_)
        .Property("itemImage", &Dropdown::itemImage, &Dropdown::SetItemImage)
        .Field("m_Options", &Dropdown::options_)
        .Property(
            "options", [](const Dropdown& d) { return d.options(); }, &Dropdown::SetOptions)
        .Field("m_Value", &Dropdown::value_)
        .Property("value", &Dropdown::value, &Dropdown::SetValue)
        .Field("m_AlphaFadeSpeed", &Dropdown::alphaFadeSpeed_)
        .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .Method("AddOptions", [](Dropdown& d, const std::vector<std::string>& texts) { d.AddOptions(texts); })
        .Method("ClearOptions", &Dropdown::ClearOptions)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
        .Property("IsExpanded", &Dropdown::IsExpanded);
    RegisterEventMember<Dropdown>("Dropdown", "onValueChanged", "m_OnValueChanged",
                                  &Dropdown::onValueChanged_);
    DropdownItem::Reflection::Register();
}

}  // namespace slg::platform

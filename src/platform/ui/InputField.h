// InputField: an editable text. Clicking (or selecting) focuses it; while focused, typed text (fed by
// the player's keyboard through FeedText) is inserted at the caret after the content type's validation
// and the character limit (in UTF-16 units), Backspace and Delete remove characters, the arrow keys move
// the caret, Return ends a single-line edit (or adds a line), Escape cancels back to the text it had.
// Every change raises onValueChanged; ending the edit raises onEndEdit. The text component shows the
// text (asterisks for passwords); the placeholder shows while it is empty.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
  public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5
    };
    using OnChangeEvent = UnityEvent<std::string>;
    using SubmitEvent = UnityEvent<std::string>;
    // Returns the character to insert at `index` of `text`, or 0 to refuse it.
    using OnValidateInput = std::function<char32_t(const std::string& text, int index, char32_t added)>;

    const std::string& text() const { return text_; }
    // Validated and cut to the limit; raises onValueChanged when it changes.
    void SetText(const std::string& text) { SetTextInternal(text, true); }
    void SetTextWithoutNotify(const std::string& text) { SetTextInternal(text, false); }
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type);
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType type);
    InputType inputType() const { return inputType_; }
    CharacterValidation characterValidation() const { return characterValidation_; }
    void SetCharacterValidation(CharacterValidation validation);
    bool readOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    char32_t asteriskChar() const { return asteriskChar_; }
    void SetAsteriskChar(char32_t c);
    Text* textComponent() const;
    void SetTextComponent(Text* text);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* placeholder);
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    OnChangeEvent& onValueChanged() { return *onValueChanged_; }
    SubmitEvent& onEndEdit() { return *onEndEdit_; }
    void SetOnValidateInput(OnValidateInput validate) { onValidateInput_ = std::move(validate); }

    bool isFocused() const { return allowInput_; }
    // Caret position in code points.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    void ActivateInputField();
    void DeactivateInputField();
    // The character the validation would insert at `pos` of `text` (0: refused).
    char32_t Validate(const std::string& text, int pos, char32_t ch) const;

    // Text typed on the keyboard, handed to the focused field on its next update.
    static void FeedText(const std::string& utf8);

    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void SetTextInternal(std::string text, bool sendCallback);
    void Insert(char32_t c);
    void EnforceContentType();
    void UpdateLabel();
    void SendOnValueChanged();
    bool KeyPressed();

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    InputType inputType_ = InputType::Standard;
    CharacterValidation characterValidation_ = CharacterValidation::None;
    bool readOnly_ = false;
    char32_t asteriskChar_ = U'*';
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    std::shared_ptr<OnChangeEvent> onValueChanged_ = std::make_shared<OnChangeEvent>();
    std::shared_ptr<SubmitEvent> onEndEdit_ = std::make_shared<SubmitEvent>();
    OnValidateInput onValidateInput_;

    bool allowInput_ = false;
    bool shouldActivateNextUpdate_ = false;
    bool wasCanceled_ = false;
    std::string originalText_;
    int caret_ = 0;
};

}  // namespace slg::platform

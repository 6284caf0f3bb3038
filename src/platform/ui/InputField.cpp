// InputField: validation, editing keys and focus.
#include "platform/ui/InputField.h"

#include <algorithm>
#include <vector>

#include "platform/reflect/Reflect.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

namespace {

// Holds typed bytes for the whole program, not per field. FeedText appends to it, the focused
// field's OnUpdateSelected decodes and empties it, and LateUpdate empties it when a field gains
// focus. Being local to the function, it is built on first use, whatever the start-up order.
std::string& PendingText() {
    static std::string pending;
    return pending;
}

bool IsAsciiUpper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
bool IsAsciiLower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
// Letters beyond ASCII (accented Latin, CJK, ...) count as letters without case.
bool IsLetter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters, and 0x3000 is the ideographic space.
    return IsAsciiUpper(c) || IsAsciiLower(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x3000);
}

// Size as characterLimit_ measures it. A code point above U+FFFF takes two units, so a limit of 3
// holds one such character and one plain letter, not two such characters.
int Utf16Length(const std::vector<char32_t>& cps) {
    int n = 0;
    for (char32_t c : cps) n += Utf8::Utf16Units(c);
    return n;
}

// Accepted anywhere in an address. '@' and '.' are left out because Validate accepts them
// depending on the text already there.
constexpr std::u32string_view kEmailSpecialCharacters = U"!#$%&'*+-/=?^_`{|}~";

}  // namespace

// Only queues the bytes. They are decoded together on the focused field's next update, so a
// character split over two calls before that update still comes out whole.
void InputField::FeedText(const std::string& utf8) {
    PendingText() += utf8;
}

Text* InputField::textComponent() const {
    return textComponent_.get();
}
// Repaints at once so that the new component shows the current text. Null is accepted: UpdateLabel
// then has no label to write to.
void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateLabel();
}
Graphic* InputField::placeholder() const {
    return placeholder_.get();
}
void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

// Zero means no limit, and a negative limit becomes zero. The current text is run through the
// filter again, so a lower limit cuts it at once and raises onValueChanged if it got shorter.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    SetTextInternal(text_, true);
}

// The presets must be applied first, because SetTextInternal filters the existing text by the line
// type and validation they set.
void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    EnforceContentType();
    SetTextInternal(text_, true);
}

// The other presets are single-line, so asking for more lines turns the content type into Custom.
// The validation stays: IntegerNumber set to MultiLineSubmit becomes Custom but still accepts only
// integers.
void InputField::SetLineType(LineType type) {
    lineType_ = type;
    if (contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected &&
        type != LineType::SingleLine)
        contentType_ = ContentType::Custom;
}

// Custom keeps the choice: under a preset, the EnforceContentType call in OnEnable would overwrite
// it.
void InputField::SetCharacterValidation(CharacterValidation validation) {
    characterValidation_ = validation;
    contentType_ = ContentType::Custom;
    SetTextInternal(text_, true);
}

void InputField::SetAsteriskChar(char32_t c) {
    asteriskChar_ = c;
    UpdateLabel();
}

// Derives the line type, input type and validation from the content type. Standard and
// Autocorrected leave the line type alone, Custom leaves all three, and the other presets force a
// single line.
void InputField::EnforceContentType() {
    switch (contentType_) {
        case ContentType::Standard:
            inputType_ = InputType::Standard, characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            inputType_ = InputType::AutoCorrect, characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Standard,
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Standard,
            characterValidation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Standard,
            characterValidation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Standard,
            characterValidation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Standard,
            characterValidation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Password,
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Pin:
            lineType_ = LineType::SingleLine, inputType_ = InputType::Password,
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::Custom:
            break;
    }
}

// Judges `ch` as if inserted before text[pos], with `text` as it stands without it. The result may
// differ from `ch` (Name changes case), so callers must insert the result. Neither the character
// limit nor onValidateInput_ is consulted here.
char32_t InputField::Validate(const std::string& textUtf8, int pos, char32_t ch) const {
    const std::vector<char32_t> text = Utf8::Decode(textUtf8);
    const int length = static_cast<int>(text.size());
    pos = std::clamp(pos, 0, length);
    // Does no bounds check; each use below first tests or clamps its index.
    auto at = [&](int i) { return text[static_cast<size_t>(i)]; };
    switch (characterValidation_) {
        case CharacterValidation::None:
            return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing goes in front of a minus sign.
            if (pos == 0 && length > 0 && at(0) == '-') return 0;
            if (IsDigit(ch)) return ch;
            // A second minus cannot get here at position 0, since the check above has already
            // refused it: "12" accepts '-' in front, "-12" does not.
            if (ch == '-' && pos == 0) return ch;
            // Point and comma count as the same separator, so "1.5" refuses a comma as well as
            // another point.
            const bool hasSeparator = std::find_if(text.begin(), text.end(), [](char32_t c) {
                                          return c == '.' || c == ',';
                                      }) != text.end();
            if ((ch == '.' || ch == ',') && characterValidation_ == CharacterValidation::Decimal &&
                !hasSeparator)
                return ch;
            return 0;
        }
        case CharacterValidation::Alphanumeric:
            return IsAsciiUpper(ch) || IsAsciiLower(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            // An apostrophe is not a break here, so a lower-case letter after one stays as typed:
            // "o'brien" becomes "O'brien".
            const bool afterBreak = pos == 0 || at(pos - 1) == ' ';
            if (IsLetter(ch)) {
                // Words start upper-case; the rest of a word is lower-case, except after an apostrophe.
                if (IsAsciiLower(ch) && afterBreak) return ch - 'a' + 'A';
                // Typing "JOHN" gives "John": J starts the word, and O, H and N each follow a
                // character that is neither space nor apostrophe.
                if (IsAsciiUpper(ch) && pos > 0 && at(pos - 1) != ' ' && at(pos - 1) != '\'')
                    return ch - 'A' + 'a';
                return ch;
            }
            // Looks at both sides of the insertion point, so spaces and apostrophes never end up
            // adjacent. In "Ann Lee" a space is refused at position 3 (before the existing one)
            // and at 4 (after it).
            const bool nextToBreak = (pos > 0 && (at(pos - 1) == ' ' || at(pos - 1) == '\'')) ||
                                     (pos < length && (at(pos) == ' ' || at(pos) == '\''));
            // One apostrophe is allowed in the whole text, not one per word.
            if (ch == '\'' && std::find(text.begin(), text.end(), U'\'') == text.end() && !nextToBreak)
                return ch;
            if (ch == ' ' && pos != 0 && !nextToBreak) return ch;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiUpper(ch) || IsAsciiLower(ch) || IsDigit(ch)) return ch;
            if (ch == '@' && std::find(text.begin(), text.end(), U'@') == text.end()) return ch;
            if (kEmailSpecialCharacters.find(ch) != std::u32string_view::npos) return ch;
            if (ch == '.') {
                // The clamps let the ends use the nearest character: appending to "a." compares
                // with the final '.' on both sides and refuses. In "a.b" a point is refused at 1
                // and at 2. In an empty text the two fallbacks are not points, so a point is
                // accepted.
                const char32_t before = length > 0 ? at(std::clamp(pos - 1, 0, length - 1)) : U' ';
                const char32_t after = length > 0 ? at(std::clamp(pos, 0, length - 1)) : U'\n';
                if (before != '.' && after != '.') return ch;
            }
            return 0;
        }
    }
    // Every case above returns, so only a value outside the enumerators gets here, and it refuses
    // the character.
    return 0;
}

// Rebuilds the text as if each character were typed at the end, so the validation sees only what
// has been kept so far. With Integer, "1-2a3" becomes "123": the minus is not at position 0 and
// the letter is no digit.
void InputField::SetTextInternal(std::string value, bool sendCallback) {
    std::vector<char32_t> input = Utf8::Decode(value);
    // Zero is also the validators' refusal value, so it is removed before they are asked.
    std::erase(input, U'\0');
    if (lineType_ == LineType::SingleLine)
        std::erase_if(input, [](char32_t c) { return c == '\n' || c == '\t' || c == '\r'; });
    // The same accepted characters in two forms: UTF-8 for the validators and the final text, code
    // points for the index and the length.
    std::string result;
    std::vector<char32_t> kept;
    const bool validating = onValidateInput_ || characterValidation_ != CharacterValidation::None;
    for (char32_t c : input) {
        // Stops rather than skips, so the text is cut at one point. With limit 2, 'a', a two-unit
        // character and 'b' leave just "a", although 'b' would have fitted.
        if (characterLimit_ > 0 && Utf16Length(kept) + Utf8::Utf16Units(c) > characterLimit_) break;
        // A callback replaces the built-in validation; the two are not combined.
        const char32_t accepted = !validating ? c
                                  : onValidateInput_
                                      ? onValidateInput_(result, static_cast<int>(kept.size()), c)
                                      : Validate(result, static_cast<int>(kept.size()), c);
        if (accepted == 0) continue;
        kept.push_back(accepted);
        Utf8::Append(result, accepted);
    }
    // Without this, a handler of onValueChanged that sets the text it was just given would raise
    // the event again.
    if (result == text_) return;
    text_ = std::move(result);
    // Done before the event, so that handlers find a caret inside the new text.
    caret_ = std::min(caret_, static_cast<int>(kept.size()));
    // The label comes last: if a handler changes the text again, it is painted from the final
    // text_.
    if (sendCallback) SendOnValueChanged();
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(Utf8::Decode(text_).size()));
}

void InputField::SendOnValueChanged() {
    onValueChanged_->Invoke(text_);
}

// Passwords show one asterisk per code point, not per byte. The placeholder follows text_ itself
// and is updated even without a text component.
void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) {
        if (inputType_ == InputType::Password) {
            const size_t count = Utf8::Decode(text_).size();
            label->SetText(Utf8::Encode(std::vector<char32_t>(count, asteriskChar_)));
        } else {
            label->SetText(text_);
        }
    }
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

// Validates at the caret, not at the end as SetTextInternal does, and leaves the characters
// already there unchecked.
void InputField::Insert(char32_t c) {
    if (readOnly_) return;
    std::vector<char32_t> cps = Utf8::Decode(text_);
    if (characterLimit_ > 0 && Utf16Length(cps) + Utf8::Utf16Units(c) > characterLimit_) return;
    char32_t accepted = c;
    if (onValidateInput_)
        accepted = onValidateInput_(text_, caret_, c);
    else if (characterValidation_ != CharacterValidation::None)
        accepted = Validate(text_, caret_, c);
    if (accepted == 0) return;
    // Needs caret_ within 0..size, which the clamps in SetCaretPosition and SetTextInternal
    // provide. With "ac" and the caret at 1, 'b' gives "abc" and the caret moves to 2.
    cps.insert(cps.begin() + caret_, accepted);
    ++caret_;
    text_ = Utf8::Encode(cps);
    SendOnValueChanged();
    UpdateLabel();
}

// Only requests focus; LateUpdate grants it. A field without a text component ignores the request,
// as does one already focused.
void InputField::ActivateInputField() {
    if (!textComponent_ || !IsActive() || !IsInteractable()) return;
    if (isFocused()) return;
    shouldActivateNextUpdate_ = true;
}

void InputField::LateUpdate() {
    if (!shouldActivateNextUpdate_) return;
    // Cleared before the checks, so a request that can no longer be met is dropped, not retried on
    // later frames.
    shouldActivateNextUpdate_ = false;
    if (allowInput_ || !IsActive() || !IsInteractable()) return;
    // Typing that arrived before focus is not this field's.
    PendingText().clear();
    allowInput_ = true;
    wasCanceled_ = false;
    // Kept for Escape: DeactivateInputField puts this text back when the edit was cancelled.
    originalText_ = text_;
    caret_ = static_cast<int>(Utf8::Decode(text_).size());
    UpdateLabel();
}

// Reached from a finished edit, a lost selection and disabling, so a field that is not being
// edited returns at once.
void InputField::DeactivateInputField() {
    if (!allowInput_) return;
    // Cleared before any event, so a handler that deactivates the field again returns above and
    // onEndEdit is raised once per edit.
    allowInput_ = false;
    if (textComponent_ && IsInteractable()) {
        // Restored before onEndEdit so that its handlers receive the original text. onValueChanged
        // is raised too if the edit had changed anything.
        if (wasCanceled_) SetTextInternal(originalText_, true);
        onEndEdit_->Invoke(text_);
    }
    caret_ = 0;
    UpdateLabel();
}

// Returns true when the edit should end; the caller then deactivates the field. Escape only marks
// the edit as cancelled here.
bool InputField::KeyPressed() {
    const std::vector<char32_t> cps = Utf8::Decode(text_);
    if (Input::GetKeyDown(KeyCode::Escape)) {
        wasCanceled_ = true;
        return true;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        // MultiLineSubmit ends the edit too, just like SingleLine.
        if (lineType_ != LineType::MultiLineNewline) return true;
        Insert(U'\n');
    }
    if (!readOnly_ && Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        std::vector<char32_t> edited = cps;
        edited.erase(edited.begin() + caret_ - 1);
        --caret_;
        text_ = Utf8::Encode(edited);
        SendOnValueChanged();
        UpdateLabel();
    }
    if (!readOnly_ && Input::GetKeyDown(KeyCode::Delete) &&
        caret_ < static_cast<int>(Utf8::Decode(text_).size())) {
        // Decoded afresh because Backspace may have changed the text in this same call. The caret
        // stays put: "abc" with the caret at 1 becomes "ac".
        std::vector<char32_t> edited = Utf8::Decode(text_);
        edited.erase(edited.begin() + caret_);
        text_ = Utf8::Encode(edited);
        SendOnValueChanged();
        UpdateLabel();
    }
    // SetCaretPosition clamps, so an arrow key at either end does nothing.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) SetCaretPosition(caret_ - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow)) SetCaretPosition(caret_ + 1);
    return false;
}

// Keys are handled before typed text. If a key ends the edit, the queued text is not inserted, and
// LateUpdate discards it when a field next gains focus.
void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!isFocused()) return;
    bool finish = KeyPressed();
    if (!finish) {
        const std::vector<char32_t> typed = Utf8::Decode(PendingText());
        // Emptied before inserting, so text that a handler feeds during the loop waits for the
        // next update and is not wiped.
        PendingText().clear();
        for (char32_t c : typed) {
            if (c == '\n' || c == '\r') {
                if (lineType_ != LineType::MultiLineNewline) {
                    // The rest of the typed text is dropped: "ab", a line break and "cd" insert
                    // only "ab" before the edit ends.
                    finish = true;
                    break;
                }
                Insert(U'\n');
                continue;
            }
            if (c == '\t' && lineType_ == LineType::SingleLine) continue;
            Insert(c);
        }
    }
    if (finish) {
        DeactivateInputField();
        // An onEndEdit handler may already have selected another object, so the selection is
        // cleared only while it is still this one.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    eventData.Use();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

// Lets a field that is selected but not being edited start again at its next LateUpdate.
void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (!isFocused()) shouldActivateNextUpdate_ = true;
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

// The registry can write contentType_ directly, without SetContentType, so the settings that
// depend on it are derived here.
void InputField::OnEnable() {
    Selectable::OnEnable();
    EnforceContentType();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    // Otherwise a request made just before disabling would focus the field once it is enabled
    // again.
    shouldActivateNextUpdate_ = false;
    Selectable::OnDisable();
}

// The "m_" names bind to the members themselves, while names such as "contentType" go through the
// setters, which also filter the text. The input type is not registered; EnforceContentType sets
// it from the content type.
void InputField::Reflection::Register() {
    Reflect::Enum<ContentType>("InputField.ContentType")
        .Value("Standard", ContentType::Standard)
        .Value("Autocorrected", ContentType::Autocorrected)
        .Value("IntegerNumber", ContentType::IntegerNumber)
        .Value("DecimalNumber", ContentType::DecimalNumber)
        .Value("Alphanumeric", ContentType::Alphanumeric)
        .Value("Name", ContentType::Name)
        .Value("EmailAddress", ContentType::EmailAddress)
        .Value("Password", ContentType::Password)
        .Value("Pin", ContentType::Pin)
        .Value("Custom", ContentType::Custom);
    Reflect::Enum<LineType>("InputField.LineType")
        .Value("SingleLine", LineType::SingleLine)
        .Value("MultiLineSubmit", LineType::MultiLineSubmit)
        .Value("MultiLineNewline", LineType::MultiLineNewline);
    Reflect::Enum<CharacterValidation>("InputField.CharacterValidation")
        .Value("None", CharacterValidation::None)
        .Value("Integer", CharacterValidation::Integer)
        .Value("Decimal", CharacterValidation::Decimal)
        .Value("Alphanumeric", CharacterValidation::Alphanumeric)
        .Value("Name", CharacterValidation::Name)
        .Value("EmailAddress", CharacterValidation::EmailAddress);
    Reflect::Class<InputField>("InputField")
        .Base<Selectable>()
        .Field("m_Text", &InputField::text_)
        .Property(
            "text", [](const InputField& f) { return f.text(); }, &InputField::SetText)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Field("m_CharacterLimit", &InputField::characterLimit_)
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Field("m_ContentType", &InputField::contentType_)
        .Property("contentType", &InputField::contentType, &InputField::SetContentType)
        .Field("m_LineType", &InputField::lineType_)
        .Property("lineType", &InputField::lineType, &InputField::SetLineType)
        .Field("m_CharacterValidation", &InputField::characterValidation_)
        .Property("characterValidation", &InputField::characterValidation,
                  &InputField::SetCharacterValidation)
        .Field("m_ReadOnly", &InputField::readOnly_)
        .Field("m_TextComponent", &InputField::textComponent_)
        .Property("textComponent", &InputField::textComponent, &InputField::SetTextComponent)
        .Field("m_Placeholder", &InputField::placeholder_)
        .Property("placeholder", &InputField::placeholder, &InputField::SetPlaceholder)
        .Property("isFocused", &InputField::isFocused)
        .Property("caretPosition", &InputField::caretPosition, &InputField::SetCaretPosition)
        .Property("multiLine", &InputField::multiLine)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
    RegisterEventMember<InputField>("InputField", "onValueChanged", "m_OnValueChanged",
                                    &InputField::onValueChanged_);
    RegisterEventMember<InputField>("InputField", "onEndEdit", "m_OnEndEdit", &InputField::onEndEdit_);
}

}  // namespace slg::platform

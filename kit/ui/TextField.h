#pragma once
// TextField: a single-line (or multi-line) text entry with placeholder, password mask, maximum
// length, keyboard type, caret and selection. Edits by the user send ChangeEventString; Enter in
// a single-line field sends SubmitEvent.

#include <functional>
#include <string>

#include "kit/ui/TextElement.h"

namespace Kit::UI {

enum class KeyboardType : uint8_t { Default, NumberPad, Email, Url, Phone };

class TextField : public Element {
public:
    TextField();
    explicit TextField(std::string label);
    std::string_view TypeName() const override { return "TextField"; }

    const std::string& Value() const { return value_; }
    // Sets the value (cut to the maximum length); sends a change event when it changed.
    void SetValue(std::string value);
    void SetValueWithoutNotify(std::string value);

    const std::string& Placeholder() const { return placeholder_->Text(); }
    void SetPlaceholder(std::string text);
    bool IsPassword() const { return password_; }
    void SetPassword(bool on);
    char32_t MaskChar() const { return mask_; }
    void SetMaskChar(char32_t c);
    // Maximum length in characters; -1 for none.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    KeyboardType Keyboard() const { return keyboard_; }
    void SetKeyboardType(KeyboardType type) { keyboard_ = type; }
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool on);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool SelectAllOnFocus() const { return selectAllOnFocus_; }
    void SetSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
    // The label before the input (empty: none shown).
    const std::string& LabelText() const { return label_->Text(); }
    void SetLabel(std::string text);

    // Caret and selection in characters (code points); the selection runs between anchor and caret.
    int CaretIndex() const { return caret_; }
    int SelectionAnchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    void SelectAll();
    void SelectRange(int anchor, int caret);
    std::string SelectedText() const;

    // Handlers owned by the field: after every user edit, and on Enter.
    CallbackId OnValueChanged(std::function<void(const std::string&)> handler);
    CallbackId OnSubmit(std::function<void()> handler);

    // Parts, for styling and drawing.
    Element& Input() { return *input_; }
    TextElement& TextPart() { return *text_; }
    Label& PlaceholderPart() { return *placeholder_; }
    // The text as shown: the value, or the mask.
    std::string DisplayText() const;
    // Caret and selection boxes in the text part's content space.
    RectF CaretRect();
    std::vector<RectF> SelectionRects();
    bool CaretVisible() const;
    // Milliseconds until the caret next shows or hides; infinity while no caret shows.
    double MsUntilCaretBlink() const;

private:
    void Init(std::string label);
    void HandleKey(KeyDownEvent& ev);
    void Insert(std::u32string chars);
    void DeleteSelection();
    void ReplaceValue(std::u32string value, bool notify);
    void Refresh();
    std::u32string Chars() const;
    int Length() const;
    void MoveCaret(int to, bool extend);

    std::string value_;
    Label* label_ = nullptr;
    Element* input_ = nullptr;
    TextElement* text_ = nullptr;
    Label* placeholder_ = nullptr;
    bool password_ = false;
    char32_t mask_ = U'\u2022';
    int maxLength_ = -1;
    KeyboardType keyboard_ = KeyboardType::Default;
    bool multiline_ = false;
    bool readOnly_ = false;
    bool selectAllOnFocus_ = true;
    int caret_ = 0, anchor_ = 0;
    double caretBlinkStart_ = 0;
    bool focusedByPress_ = false;
};

}  // namespace Kit::UI

/*
 * Keeps one UTF-8 value and turns focus, pointer and key events into caret moves, selections and
 * edits of it. Typing and pasting go from HandleKey to Insert, removals go to DeleteSelection, and
 * both end in ReplaceValue, which applies the limits, stores the value, refreshes the parts and
 * sends the change event. Caret and anchor count code points, while the text layout works in byte
 * offsets of the displayed string, so hits and boxes convert between the two. The text part pulls
 * its string from the field, so a change of value or mask must be followed by Refresh.
 */
#include "kit/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "kit/device/Clipboard.h"
#include "kit/ui/Panel.h"

namespace Kit::UI {
namespace {

// The text part of a field: shows the field's display text.
class FieldText : public TextElement {
public:
    // Holds a plain reference to the field; the field's own input element owns this part, so the
    // field must outlive it.
    explicit FieldText(TextField& field) : field_(field) {}
    std::string_view TypeName() const override { return "TextElement"; }
    const std::string& DisplayText() const override {
        // The base class wants a reference, but the field builds its display text anew, so the
        // result is kept here. The next call overwrites what an earlier reference points at.
        shown_ = field_.DisplayText();
        return shown_;
    }
    void Changed() { InvalidateText(); }

private:
    TextField& field_;
    mutable std::string shown_;
};

// DecodeUtf8 moves i past the bytes it read, which is why the loop has no step of its own.
std::u32string ToU32(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) out.push_back(DecodeUtf8(s, i));
    return out;
}

std::string ToU8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

}  // namespace

TextField::TextField() { Init({}); }
TextField::TextField(std::string label) { Init(std::move(label)); }

// Builds the parts in row order, label first and input after it, then registers the event
// handlers. The parts ignore picking, so a press on them goes to the field itself, which holds the
// pointer handler.
void TextField::Init(std::string label) {
    AddClass("kit-text-field");
    SetFocusable(true);
    Style().flexDirection = FlexDirection::Row;
    label_ = AddNew<Label>(std::move(label));
    label_->AddClass("kit-text-field__label");
    label_->SetPickingMode(PickingMode::Ignore);
    if (label_->Text().empty()) label_->Style().display = Display::None;
    input_ = AddNew<Element>();
    input_->AddClass("kit-text-field__input");
    input_->SetPickingMode(PickingMode::Ignore);
    input_->Style().flexGrow = 1.0f;
    input_->Style().overflow = Overflow::Hidden;
    input_->Style().justifyContent = Justify::Center;
    auto text = std::make_unique<FieldText>(*this);
    text_ = input_->Add(std::move(text));
    text_->AddClass("kit-text-field__text");
    text_->SetPickingMode(PickingMode::Ignore);
    text_->Style().whiteSpace = WhiteSpace::NoWrap;
    // The text keeps its full width instead of shrinking to the box; the input's hidden overflow
    // cuts off what sticks out.
    text_->Style().flexShrink = 0.0f;
    placeholder_ = input_->AddNew<Label>();
    placeholder_->AddClass("kit-text-field__placeholder");
    placeholder_->SetPickingMode(PickingMode::Ignore);
    // Absolute with zero insets: the placeholder lies over the input's whole area and takes no
    // room from the text part beside it.
    placeholder_->Style().position = Position::Absolute;
    placeholder_->Style().SetInset(0.0f, 0.0f, 0.0f, 0.0f);
    placeholder_->Style().whiteSpace = WhiteSpace::NoWrap;
    placeholder_->Style().textOverflow = TextOverflow::Ellipsis;
    // Needs text_ and placeholder_ to exist, so it comes after both are made.
    Refresh();

    RegisterCallback<KeyDownEvent>([this](KeyDownEvent& ev) { HandleKey(ev); });
    RegisterCallback<FocusInEvent>([this](FocusInEvent&) {
        if (selectAllOnFocus_)
            SelectAll();
        else
            MoveCaret(Length(), false);
        // SelectAll does not restart the blink as MoveCaret does, so it is restarted here for both
        // branches.
        caretBlinkStart_ = Scheduler::NowMs();
        focusedByPress_ = true;
        Refresh();
    });
    RegisterCallback<FocusOutEvent>([this](FocusOutEvent&) {
        // Losing the focus collapses the selection onto the caret, and Refresh may bring the
        // placeholder back.
        anchor_ = caret_;
        Refresh();
    });
    RegisterCallback<PointerDownEvent>([this](PointerDownEvent& ev) {
        // The press that gave the focus keeps what the focus chose (all selected, or the end).
        if (!HasFocus() || std::exchange(focusedByPress_, false)) return;
        // From panel position to the text part's own space, then relative to its content box,
        // which is what the hit test expects.
        const Vec2 local = text_->WorldToLocal(ev.position);
        const RectF content = text_->ContentRect();
        const std::string shown = DisplayText();
        const uint32_t byte = text_->LaidOut().HitTest({local.x - content.x, local.y - content.y}, shown);
        // The hit is a byte offset in the displayed text and becomes a caret index by counting the
        // code points before it. With the default mask, three bytes each in UTF-8, byte 6 gives
        // caret 2. Shift keeps the anchor and so extends the selection.
        MoveCaret(static_cast<int>(CountCodePoints(std::string_view(shown).substr(0, byte))),
                  ev.modifiers & ModShift);
        caretBlinkStart_ = Scheduler::NowMs();
    });
}

std::u32string TextField::Chars() const { return ToU32(value_); }
// Code points, not bytes: "né" has three bytes and length 2. This is the upper bound for caret_
// and anchor_.
int TextField::Length() const { return static_cast<int>(CountCodePoints(value_)); }

// A password shows one mask character for each code point of the value, so a caret index means the
// same place in the value and in the masked text.
std::string TextField::DisplayText() const {
    if (!password_) return value_;
    std::string out;
    const size_t n = CountCodePoints(value_);
    for (size_t i = 0; i < n; ++i) AppendUtf8(out, mask_);
    return out;
}

void TextField::SetValue(std::string value) { ReplaceValue(ToU32(value), true); }

void TextField::SetValueWithoutNotify(std::string value) { ReplaceValue(ToU32(value), false); }

// The one place that assigns value_. It works on code points so that the length cut can't split a
// UTF-8 sequence. An unchanged result returns early, with no refresh and no event.
void TextField::ReplaceValue(std::u32string chars, bool notify) {
    if (maxLength_ >= 0 && static_cast<int>(chars.size()) > maxLength_)
        chars.resize(static_cast<size_t>(maxLength_));
    if (!multiline_) std::erase_if(chars, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    std::string next = ToU8(chars);
    if (next == value_) return;
    std::string previous = std::move(value_);
    value_ = std::move(next);
    const int len = Length();
    // A shorter value may leave caret or anchor past its end, so both are clamped to the new
    // length. Without the focus they go to the end instead, whatever the caller set.
    caret_ = std::min(caret_, len);
    anchor_ = std::min(anchor_, len);
    if (!HasFocus()) caret_ = anchor_ = len;
    Refresh();
    if (notify) {
        // Sent last, when value, caret and parts are all up to date, so a handler reads the new
        // state. A handler that calls SetValue nests another pass, which stops at the equality
        // check once the value no longer changes.
        ChangeEventString ev;
        ev.previousValue = std::move(previous);
        ev.newValue = value_;
        SendEvent(ev);
    }
}

void TextField::SetPlaceholder(std::string text) {
    placeholder_->SetText(std::move(text));
    Refresh();
}

void TextField::SetPassword(bool on) {
    if (password_ == on) return;
    password_ = on;
    Refresh();
}

void TextField::SetMaskChar(char32_t c) {
    mask_ = c;
    Refresh();
}

void TextField::SetMaxLength(int length) {
    // Every negative length is stored as -1, meaning no limit; 0 is a real limit that allows no
    // text.
    maxLength_ = length < 0 ? -1 : length;
    // ReplaceValue does the cut from the limit just stored. The value shortens without a change
    // event.
    if (maxLength_ >= 0 && Length() > maxLength_) ReplaceValue(Chars(), false);
}

void TextField::SetMultiline(bool on) {
    multiline_ = on;
    // Several lines wrap and start at the top; a single line stays unwrapped and centred in the
    // input's height.
    text_->Style().whiteSpace = on ? WhiteSpace::Normal : WhiteSpace::NoWrap;
    input_->Style().justifyContent = on ? Justify::FlexStart : Justify::Center;
}

void TextField::SetLabel(std::string text) {
    // Reads text before the next line moves it away; the other order would test a moved-from
    // string.
    label_->Style().display = text.empty() ? Display::None : Display::Flex;
    label_->SetText(std::move(text));
}

void TextField::SelectAll() {
    // The caret goes to the end and the anchor to the start, so Shift with the left arrow then
    // shrinks the selection from its end.
    anchor_ = 0;
    caret_ = Length();
    MarkDirtyRepaint();
}

// Out-of-range indexes are clamped, not refused. The anchor may lie after the caret, so code that
// needs the ends in order takes min and max.
void TextField::SelectRange(int anchor, int caret) {
    const int len = Length();
    anchor_ = std::clamp(anchor, 0, len);
    caret_ = std::clamp(caret, 0, len);
    MarkDirtyRepaint();
}

std::string TextField::SelectedText() const {
    const auto chars = Chars();
    // With anchor 4 and caret 1 on "hello" this gives a = 1 and b = 4, thus "ell". Both ends stay
    // within the length, which substr needs since it throws for a start past the end.
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    return ToU8(std::u32string_view(chars).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

// Listens to the field's change event, so the handler also runs for SetValue, but not for
// SetValueWithoutNotify.
CallbackId TextField::OnValueChanged(std::function<void(const std::string&)> handler) {
    return RegisterCallback<ChangeEventString>(
        [h = std::move(handler)](ChangeEventString& ev) { h(ev.newValue); });
}

CallbackId TextField::OnSubmit(std::function<void()> handler) {
    return RegisterCallback<SubmitEvent>([h = std::move(handler)](SubmitEvent&) { h(); });
}

// Clamps the target, so callers may pass caret - 1 at the start or caret + 1 at the end.
// Restarting the blink shows the caret at once after a move.
void TextField::MoveCaret(int to, bool extend) {
    caret_ = std::clamp(to, 0, Length());
    if (!extend) anchor_ = caret_;
    caretBlinkStart_ = Scheduler::NowMs();
    MarkDirtyRepaint();
}

void TextField::DeleteSelection() {
    if (!HasSelection()) return;
    auto chars = Chars();
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    chars.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    // Both ends collapse to the start of the gap before ReplaceValue runs, so its event handlers
    // find no stale selection. "hello" with 1 to 4 selected becomes "ho" with the caret at 1.
    caret_ = anchor_ = a;
    ReplaceValue(std::move(chars), true);
}

// Replaces the selection, or inserts at the caret when there is none. Removal and insertion reach
// ReplaceValue as one new value, so typing over a selection sends one change event, not two.
void TextField::Insert(std::u32string input) {
    auto chars = Chars();
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    chars.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    if (maxLength_ >= 0) {
        // Room is measured after the selection is gone. With a maximum of 5, "hello" and 1 to 3
        // selected, "hlo" remains and room is 2, so "xyz" is cut to "xy" and the result is "hxylo"
        // with the caret at 3.
        const int room = maxLength_ - static_cast<int>(chars.size());
        if (room <= 0 && a == b) return;  // full: the keystroke is dropped, nothing is replaced
        if (static_cast<int>(input.size()) > room) input.resize(static_cast<size_t>(std::max(0, room)));
    }
    chars.insert(static_cast<size_t>(a), input);
    // Counts the input as it stands, so a single-line field's input must already be free of line
    // breaks, which ReplaceValue would strip after this index is set.
    caret_ = anchor_ = a + static_cast<int>(input.size());
    ReplaceValue(std::move(chars), true);
    caretBlinkStart_ = Scheduler::NowMs();
}

// Serves two kinds of key event: the switch takes editing keys by key code, and what breaks out of
// it is treated as typed text by its character. Stopping propagation keeps a handled key from
// elements further up.
void TextField::HandleKey(KeyDownEvent& ev) {
    if (ev.IsDefaultPrevented() || !EnabledInHierarchy()) return;
    const bool shift = ev.Shift();
    switch (ev.keyCode) {
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            if (multiline_) {
                if (!readOnly_) Insert(U"\n");
            } else {
                // Submitting changes no text, so a read-only field sends it too.
                SubmitEvent submit;
                SendEvent(submit);
            }
            ev.StopPropagation();
            return;
        case KeyCode::Backspace:
            if (readOnly_) return;
            if (HasSelection())
                DeleteSelection();
            else if (caret_ > 0) {
                // With no selection, the character before the caret is selected and deleted by the
                // same path: caret 3 sets the anchor to 2, and the caret ends at 2.
                anchor_ = caret_ - 1;
                DeleteSelection();
            }
            ev.StopPropagation();
            return;
        case KeyCode::Delete:
            if (readOnly_) return;
            if (HasSelection())
                DeleteSelection();
            else if (caret_ < Length()) {
                // Selects the character after the caret. The caret is the lower end here, so it
                // stays where it is.
                anchor_ = caret_ + 1;
                DeleteSelection();
            }
            ev.StopPropagation();
            return;
        case KeyCode::LeftArrow:
            // Without Shift an arrow first collapses a selection to its edge: with 2 to 5
            // selected, left goes to 2 and right to 5, with no further step.
            MoveCaret(HasSelection() && !shift ? std::min(caret_, anchor_) : caret_ - 1, shift);
            ev.StopPropagation();
            return;
        case KeyCode::RightArrow:
            MoveCaret(HasSelection() && !shift ? std::max(caret_, anchor_) : caret_ + 1, shift);
            ev.StopPropagation();
            return;
        case KeyCode::Home:
            MoveCaret(0, shift);
            ev.StopPropagation();
            return;
        case KeyCode::End:
            MoveCaret(Length(), shift);
            ev.StopPropagation();
            return;
        case KeyCode::A:
            if (ev.Ctrl()) {
                SelectAll();
                ev.StopPropagation();
                return;
            }
            break;
        case KeyCode::C:
        case KeyCode::X:
            // A password never leaves the field through the clipboard.
            if (ev.Ctrl()) {
                if (HasSelection() && !password_) {
                    Kit::Device::Clipboard::SetText(SelectedText());
                    if (ev.keyCode == KeyCode::X && !readOnly_) DeleteSelection();
                }
                // The shortcut counts as handled even when nothing was copied, so it does not
                // travel on.
                ev.StopPropagation();
                return;
            }
            break;
        case KeyCode::V:
            if (ev.Ctrl()) {
                if (!readOnly_) {
                    std::u32string pasted = ToU32(Kit::Device::Clipboard::Text());
                    if (!multiline_)
                        std::erase_if(pasted, [](char32_t c) { return c == U'\n' || c == U'\r'; });
                    // Drops tabs and other control characters but keeps line feeds; a pasted
                    // "\r\n" thus becomes a single "\n" in a multi-line field.
                    std::erase_if(pasted, [](char32_t c) { return c < 0x20 && c != U'\n'; });
                    if (!pasted.empty()) Insert(std::move(pasted));
                }
                ev.StopPropagation();
                return;
            }
            break;
        default:
            break;
    }
    const char32_t c = ev.character;
    // Events that carry only a key code have character 0 and end here, as do Ctrl combinations the
    // switch did not take.
    if (c == 0 || ev.Ctrl()) return;
    if (c == U'\n' || c == U'\r') return;  // Enter arrives as a key code
    if (c < 0x20 || c == 0x7F) return;
    if (readOnly_) return;
    Insert(std::u32string(1, c));
    ev.StopPropagation();
}

// Invalidates the text part and decides anew whether the placeholder shows: only for an empty
// value, without focus, and with placeholder text to show. Focus changes call it for that reason.
void TextField::Refresh() {
    // The cast holds because Init creates text_ as a FieldText.
    static_cast<FieldText*>(text_)->Changed();
    const bool showPlaceholder = value_.empty() && !HasFocus() && !placeholder_->Text().empty();
    placeholder_->Style().display = showPlaceholder ? Display::Flex : Display::None;
    MarkDirtyRepaint();
}

namespace {
constexpr double kCaretBlinkMs = 530.0;  // the caret shows, then hides, this long each
}

// Even intervals since the blink start show the caret, odd ones hide it: at 600 ms, 600 / 530
// gives 1, hidden; at 1100 ms it gives 2, shown. A selection hides it altogether.
bool TextField::CaretVisible() const {
    if (!HasFocus() || HasSelection()) return false;
    const double t = Scheduler::NowMs() - caretBlinkStart_;
    return static_cast<int64_t>(t / kCaretBlinkMs) % 2 == 0;
}

// Time left in the current interval, using the same clock as CaretVisible: 600 ms into the blink,
// 70 ms of the second interval have passed and 460 remain.
double TextField::MsUntilCaretBlink() const {
    if (!HasFocus() || HasSelection()) return std::numeric_limits<double>::infinity();
    const double t = std::max(0.0, Scheduler::NowMs() - caretBlinkStart_);
    return kCaretBlinkMs - std::fmod(t, kCaretBlinkMs);
}

RectF TextField::CaretRect() {
    const std::string shown = DisplayText();
    const TextLayoutResult& r = text_->LaidOut();
    // The caret index becomes a byte offset in the displayed text, not in the value, whose
    // characters may differ in size from the mask.
    const uint32_t byte = static_cast<uint32_t>(OffsetOfCodePoint(shown, static_cast<size_t>(caret_)));
    size_t line = 0;
    const float x = r.CaretX(byte, &line);
    const float top = r.lines.empty() ? 0 : r.lines[line].baseline - r.lineHeight * 0.78f;
    // A layout without a line height falls back to 1.3 times the font size, so the caret keeps a
    // visible height.
    return {x, top, 1.5f, r.lineHeight > 0 ? r.lineHeight : text_->Resolved().fontSize * 1.3f};
}

// One box per line the selection touches, found by cutting the selected byte range to each line's
// range. With lines at bytes 0 to 5 and 6 to 10 and bytes 3 to 8 selected, the boxes span 3 to 5
// and 6 to 8.
std::vector<RectF> TextField::SelectionRects() {
    std::vector<RectF> out;
    if (!HasSelection()) return out;
    const std::string shown = DisplayText();
    const TextLayoutResult& r = text_->LaidOut();
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    const auto ba = static_cast<uint32_t>(OffsetOfCodePoint(shown, static_cast<size_t>(a)));
    const auto bb = static_cast<uint32_t>(OffsetOfCodePoint(shown, static_cast<size_t>(b)));
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const TextLine& l = r.lines[i];
        const uint32_t s = std::max(ba, l.byteBegin), e = std::min(bb, l.byteEnd);
        // Skips lines outside the selection. An empty line has no bytes to overlap, so it is
        // tested on its own and kept when the selection encloses it.
        if (s >= e && !(ba <= l.byteBegin && bb >= l.byteEnd && l.byteBegin == l.byteEnd)) continue;
        const float x0 = r.CaretX(s), x1 = r.CaretX(e);
        // The smaller x and the absolute width give a valid box even if the end of the range lies
        // left of its start.
        out.push_back(
            {std::min(x0, x1), l.baseline - r.lineHeight * 0.78f, std::fabs(x1 - x0), r.lineHeight});
    }
    return out;
}

}  // namespace Kit::UI

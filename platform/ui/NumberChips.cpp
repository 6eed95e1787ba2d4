/*
 * Turns runner numbers, places and bet text into small labels with style classes. Picks takes a
 * trailing count off the text, splits the rest at each comma followed by a blank, and hands the
 * pieces to AddGroup, which tries the place and number patterns in turn and falls back to
 * translated words. Its place words and balls come from Place and Chip, so they look the same in a
 * row as alone. The patterns and the colour table are shared constants, built once.
 */
#include "platform/ui/NumberChips.h"

#include <optional>
#include <vector>

#include "kit/text/Parse.h"
#include "kit/text/Regex.h"
#include "kit/text/Utf8.h"
#include "platform/services/Loc.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Kit::Text::Regex;
using Kit::Text::RegexOptions;
using Korvessa::Core::Loc;

namespace {

// Each pattern is anchored at both ends, so a piece matches as a whole or not at all. For "1st #7,
// 3rd BIG +2" the last one yields "1st #7, 3rd BIG" and "2".
struct Patterns {
    Regex placeNumber{R"(^(\d+)(?:st|nd|rd|th) #(\d+)$)", RegexOptions::IgnoreCase};
    Regex placeKind{R"(^(\d+)(?:st|nd|rd|th) (BIG|SMALL|ODD|EVEN)$)", RegexOptions::IgnoreCase};
    Regex numberName{R"(^#(\d+)(?: (.*))?$)"};
    Regex more{R"(^(.*?)\s*\+(\d+)$)"};
};

const Patterns& P() {
    static const Patterns patterns;
    return patterns;
}

Label* Word(Element& parent, std::string text, std::string_view cls) {
    Label* word = parent.AddNew<Label>(std::move(text));
    word->AddClass(cls);
    word->SetPickingMode(PickingMode::Ignore);
    return word;
}

// Each blank-separated part as the catalogue's upper-case word when it has one; blanks kept.
std::string TranslateWords(std::string_view piece) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t blank = piece.find(' ', start);
        const std::string_view part =
            piece.substr(start, blank == std::string_view::npos ? piece.size() - start : blank - start);
        const std::string upper = Kit::Text::ToUpperInvariant(part);
        // An empty part, as between two blanks, skips the lookup and adds nothing; a word without
        // an entry keeps its own case.
        out += !part.empty() && Loc::HasTranslation(upper) ? Loc::T(upper) : std::string(part);
        if (blank == std::string_view::npos) break;
        out += ' ';
        start = blank + 1;
    }
    return out;
}

// A piece whose numbers do not fit falls through to the next form (in the end, plain text).
void AddGroup(Element& row, std::string_view piece) {
    Element* group = row.AddNew<Element>();
    group->AddClass("pick-group");
    if (auto m = P().placeNumber.Match(piece)) {
        const auto place = Kit::Text::ParseInt32(m->Group(1)), number = Kit::Text::ParseInt32(m->Group(2));
        if (place && number) {
            Word(*group, NumberChips::Place(*place), "pick-place");
            group->Add(NumberChips::Chip(*number));
            return;
        }
    }
    if (auto m = P().placeKind.Match(piece)) {
        if (const auto place = Kit::Text::ParseInt32(m->Group(1))) {
            // The pattern ignores case but the catalogue is asked in upper case, so "big" becomes
            // "BIG" first.
            Word(*group, NumberChips::Place(*place) + " " + Loc::T(Kit::Text::ToUpperInvariant(m->Group(2))),
                 "pick-text");
            return;
        }
    }
    if (auto m = P().numberName.Match(piece)) {
        if (const auto number = Kit::Text::ParseInt32(m->Group(1))) {
            group->Add(NumberChips::Chip(*number));
            // The name is shown as written, without translation; "#7" alone gives just the ball.
            if (!m->Group(2).empty()) Word(*group, m->Group(2), "pick-text");
            return;
        }
    }
    Word(*group, TranslateWords(piece), "pick-text");
}

}  // namespace

const std::array<Kit::Color, 10>& NumberChips::Colours() {
    static const std::array<Kit::Color, 10> colours = {{
        {0.91f, 0.3f, 0.3f, 1},
        {0.25f, 0.56f, 0.95f, 1},
        {0.3f, 0.76f, 0.46f, 1},
        {0.97f, 0.62f, 0.16f, 1},
        {0.63f, 0.42f, 0.9f, 1},
        {0.2f, 0.74f, 0.8f, 1},
        {0.95f, 0.45f, 0.7f, 1},
        {0.8f, 0.72f, 0.2f, 1},
        {0.55f, 0.6f, 0.68f, 1},
        {0.6f, 0.38f, 0.26f, 1},
    }};
    return colours;
}

Kit::Color NumberChips::Colour(int number) {
    // The clamp keeps the index from going negative; 11 gives index 0 and so shares the colour of
    // 1.
    const int64_t n = number < 1 ? 1 : number;
    return Colours()[static_cast<size_t>((n - 1) % 10)];
}

std::unique_ptr<Label> NumberChips::Chip(int number) {
    auto chip = std::make_unique<Label>(std::to_string(number));
    chip->AddClass("dr-ball");
    chip->AddClass("nchip");
    chip->Style().backgroundColor = Colour(number);
    chip->SetPickingMode(PickingMode::Ignore);
    return chip;
}

std::string NumberChips::Place(int n) {
    if (Loc::IsChinese()) return "第" + std::to_string(n) + "名";
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in
    // int.
    const int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
    const int64_t lastTwo = magnitude % 100;
    const char* suffix = "TH";
    // 11, 12 and 13 keep TH whatever their last digit: 112 has lastTwo 12 and stays 112TH, while
    // 22 reaches the switch and becomes 22ND.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (magnitude % 10) {
            case 1:
                suffix = "ST";
                break;
            case 2:
                suffix = "ND";
                break;
            case 3:
                suffix = "RD";
                break;
            default:
                break;
        }
    }
    return std::to_string(n) + suffix;
}

std::unique_ptr<Element> NumberChips::Picks(std::string_view text, std::string_view rowClass) {
    auto row = std::make_unique<Element>();
    row->AddClass("pick-row");
    if (!rowClass.empty()) row->AddClass(rowClass);
    if (text.empty()) return row;

    std::string rest(text);
    std::optional<int32_t> more;
    // Text that opens with "+" is not searched for a count, so "+2" alone stays a piece and is
    // drawn as plain text.
    if (!rest.starts_with("+")) {
        if (auto m = P().more.Match(rest)) {
            // The count is cut off only when it fits an int32; otherwise it stays in the text and
            // is drawn with the last piece.
            if ((more = Kit::Text::ParseInt32(m->Group(2)))) rest = m->Group(1);
        }
    }
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t comma = rest.find(", ", start);
        // The piece is a view into rest, so rest must not change inside this loop.
        const std::string_view piece = Kit::Text::Trim(std::string_view(rest).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!piece.empty()) AddGroup(*row, piece);
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    // A "+0" has been cut from the text by now but draws no label.
    if (more && *more > 0) Word(*row, "+" + std::to_string(*more), "pick-more");
    return row;
}

}  // namespace Korvessa::UI

#pragma once
// NumberChips: the coloured runner-number balls shown wherever a runner number appears, place
// words (1ST, 2ND ... or 第1名), and the pick row of a round's bet text ("1st #7, 3rd BIG +2").

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "kit/math/Color.h"
#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"

namespace Korvessa::UI {

class NumberChips {
public:
    // The runner colours of numbers 1 to 10.
    static const std::array<Kit::Color, 10>& Colours();
    // Number n's colour: entry (max(n, 1) - 1) mod 10.
    static Kit::Color Colour(int number);
    // A ball ("dr-ball nchip") showing the number on its colour; pointer events pass through it.
    static std::unique_ptr<Kit::UI::Label> Chip(int number);
    // The place word: "1ST", "2ND", "3RD", "11TH" ...; in Chinese "第" n "名".
    static std::string Place(int n);
    // The row ("pick-row", plus rowClass when given) of place words, balls and texts of a bet text.
    static std::unique_ptr<Kit::UI::Element> Picks(std::string_view text, std::string_view rowClass = {});
};

}  // namespace Korvessa::UI

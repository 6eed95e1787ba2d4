#pragma once
// The table-number plate's picture: up to four seven-segment characters in the look's colour,
// unlit segments faintly visible, a glow round the lit ones, a dark bluish ground darkening to
// its edges and a faint diagonal sheen. 432 x 120 pixels.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/math/Color.h"

namespace Games::Poker {

class PokerNumberPlate {
public:
    static constexpr int W = 432;
    static constexpr int H = 120;
    static const std::map<char, std::string>& Segs();

    // What the plate shows for a text: "--" for none, the last four of five or more characters.
    static std::string Shown(std::string_view text);
    // The colour drawn: the parsed colour text, else the plate's red.
    static Kit::Color ColourOf(std::string_view colour);
    // Seven segments of `ch` into `mask` (w by h, top-left at x, y): lit 1, unlit 0.5.
    static void Digit(std::vector<float>& mask, int width, int height, int x, int y, int w, int h, char ch);
    // Box blur of radius r, along rows then columns; outside counts as 0.
    static void Blur(std::vector<float>& a, int width, int height, int r);
    // RGBA8 pixels, bottom row first (as textures hold them).
    static std::vector<uint8_t> Draw(std::string_view text, std::string_view colour);
};

}  // namespace Games::Poker

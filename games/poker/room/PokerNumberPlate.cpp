/*
 * Paints a short text as a seven-segment display into a pixel buffer. Draw cuts the text with
 * Shown, reads the colour with ColourOf and has Digit stamp the characters into a float mask. It
 * copies the fully lit pixels into a second mask, spreads them with two calls of Blur, then mixes
 * ground, glow and segments pixel by pixel. The methods share nothing but the constant segment
 * table.
 */
#include "games/poker/room/PokerNumberPlate.h"

#include <algorithm>
#include <cmath>

#include "kit/math/HtmlColor.h"
#include "kit/math/Mathf.h"

namespace Games::Poker {

// Each string lists the segments lit for a character, by the letters Digit gives its bars; the
// order of the letters does not matter, since Digit just searches for them.
const std::map<char, std::string>& PokerNumberPlate::Segs() {
    static const std::map<char, std::string> segs{
        {'0', "abcdef"}, {'1', "bc"},  {'2', "abged"},   {'3', "abgcd"},  {'4', "fgbc"}, {'5', "afgcd"},
        {'6', "afgedc"}, {'7', "abc"}, {'8', "abcdefg"}, {'9', "abcdfg"}, {'-', "g"},    {' ', ""}};
    return segs;
}

std::string PokerNumberPlate::Shown(std::string_view text) {
    std::string s = text.empty() ? std::string("--") : std::string(text);
    // "12345" becomes "2345", while four characters pass unchanged.
    if (s.size() >= 5) s = s.substr(s.size() - 4);
    return s;
}

Kit::Color PokerNumberPlate::ColourOf(std::string_view colour) {
    return Kit::HtmlColor::Parse(colour).value_or(Kit::Color{1, 0.23f, 0.19f, 1});
}

void PokerNumberPlate::Digit(std::vector<float>& mask, int width, int height, int x, int y, int w, int h,
                             char ch) {
    const auto& segs = Segs();
    const auto found = segs.find(ch);
    // A character missing from the table shows as a dash, whereas a space is in the table with no
    // letters, so its bars are all unlit.
    const std::string lit = found == segs.end() ? "g" : found->second;
    // Bar thickness. Draw's 50 by 84 digit gets t = 12 and b = 6: the flat bars are 38 long, the
    // upright ones 36, and the middle bar covers rows 36 to 47.
    const int t = std::max(w / 4, 9);
    const int b = t / 2;
    struct Seg {
        char letter;
        int sx, sy, sw, sh;
    };
    const Seg all[] = {{'a', x + b, y, w - t, t},
                       {'g', x + b, y + h / 2 - b, w - t, t},
                       {'d', x + b, y + h - t, w - t, t},
                       {'f', x, y + b, t, h / 2 - b},
                       {'b', x + w - t, y + b, t, h / 2 - b},
                       {'e', x, y + h / 2, t, h / 2 - b},
                       {'c', x + w - t, y + h / 2, t, h / 2 - b}};
    for (const Seg& s : all) {
        const float v = lit.find(s.letter) != std::string::npos ? 1.0f : 0.5f;
        for (int i = s.sy; i < s.sy + s.sh; ++i)
            for (int k = 0; k < s.sw; ++k) {
                const int px = s.sx + k;
                if (i < 0 || i >= height || px < 0 || px >= width) continue;
                // Cuts the bar's ends to points: one pixel is covered at one step in from the end,
                // and the width grows by a pixel on both sides with each further step. This leaves
                // thin gaps where bars meet.
                const bool covered =
                    s.sw > s.sh ? std::abs(i - (s.sy + s.sh / 2)) <= std::min(k, s.sw - 1 - k) - 1
                                : std::abs(k - s.sw / 2) <= std::min(i - s.sy, s.sy + s.sh - 1 - i) - 1;
                if (covered) {
                    float& m =
                        mask[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(px)];
                    // The larger value wins, so an unlit bar drawn later cannot dim a lit one.
                    m = std::max(m, v);
                }
            }
    }
}

void PokerNumberPlate::Blur(std::vector<float>& a, int width, int height, int r) {
    // The divisor stays 2r + 1 at the borders too, which is what makes the outside count as 0 and
    // the result fade there.
    const float div = static_cast<float>(2 * r + 1);
    // The row pass reads a and writes tmp, and the column pass goes back. In place, the running
    // sum would subtract values that were already blurred.
    std::vector<float> tmp(a.size());
    auto at = [&](const std::vector<float>& src, int x, int y) {
        return src[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < height; ++y) {
        float sum = 0;
        for (int x = -r; x <= r; ++x)
            if (x >= 0 && x < width) sum += at(a, x, y);
        for (int x = 0; x < width; ++x) {
            tmp[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = sum / div;
            // Slides the window one pixel by adding the entering value and dropping the leaving
            // one, so the cost does not grow with r.
            if (x + r + 1 < width) sum += at(a, x + r + 1, y);
            if (x - r >= 0) sum -= at(a, x - r, y);
        }
    }
    for (int x = 0; x < width; ++x) {
        float sum = 0;
        for (int y = -r; y <= r; ++y)
            if (y >= 0 && y < height) sum += at(tmp, x, y);
        for (int y = 0; y < height; ++y) {
            a[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = sum / div;
            if (y + r + 1 < height) sum += at(tmp, x, y + r + 1);
            if (y - r >= 0) sum -= at(tmp, x, y - r);
        }
    }
}

std::vector<uint8_t> PokerNumberPlate::Draw(std::string_view text, std::string_view colour) {
    const std::string s = Shown(text);
    const Kit::Color c = ColourOf(colour);
    std::vector<float> mask(static_cast<size_t>(W) * H, 0.0f);
    const int n = static_cast<int>(s.size());
    // Centres the row: n digits 50 wide at a step of 68 take 68n - 18 of the 432 pixels. Four
    // digits start at 89 and end 89 short of the right edge.
    const int x0 = static_cast<int>(std::floor((450.0 - 68.0 * n) / 2));
    for (int i = 0; i < n; ++i) Digit(mask, W, H, x0 + 68 * i, 18, 50, 84, s[static_cast<size_t>(i)]);
    std::vector<float> glow(mask.size());
    // Unlit segments, at 0.5, are left out so that they give off no glow.
    for (size_t i = 0; i < mask.size(); ++i) glow[i] = mask[i] >= 1 ? 1.0f : 0.0f;
    Blur(glow, W, H, 6);
    Blur(glow, W, H, 6);
    const Kit::Color dim{0.05f + 0.13f * (c.r - 0.05f), 0.05f + 0.13f * (c.g - 0.05f),
                         0.06f + 0.13f * (c.b - 0.06f), 1};
    std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4);
    for (int t = 0; t < H; ++t)
        for (int x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(t) * W + static_cast<size_t>(x);
            const float m = mask[i], g = glow[i];
            const float e = static_cast<float>(std::min({x, W - 1 - x, t, H - 1 - t}));
            // The ground is at 0.55 of its brightness on the border and reaches full 14 pixels in.
            const float b = Kit::Mathf::Clamp01(e / 14);
            const float sh = 0.8f + 0.5f * static_cast<float>(t) / 120;
            float rgb[3];
            const float cc[3] = {c.r, c.g, c.b};
            const float ground[3] = {0.035f, 0.035f, 0.045f};
            const float dd[3] = {dim.r, dim.g, dim.b};
            for (int k = 0; k < 3; ++k) {
                if (m >= 1) {
                    rgb[k] = cc[k] + (1 - cc[k]) * 0.12f;
                } else {
                    rgb[k] = ground[k] * sh * (0.55f + 0.45f * b) + 0.7f * g * cc[k];
                    // Unlit segments keep 15 percent of the ground and glow beneath them, so they
                    // brighten slightly beside lit ones.
                    if (m > 0) rgb[k] += (dd[k] - rgb[k]) * 0.85f;
                }
            }
            const float sheen = Kit::Mathf::Clamp01(
                0.02f * (1 - std::fabs(0.35f * static_cast<float>(x) + static_cast<float>(t) - 66) / 10));
            // t counts rows from the top, but the buffer starts with the bottom row, hence the
            // flip.
            uint8_t* p = &px[(static_cast<size_t>(H - 1 - t) * W + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::lround(Kit::Mathf::Clamp01(rgb[k] + sheen) * 255));
            p[3] = 255;
        }
    return px;
}

}  // namespace Games::Poker

/*
 * Condenses a computed style into the few fields text layout needs, and converts between UTF-8
 * bytes and code points. Counting and offset lookup both step with the one decoder, so they agree
 * on where each character starts, even in malformed text.
 */
#include "kit/ui/Text.h"

#include <cmath>

namespace Kit::UI {

TextStyle TextStyle::From(const ComputedStyle& s) {
    TextStyle t;
    t.family = s.fontFamily;
    t.size = s.fontSize;
    t.style = s.fontStyle;
    t.letterSpacing = s.letterSpacing;
    t.wrap = s.whiteSpace == WhiteSpace::Normal;
    t.ellipsis = s.textOverflow == TextOverflow::Ellipsis;
    return t;
}

// Needs i < s.size(), since the lead byte is read unchecked; i moves on to the next character.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) -> char32_t {
        return i + k < s.size() ? static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3Fu) : 0;
    };
    char32_t cp;
    size_t len;
    if (c < 0x80) {
        cp = c, len = 1;
    } else if (c >= 0xF0 && i + 3 < s.size() + 0 && i + 3 <= s.size() - 1 + 0) {
        cp = ((c & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), len = 4;
    } else if (c >= 0xE0 && i + 2 < s.size()) {
        // The lead byte gives the top 4 bits and each continuation byte 6 more: E4 BD A0 becomes
        // 0x4000 | 0xF40 | 0x20 = U+4F60.
        cp = ((c & 0x0Fu) << 12) | (cont(1) << 6) | cont(2), len = 3;
    } else if (c >= 0xC0 && i + 1 < s.size()) {
        cp = ((c & 0x1Fu) << 6) | cont(1), len = 2;
    } else {
        // Consuming one byte here keeps the loops below advancing.
        cp = 0xFFFD, len = 1;  // a stray byte
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 splits into 3 and 0x29, giving C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}

size_t OffsetOfCodePoint(std::string_view s, size_t n) {
    size_t i = 0;
    // Stopping at the end makes an n past the last character return s.size().
    for (size_t k = 0; k < n && i < s.size(); ++k) DecodeUtf8(s, i);
    return i;
}

}  // namespace Kit::UI

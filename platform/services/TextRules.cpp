/*
 * Works on UTF-8 text byte by byte, without a locale or Unicode tables. Trim removes one
 * white-space character at a time, using the byte length that the two Space helpers answer. The
 * case functions change ASCII letters only, so multi-byte characters pass through intact.
 */
#include "platform/services/TextRules.h"

namespace Korvessa::Services::TextRules {

namespace {

// Byte length of a white-space character at the start of text, 0 when there is none.
std::size_t SpaceAtStart(std::string_view t) {
    if (t.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(t[0]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (t.size() >= 2 && c == 0xC2 && (static_cast<unsigned char>(t[1]) == 0xA0 || static_cast<unsigned char>(t[1]) == 0x85))
        return 2;
    if (t.size() >= 3 && c == 0xE3 && static_cast<unsigned char>(t[1]) == 0x80 && static_cast<unsigned char>(t[2]) == 0x80)
        return 3;  // ideographic space
    if (t.size() >= 3 && c == 0xE2 && static_cast<unsigned char>(t[1]) == 0x80) {
        const unsigned char d = static_cast<unsigned char>(t[2]);
        // Up to 0x8A these are U+2000 to U+200A; the zero-width space U+200B is left in place.
        if (d <= 0x8A || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // en/em spaces, separators
    }
    return 0;
}

// Byte length of a white-space character at the end of text, 0 when there is none.
std::size_t SpaceAtEnd(std::string_view t) {
    // Tries the last one, two and three bytes; the match must fill them exactly. C2 A0 fails at
    // one byte and matches at two, while C3 A0, a letter, never matches.
    for (std::size_t n = 1; n <= 3 && n <= t.size(); ++n)
        if (SpaceAtStart(t.substr(t.size() - n)) == n) return n;
    return 0;
}

}  // namespace

std::string Trim(std::string_view text) {
    while (const std::size_t n = SpaceAtStart(text)) text.remove_prefix(n);
    while (const std::size_t n = SpaceAtEnd(text)) text.remove_suffix(n);
    return std::string(text);
}

std::string ToLowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ToUpperInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Counts lead bytes: "a" gives 1, a two-byte letter 1 and a four-byte emoji 2.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}

std::string Format(std::string_view pattern, std::string_view argument0) {
    std::string out(pattern);
    const std::string_view slot = "{0}";
    // The search resumes behind the inserted text, so a "{0}" inside the argument is not replaced
    // again.
    for (std::size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at + argument0.size()))
        out.replace(at, slot.size(), argument0);
    return out;
}

}  // namespace Korvessa::Services::TextRules

/*
 * Works on UTF-8 text through one decoder: DecodeNext reads a code point and moves the position
 * on, and the counting, cutting, converting, case-mapping and trimming functions are loops around
 * it. AppendUtf8 is its counterpart for writing. Because the decoder moves at least one byte on
 * every call, those loops end on malformed input too. Case mapping looks code points up in small
 * tables shared by both directions. Functions that return a string_view point into the caller's
 * text, which must outlive the result.
 */
#include "kit/text/Utf8.h"

namespace Kit::Text {

// ---- decoding and encoding ----

char32_t DecodeNext(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so they end in
    // the last branch together with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return ReplacementChar;
    }
    // pos + extra is the index of the last byte needed. A sequence cut off by the end of the text
    // costs one byte, and the bytes left over are decoded on their own.
    if (pos + extra >= text.size()) {
        ++pos;
        return ReplacementChar;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is used up, so a good character after it is still found: C3 41
            // gives U+FFFD and then 'A'.
            ++pos;
            return ReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min catches overlong forms the lead byte cannot reveal: E0 80 80 adds up to 0, which is
    // below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return ReplacementChar;
    }
    pos += extra + 1;
    return cp;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out += DecodeNext(text, pos);
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The top bits go into the lead byte and six bits into each byte after it: U+00E9 gives C0
        // | 3 = C3 and 80 | 29 = A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

std::string Encode(char32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t before = pos;
        char32_t cp = DecodeNext(text, pos);
        // A real U+FFFD takes three bytes; a replacement for a bad byte takes one.
        if (cp == ReplacementChar && pos - before == 1) return false;
    }
    return true;
}

size_t CodePointCount(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) DecodeNext(text, pos);
    return n;
}

size_t Utf16Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size();) n += DecodeNext(text, pos) >= 0x10000 ? 2 : 1;
    return n;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = DecodeNext(text, pos);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in two tens: U+1F600 leaves 0xF600,
            // giving D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate joins the next unit only if that is a low one; the added ++i then skips
        // the unit already used.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

std::string_view LeftCodePoints(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) DecodeNext(text, pos);
    return text.substr(0, pos);
}

std::string_view LeftUtf16(std::string_view text, size_t units) {
    size_t pos = 0, used = 0;
    while (pos < text.size()) {
        // A trial position: pos follows only once the code point is known to fit, so the cut
        // always falls between code points.
        size_t next = pos;
        size_t w = DecodeNext(text, next) >= 0x10000 ? 2 : 1;
        if (used + w > units) break;
        used += w;
        pos = next;
    }
    return text.substr(0, pos);
}

// ---- case mapping ----

namespace {

// Ranges where upper and lower case alternate, starting with an upper-case letter at `first`.
struct PairRange {
    char32_t first, last;
};
// Letters that break the alternation must stay outside the ranges: U+0130 and U+0131 lie between
// the first two and are mapped by the single entries instead.
constexpr PairRange kPairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x0460, 0x0481},
    {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// Lower-case ranges and the offset to their upper-case letters.
struct OffsetRange {
    char32_t first, last;
    int delta;
};
// One table serves both directions: ToUpper adds delta, while ToLower shifts the range by delta
// and then subtracts it. U+03C2 is left out of the Greek ranges because its capital is not at that
// distance; it has a single entry.
constexpr OffsetRange kLowerRanges[] = {
    {0x0061, 0x007A, -32}, {0x00E0, 0x00F6, -32}, {0x00F8, 0x00FE, -32}, {0x03AD, 0x03AF, -37},
    {0x03B1, 0x03C1, -32}, {0x03C3, 0x03CB, -32}, {0x03CD, 0x03CE, -63}, {0x0430, 0x044F, -32},
    {0x0450, 0x045F, -80}, {0x0561, 0x0586, -48}, {0xFF41, 0xFF5A, -32},
};

struct Single {
    char32_t from, to;
};
// Several of these go one way only: U+017F rises to S, but S falls to the plain s.
constexpr Single kUpperSingles[] = {{0x00B5, 0x039C}, {0x00FF, 0x0178}, {0x0131, 0x0049}, {0x017F, 0x0053},
                                    {0x03AC, 0x0386}, {0x03C2, 0x03A3}, {0x03CC, 0x038C}, {0x04CF, 0x04C0}};
constexpr Single kLowerSingles[] = {
    {0x0178, 0x00FF}, {0x0130, 0x0069}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x04C0, 0x04CF}};

}  // namespace

char32_t ToUpper(char32_t cp) {
    if (cp < 0x61) return cp;
    if (cp <= 0x7A) return cp - 32;
    // U+00B5 is the lowest entry above ASCII in the tables, so whatever lies between z and it has
    // no mapping.
    if (cp < 0xB5) return cp;
    for (const auto& r : kLowerRanges)
        if (cp >= r.first && cp <= r.last) return static_cast<char32_t>(static_cast<int>(cp) + r.delta);
    for (const auto& s : kUpperSingles)
        if (cp == s.from) return s.to;
    for (const auto& p : kPairs)
        if (cp >= p.first && cp <= p.last) return (cp - p.first) % 2 == 1 ? cp - 1 : cp;
    return cp;
}

char32_t ToLower(char32_t cp) {
    if (cp < 0x41) return cp;
    if (cp <= 0x5A) return cp + 32;
    // The lowest capital above ASCII comes from the range at 0xE0, shifted by -32 to 0xC0.
    if (cp < 0xC0) return cp;
    for (const auto& r : kLowerRanges) {
        // For example 0x0430 to 0x044F with delta -32 becomes 0x0410 to 0x042F, and U+0410 then
        // maps to U+0430.
        char32_t first = static_cast<char32_t>(static_cast<int>(r.first) + r.delta);
        char32_t last = static_cast<char32_t>(static_cast<int>(r.last) + r.delta);
        if (cp >= first && cp <= last) return static_cast<char32_t>(static_cast<int>(cp) - r.delta);
    }
    for (const auto& s : kLowerSingles)
        if (cp == s.from) return s.to;
    for (const auto& p : kPairs)
        if (cp >= p.first && cp <= p.last) return (cp - p.first) % 2 == 0 ? cp + 1 : cp;
    return cp;
}

// Raising first is what merges the variants: lowering alone would leave U+03C2 and U+03C3 apart,
// while both rise to U+03A3 and fall to U+03C3.
char32_t CaseFold(char32_t cp) { return ToLower(ToUpper(cp)); }

namespace {
template <class Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out += static_cast<char>(map(b));
            ++pos;
            continue;
        }
        size_t start = pos;
        char32_t cp = DecodeNext(text, pos);
        if (cp == ReplacementChar && pos - start == 1) {
            out += text[start];  // keep a malformed byte as it was
        } else {
            AppendUtf8(out, map(cp));
        }
    }
    return out;
}
}  // namespace

std::string ToUpperInvariant(std::string_view text) {
    return MapText(text, [](char32_t c) { return ToUpper(c); });
}
std::string ToLowerInvariant(std::string_view text) {
    return MapText(text, [](char32_t c) { return ToLower(c); });
}
std::string CaseFold(std::string_view text) {
    return MapText(text, [](char32_t c) { return CaseFold(c); });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Each side keeps its own position because equal letters may differ in byte length, as
        // U+017F and s do.
        if (ToUpper(DecodeNext(a, i)) != ToUpper(DecodeNext(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

bool ContainsIgnoreCase(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    auto ascii = [](std::string_view v) {
        for (char c : v)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    if (ascii(text) && ascii(needle)) {
        // Plain ASCII on both sides (the usual case): compare in place, nothing allocated.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        // Written as a sum because a needle longer than the text must give no rounds at all;
        // subtracting the unsigned sizes would wrap around.
        for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
            size_t j = 0;
            while (j < needle.size() && lower(text[i + j]) == lower(needle[j])) ++j;
            if (j == needle.size()) return true;
        }
        return false;
    }
    // Once both sides are folded, letters that match have the same bytes, so a plain byte search
    // is enough.
    return CaseFold(text).find(CaseFold(needle)) != std::string::npos;
}

// ---- white space and plain helpers ----

bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

std::string_view TrimStart(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos;
        if (!IsWhiteSpace(DecodeNext(text, next))) break;
        pos = next;
    }
    return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
    size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last code point.
        size_t start = end - 1;
        // Looks back over four bytes at most, the longest UTF-8 form, so a long run of stray
        // continuation bytes is not walked through.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
            --start;
        size_t pos = start;
        char32_t cp = DecodeNext(text, pos);
        // The decoded character must end exactly at end. In 'a' followed by a stray 80, decoding
        // from 'a' stops one byte short, so trimming ends and the stray byte is kept.
        if (pos != end || !IsWhiteSpace(cp)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool EndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty string is found at every position without moving pos on, so the loop below would
    // never end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    // Matches are taken from left to right and inserted text is not searched again: "aa" replaced
    // by "a" in "aaaa" gives "aa".
    for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos; pos = hit + 1)
        parts.emplace_back(text.substr(pos, hit - pos));
    // The rest after the last separator is added even when empty, so n separators give n + 1
    // parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
    parts.emplace_back(text.substr(pos));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace Kit::Text

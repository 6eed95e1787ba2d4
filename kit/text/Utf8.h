#pragma once
// UTF-8 helpers: decoding and encoding code points, lengths in code points and in UTF-16 units,
// culture-independent case mapping (simple one-to-one mappings for Latin, Greek, Cyrillic,
// Armenian and full-width letters; everything else is left as it is) and trimming.
// Malformed bytes decode as U+FFFD, one per bad byte, and are never dropped silently.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kit::Text {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the code point at text[pos] and advances pos past it (one byte for a malformed one).
char32_t DecodeNext(std::string_view text, size_t& pos);
std::u32string Decode(std::string_view text);
// Appends cp as UTF-8 (surrogates and values above U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
std::string Encode(std::u32string_view codePoints);
std::string Encode(char32_t cp);

bool IsValidUtf8(std::string_view text);
size_t CodePointCount(std::string_view text);
// Length in UTF-16 code units (code points above U+FFFF count two).
size_t Utf16Length(std::string_view text);
// The text as UTF-16 code units (for hashes and lengths defined on UTF-16), and back
// (an unpaired surrogate becomes U+FFFD).
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);
// The first `count` code points (the whole text when it has fewer).
std::string_view LeftCodePoints(std::string_view text, size_t count);
// The first UTF-16 units, never splitting a pair: a cut inside one drops that code point.
std::string_view LeftUtf16(std::string_view text, size_t units);

char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
// Simple case folding for comparisons: ToLower(ToUpper(cp)), so that e.g. the final sigma and
// the long s fold with their plain forms.
char32_t CaseFold(char32_t cp);
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
std::string CaseFold(std::string_view text);
// Equal after upper-casing both sides (ordinal, ignoring case).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Whether `needle` occurs in `text` ignoring case.
bool ContainsIgnoreCase(std::string_view text, std::string_view needle);

// Unicode white space (the characters a .NET Trim removes).
bool IsWhiteSpace(char32_t cp);
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
// Every occurrence of `from` replaced by `to` (from empty: the text unchanged).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace Kit::Text

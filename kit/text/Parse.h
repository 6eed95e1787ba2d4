#pragma once
// Strict number parsing: the whole text must be the number, with no blanks, no '+', no group
// separators and no leading-zero tricks beyond plain digits; out-of-range values do not parse.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Kit::Text {

// An optional '-' then one or more ASCII digits, within the type's range.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
// One or more ASCII digits only (no sign), within range.
std::optional<uint64_t> ParseDigits(std::string_view text);
// A finite decimal number with '.' as the decimal mark and an optional exponent ("-1.5", "2e3").
std::optional<double> ParseDouble(std::string_view text);

bool IsAsciiDigit(char c);
// Only the ASCII digits of the text, in order ("1,2a3" gives "123").
std::string DigitsOnly(std::string_view text);

}  // namespace Kit::Text

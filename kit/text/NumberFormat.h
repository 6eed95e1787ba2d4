#pragma once
// Culture-independent number formatting (full stop as decimal mark, comma as group separator),
// rounding exact decimal halves to even.
//
// Standard formats: "N<d>" grouped with d decimals (default 2; "N0" is 1,234,567), "F<d>" fixed
// (default 2), "D<d>" integer with at least d digits, "X<d>"/"x<d>" hexadecimal with at least d digits
// (integers only), "P<d>" per cent, "" / "G" / "R" shortest round-trip text.
// Custom patterns: '0' a digit always shown, '#' a digit shown when significant, '.' the decimal
// point, ',' between integer placeholders turns grouping on, '%' multiplies by 100; other
// characters are copied ("0.###", "0.##", "0.#", "0.00", "00", "0000", "#,##0", "0%").
// A result that rounds to zero never shows a minus sign.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kit::Text {

std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(int64_t value, std::string_view format);
inline std::string FormatNumber(int32_t value, std::string_view format) {
    return FormatNumber(static_cast<int64_t>(value), format);
}
inline std::string FormatNumber(float value, std::string_view format) {
    return FormatNumber(static_cast<double>(value), format);
}

// Shorthands for the common formats.
inline std::string N0(int64_t value) { return FormatNumber(value, "N0"); }
inline std::string N0(double value) { return FormatNumber(value, "N0"); }
// Plain decimal digits with a leading minus sign when negative.
std::string Decimal(int64_t value);
// Shortest text that reads back as the same double ("0.1", "2", "1e+21").
std::string RoundTrip(double value);
std::string RoundTrip(float value);

}  // namespace Kit::Text

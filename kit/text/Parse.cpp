/*
 * Parses numbers strictly, reporting failure as an empty optional instead of a partial or clamped
 * value. The signed parsers share one unsigned digit reader and then narrow its result by range,
 * while floating-point text goes to from_chars behind a character filter.
 */
#include "kit/text/Parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Kit::Text {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<uint64_t> ParseDigits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. At v =
        // 1844674407370955161 a last digit of 5 still fits and 6 does not.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    // A lone "-" leaves an empty text, which ParseDigits rejects, as it does a second sign.
    auto digits = ParseDigits(negative ? text.substr(1) : text);
    if (!digits) return std::nullopt;
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        // The negative range reaches one further than the positive one, so 9223372036854775808 is
        // accepted only with a minus sign.
        if (*digits > maxPositive + 1) return std::nullopt;
        // Negates as unsigned because that magnitude has no positive int64_t.
        return static_cast<int64_t>(uint64_t(0) - *digits);
    }
    if (*digits > maxPositive) return std::nullopt;
    return static_cast<int64_t>(*digits);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    auto v = ParseInt64(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> ParseDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars would accept "inf" and "nan"; a number must start with a digit, '-' or '.'.
    for (char c : text)
        if (!(IsAsciiDigit(c) || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+'))
            return std::nullopt;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Requiring the parser to reach the end rejects texts that pass the character filter but are
    // not one number, such as "1.5-2".
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string DigitsOnly(std::string_view text) {
    std::string out;
    for (char c : text)
        if (IsAsciiDigit(c)) out += c;
    return out;
}

}  // namespace Kit::Text

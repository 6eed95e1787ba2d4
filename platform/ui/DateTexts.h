#pragma once
// Dates in the player's language: the English patterns ("d MMM yyyy, HH:mm") with abbreviated
// month names, and in Chinese the same fields in Chinese order ("2026年3月5日 09:07").

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvessa::UI {

// The pattern for the current language.
std::string DatePattern(std::string_view englishPattern);
// An instant in epoch milliseconds in the device's local time, by DatePattern(englishPattern).
std::string LocalDateText(int64_t unixMs, std::string_view englishPattern);

}  // namespace Korvessa::UI

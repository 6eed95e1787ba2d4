#pragma once
// Small text rules the account services share: trimming, invariant case, UTF-16 length, "{0}" templates.

#include <cstddef>
#include <string>
#include <string_view>

namespace Korvessa::Services::TextRules {

// White space removed from both ends (ASCII blanks and the Unicode spaces a keyboard may add).
std::string Trim(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);
// Length in UTF-16 code units of UTF-8 text.
std::size_t Utf16Length(std::string_view text);
// "{0}" replaced by the argument.
std::string Format(std::string_view pattern, std::string_view argument0);

}  // namespace Korvessa::Services::TextRules

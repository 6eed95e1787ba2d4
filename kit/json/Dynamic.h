#pragma once
// Arbitrary JSON without a record, for the few places that need to look around a document.
// Includes the full nlohmann header: use it from .cpp files only.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace Kit::Json {

// The parsed document, or nothing when the text is not JSON. Never throws.
std::optional<nlohmann::json> Parse(std::string_view text);

}  // namespace Kit::Json

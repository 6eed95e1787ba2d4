/*
 * Parses with exceptions turned off, so nlohmann's discarded value becomes an empty optional.
 */
#include "kit/json/Dynamic.h"

namespace Kit::Json {

std::optional<nlohmann::json> Parse(std::string_view text) {
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

}  // namespace Kit::Json

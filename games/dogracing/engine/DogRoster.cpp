/*
 * Supplies the names and the numbered field of a dog race, from the configured names when there
 * are any and the built-in ones otherwise.
 */
#include "games/dogracing/engine/DogRoster.h"

#include <stdexcept>

#include "platform/services/RemoteConfig.h"

namespace Games::DogRacing {

std::vector<std::string> DogRoster::Names() {
    // The configuration keeps server names only when they are exactly ten.
    if (const auto& names = Korvessa::Services::RemoteConfig::DogNames()) return *names;
    return std::vector<std::string>(DefaultNames.begin(), DefaultNames.end());
}

int32_t DogRoster::Count() { return static_cast<int32_t>(Names().size()); }

std::vector<HorseRacing::HorseDefinition> DogRoster::GetField() {
    // Names are read once for both the check and the numbering, so a configuration change cannot
    // fall between them.
    const auto names = Names();
    if (names.size() != 10) throw std::logic_error("The dog roster must have exactly ten dogs.");
    std::vector<HorseRacing::HorseDefinition> field;
    field.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) field.emplace_back(static_cast<int32_t>(i) + 1, names[i]);
    return field;
}

}  // namespace Games::DogRacing

/*
 * Builds numbered fields from the name list in force and checks field sizes and stakes by exact
 * match, the sizes against a fixed list and the stakes against the game's configuration, fetched
 * at each call.
 */
#include "games/racing/engine/HorseRoster.h"

#include <algorithm>
#include <stdexcept>

#include "games/racing/engine/RaceGames.h"
#include "platform/services/RemoteConfig.h"

namespace Games::HorseRacing {

std::vector<std::string> HorseRoster::Names() {
    if (const auto& names = Korvessa::Services::RemoteConfig::HorseNames()) return *names;
    return std::vector<std::string>(DefaultNames.begin(), DefaultNames.end());
}

int32_t HorseRoster::MaxHorses() { return static_cast<int32_t>(Names().size()); }

std::vector<HorseDefinition> HorseRoster::GetField(int32_t count) {
    // One copy serves both the bound and the loop, so a list replaced between two reads cannot put
    // the index past its end.
    const auto names = Names();
    const auto max = static_cast<int32_t>(names.size());
    if (count < 1 || count > max) {
        throw std::out_of_range("A field has 1 to " + std::to_string(max) + " horses.");
    }
    std::vector<HorseDefinition> field;
    field.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) field.emplace_back(i + 1, names[static_cast<size_t>(i)]);
    return field;
}

bool HorseRacingRules::IsValidFieldSize(int32_t count) {
    // The number of names plays no part here: with 8 names configured, 10 passes but GetField(10)
    // throws.
    return std::find(FieldSizes.begin(), FieldSizes.end(), count) != FieldSizes.end();
}

std::vector<int64_t> HorseRacingRules::StakeOptions() {
    return Korvessa::Services::RemoteConfig::StakesFor(RaceGames::HorseRacing);
}

bool HorseRacingRules::IsValidStake(int64_t stake) { return IsValidStake(RaceGames::HorseRacing, stake); }

bool HorseRacingRules::IsValidStake(std::string_view gameId, int64_t stake) {
    const auto rules = Korvessa::Services::RemoteConfig::For(gameId);
    const auto& stakes = rules->Stakes();
    return std::find(stakes.begin(), stakes.end(), stake) != stakes.end();
}

}  // namespace Games::HorseRacing

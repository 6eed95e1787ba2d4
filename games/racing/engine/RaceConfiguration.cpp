/*
 * Builds a round's description from optional inputs, refusing a missing id, field or backed runner
 * before the object exists. Only their presence is checked, not whether the runner is in the
 * field.
 */
#include "games/racing/engine/RaceConfiguration.h"

#include <stdexcept>

namespace Games::HorseRacing {

namespace {

// Moves the value out of the constructor's own by-value parameter, so an object the caller passed
// as a copy is untouched.
template <typename T>
T Required(std::optional<T>& value, const char* name) {
    if (!value) throw std::invalid_argument(name);
    return std::move(*value);
}

}  // namespace

RaceConfiguration::RaceConfiguration(std::optional<std::string> raceId,
                                     std::optional<std::vector<HorseDefinition>> horses,
                                     std::optional<HorseDefinition> selectedHorse, int64_t stake,
                                     std::optional<int64_t> startingBalance,
                                     std::optional<std::string> gameId)
    : raceId_(Required(raceId, "raceId")),
      horses_(Required(horses, "horses")),
      selectedHorse_(Required(selectedHorse, "selectedHorse")),
      stake_(stake),
      startingBalance_(startingBalance),
      gameId_(gameId && !gameId->empty() ? std::move(*gameId) : std::string("horse-racing")) {}

}  // namespace Games::HorseRacing

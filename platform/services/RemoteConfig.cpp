#include "platform/services/RemoteConfig.h"

namespace Korvessa::Services {

namespace {

std::optional<std::vector<std::string>> horseNames;

}  // namespace

const std::optional<std::vector<std::string>>& RemoteConfig::HorseNames() { return horseNames; }

void RemoteConfig::Apply(const ApiConfig& config) {
    if (config.runnerNames) {
        const auto& horse = config.runnerNames->horse;
        horseNames = horse.size() == 10 ? std::optional(horse) : std::nullopt;
    }
}

}  // namespace Korvessa::Services

#pragma once
// The operator's configuration from the server, with built-in defaults.
// For now it holds the runner names of the horse roster; the rest of the configuration joins it.

#include <optional>
#include <string>
#include <vector>

#include "platform/services/ApiRecords.h"

namespace Korvessa::Services {

class RemoteConfig {
public:
    // The operator's ten horse names; none unless the configuration listed exactly ten.
    static const std::optional<std::vector<std::string>>& HorseNames();

    // Applies one parsed answer: when runnerNames is present, HorseNames becomes runnerNames.horse
    // if it holds exactly ten entries and none otherwise; without runnerNames it keeps its value.
    static void Apply(const ApiConfig& config);
};

}  // namespace Korvessa::Services

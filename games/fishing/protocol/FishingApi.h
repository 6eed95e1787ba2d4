#pragma once
// FishingApi: the four signed-in calls of the fishing table, through Backend::Post. A completion runs
// once on the main loop with the result and the reply record, which is present only when the call
// succeeded and its body reads as that record. Nothing retries, nothing throws; a call without a
// completion sends and drops the answer.

#include <functional>
#include <optional>
#include <string>

#include "games/fishing/protocol/FishingRecords.h"
#include "platform/services/BackendResult.h"

namespace Games::Fishing {

template <typename Reply>
using FishingDone = std::function<void(const Korvessa::Services::BackendResult&, std::optional<Reply>)>;

class FishingApi {
public:
    static constexpr const char* EnterPath = "/api/fish/enter";
    static constexpr const char* TickPath = "/api/fish/tick";
    static constexpr const char* SitPath = "/api/fish/sit";
    static constexpr const char* LeavePath = "/api/fish/leave";

    static void Enter(const std::string& layout, bool sit, FishingDone<EnterResponse> done);
    static void Tick(const TickRequest& request, FishingDone<TickResponse> done);
    static void Sit(const std::string& sessionId, int32_t seat, FishingDone<SitResponse> done);
    // Its answer is not awaited, not even a failure.
    static void Leave(const std::string& sessionId);
    // As above; `ended` runs once when the call has ended, however it ended.
    static void Leave(const std::string& sessionId, std::function<void()> ended);
};

}  // namespace Games::Fishing

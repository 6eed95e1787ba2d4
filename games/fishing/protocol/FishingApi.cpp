/*
 * Sends the table's calls to the backend and hands the answers back as typed records. Enter, Tick
 * and Sit pass their completion through Complete, which does the parsing; Leave has no reply
 * record and wraps its callback itself.
 */
#include "games/fishing/protocol/FishingApi.h"

#include "platform/services/Backend.h"

namespace Games::Fishing {

using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;

namespace {

template <typename Reply>
Korvessa::Services::BackendDone Complete(FishingDone<Reply> done) {
    // An empty completion stays empty; wrapped, it would throw when the answer called it.
    if (!done) return nullptr;
    return [done = std::move(done)](const BackendResult& result) {
        std::optional<Reply> reply;
        // A successful result can still come with an empty reply if the body does not parse, so
        // callers must test the reply too.
        if (result.Ok()) reply = result.Parse<Reply>();
        done(result, std::move(reply));
    };
}

}  // namespace

void FishingApi::Enter(const std::string& layout, bool sit, FishingDone<EnterResponse> done) {
    Backend::Post(EnterPath, EnterRequest{layout, sit}, Complete(std::move(done)));
}

void FishingApi::Tick(const TickRequest& request, FishingDone<TickResponse> done) {
    Backend::Post(TickPath, request, Complete(std::move(done)));
}

void FishingApi::Sit(const std::string& sessionId, int32_t seat, FishingDone<SitResponse> done) {
    Backend::Post(SitPath, SitRequest{sessionId, seat}, Complete(std::move(done)));
}

void FishingApi::Leave(const std::string& sessionId) { Leave(sessionId, nullptr); }

void FishingApi::Leave(const std::string& sessionId, std::function<void()> ended) {
    Korvessa::Services::BackendDone done;
    // The result is dropped, so the caller cannot tell success from failure.
    if (ended) done = [ended = std::move(ended)](const BackendResult&) { ended(); };
    // Written by the JSON writer, so an id holding quotes or backslashes stays one string.
    Backend::Post(LeavePath, std::optional<std::string>(Kit::Json::Write(LeaveRequest{sessionId})),
                  std::move(done));
}

}  // namespace Games::Fishing

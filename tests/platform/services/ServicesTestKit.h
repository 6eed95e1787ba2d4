#pragma once
// Shared helpers of the platform service tests: a fixed-step frame loop, server settings written to a
// resource overlay, and a transport that answers when the test says so.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Backend.h"
#include "tests/support/TempDataFolder.h"

namespace ServicesTest {

// Steps frames (fixed 1/60 s on the manual clock) until the condition holds; waits briefly for the
// network between frames. False when it did not hold within the real-time limit.
bool StepUntil(const std::function<bool()>& condition, double limitSeconds = 10);
// Steps frames until this much manual (game) time has passed.
void StepFor(double seconds);
void StepFrames(int frames);

// Writes an overlay "ServerSettings" resource in folder and points Kit::Resources at it.
void UseServerSettings(const TestSupport::TempDataFolder& folder, const std::string& baseUrl,
                       const std::vector<std::string>& servers = {});

// A transport whose requests wait until the test answers them.
class HeldTransport : public Korvessa::Services::IHttpTransport {
public:
    struct Pending {
        std::string method;
        std::string url;
        std::optional<std::string> body;
        std::optional<std::string> token;
        Korvessa::Services::BackendDone done;
    };
    void Send(const std::string& method, const std::string& url, const std::optional<std::string>& jsonBody,
              const std::optional<std::string>& bearerToken, Korvessa::Services::BackendDone done) override {
        pending.push_back({method, url, jsonBody, bearerToken, std::move(done)});
        ++sent;
    }
    // Answers the oldest request.
    void Answer(int64_t status, std::string body) {
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(Korvessa::Services::BackendResult::FromAnswer(status, std::move(body), false));
    }
    std::deque<Pending> pending;
    int sent = 0;
};

}  // namespace ServicesTest

#pragma once
// Backend: the single client of the game server. Builds the address on the chosen server, attaches the
// bearer token to signed-in calls, sends through an exchangeable transport and hands every caller one
// BackendResult. Before the caller sees it: a 401 on a signed-in call that carried a token raises
// SessionExpired; a network error or 502 asks the server picker for a new probe. Never retries.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/core/Event.h"
#include "kit/json/Json.h"
#include "platform/services/BackendResult.h"

namespace Korvessa::Services {

using BackendDone = std::function<void(const BackendResult&)>;

// Carries one request; calls done exactly once, later than Send returns, on the main loop.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    virtual void Send(const std::string& method, const std::string& url,
                      const std::optional<std::string>& jsonBody,
                      const std::optional<std::string>& bearerToken, BackendDone done) = 0;
};

// On the kit's HTTP client: 12 s per request, JSON body and bearer token headers only.
class WebRequestTransport : public IHttpTransport {
public:
    static constexpr double TimeoutSeconds = 12.0;
    void Send(const std::string& method, const std::string& url, const std::optional<std::string>& jsonBody,
              const std::optional<std::string>& bearerToken, BackendDone done) override;
};

class Backend {
public:
    static constexpr const char* TokenKey = "auth.token";

    // A server is configured (fixed for the process).
    static bool Enabled();

    // The signed-in session's bearer token, kept in the secret store; empty when none. Never logged.
    static std::string Token();
    static void SetToken(const std::optional<std::string>& token);

    // body: absent (no body for GET, "{}" otherwise) or JSON text sent as it stands.
    static void Send(const std::string& method, std::string_view path, std::optional<std::string> body,
                     BackendDone done, bool authorised = true);
    static void Get(std::string_view path, BackendDone done, bool authorised = true) {
        Send("GET", path, std::nullopt, std::move(done), authorised);
    }
    static void Post(std::string_view path, std::optional<std::string> body, BackendDone done,
                     bool authorised = true) {
        Send("POST", path, std::move(body), std::move(done), authorised);
    }
    // A record body, written as compact JSON.
    template <Kit::Json::Detail::Record T>
    static void Post(std::string_view path, const T& record, BackendDone done, bool authorised = true) {
        Send("POST", path, Kit::Json::Write(record), std::move(done), authorised);
    }

    // Replaces the transport for later requests; nullptr puts a new WebRequestTransport in place.
    static void UseTransport(std::shared_ptr<IHttpTransport> transport);

    static void NotifySignedIn();
    static Kit::Event<>& SessionExpired();
    static Kit::Event<>& SignedIn();

    // True while a completion runs for a signed-in request whose token is no longer the stored one:
    // the answer belongs to a session that has ended (sign-out, expiry, another account).
    static bool AnswerFromEndedSession();

    // Clears both events and the cached token (not the stored one); the transport stays.
    static void Reset();
};

}  // namespace Korvessa::Services

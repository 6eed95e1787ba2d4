#pragma once
// BackendResult: the outcome of one server call, good or bad. Failures are values, never exceptions.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/json/Json.h"

namespace Korvessa::Services {

struct BackendResult {
    int64_t Status = 0;                    // HTTP status; 0 when no answer was received
    std::string Text;                      // the answer's body (may be empty)
    bool NetworkError = false;             // the server could not be reached or the answer not received
    std::optional<std::string> Message;    // for the player; absent on success
    std::optional<std::string> ErrorCode;  // the error body's "error", when it could be read

    static constexpr const char* NetworkText =
        "Cannot reach the game server. Check your connection and try again.";

    // No network error and a status from 200 to 299.
    bool Ok() const { return !NetworkError && Status >= 200 && Status <= 299; }

    // The body read as a T; nothing when it is empty or not a T. Never throws; ignores Status.
    template <typename T>
    std::optional<T> Parse() const {
        if (Text.empty()) return std::nullopt;
        return Kit::Json::Read<T>(Text);
    }

    // Result of a request that never reached a server.
    static BackendResult Unreachable();
    // Result of a finished exchange: fills NetworkError, Message and ErrorCode from status and body.
    static BackendResult FromAnswer(int64_t status, std::string body, bool transportFailed);
};

}  // namespace Korvessa::Services

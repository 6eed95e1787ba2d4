/*
 * Turns the end of a server call into a BackendResult, so that a caller can tell a lost connection
 * from a refusal and has a text to show whenever the call failed.
 */
#include "platform/services/BackendResult.h"

#include "platform/services/ApiRecords.h"

namespace Korvessa::Services {

BackendResult BackendResult::Unreachable() {
    BackendResult result;
    result.NetworkError = true;
    result.Message = NetworkText;
    return result;
}

BackendResult BackendResult::FromAnswer(int64_t status, std::string body, bool transportFailed) {
    BackendResult result;
    result.Status = status;
    result.Text = std::move(body);
    if (transportFailed || status == 0) {
        result.NetworkError = true;
        result.Message = NetworkText;
        return result;
    }
    // The server's own text wins; without it a 503 gives "Something went wrong (503)." An error
    // code is kept even when its message is missing.
    if (status < 200 || status > 299) {
        const std::optional<ApiError> error = result.Parse<ApiError>();
        if (error && error->message && !error->message->empty())
            result.Message = *error->message;
        else
            result.Message = "Something went wrong (" + std::to_string(status) + ").";
        if (error) result.ErrorCode = error->error;
    }
    return result;
}

}  // namespace Korvessa::Services

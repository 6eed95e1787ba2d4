#pragma once
// Http: HTTP(S) requests on libcurl's multi interface, pumped once a frame at FrameStage::Network.
//
// Any number of requests may be in flight. A completion runs on the main loop, never before Send
// returns, in the order the answers finished. A request that could not reach the server, timed out,
// broke off mid-answer or was larger than its cap completes with status 0 and networkError set;
// nothing here throws for network trouble. TLS peer and host verification are always on. Redirects
// are followed only within the same scheme, host and port (or from http to https on the same host):
// a redirect elsewhere is handed to the caller as the 3xx answer, so headers such as Authorization
// never reach another host. Only http and https addresses are fetched. A request whose method is
// not GET, HEAD or OPTIONS goes out once on a connection of its own: it is never sent twice.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kit::Net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method = "GET";
    std::string url{};
    Headers headers{};                    // sent as given; the client adds only Host and Content-Length
    std::optional<std::string> body{};    // raw bytes uploaded as they stand; absent sends no body
    double timeoutSeconds = 30;           // the whole request, redirects included; 0 or less: no limit
    int64_t maxBytes = 32 * 1024 * 1024;  // an answer body larger than this fails as a network error
};

struct Response {
    int64_t status = 0;         // HTTP status; 0 when no complete answer was received
    bool networkError = false;  // no complete answer: connection failed, time-out, broken or too large
    bool timedOut = false;
    std::string error{};  // what went wrong, for the log (never holds request headers)
    std::string body{};
    Headers headers{};  // the answer's headers, names as received
    std::string url{};  // the address that answered (after same-origin redirects)

    // The first value of a header, matched case-insensitively.
    std::optional<std::string> Header(std::string_view name) const;
    bool Ok() const { return !networkError && status >= 200 && status <= 299; }
};

using RequestId = uint64_t;

class Http {
public:
    using Done = std::function<void(Response)>;

    // Starts a request; done (may be empty) runs exactly once unless the request is aborted.
    static RequestId Send(Request request, Done done);
    static RequestId Get(std::string url, Done done, Headers headers = {});
    static RequestId Post(std::string url, std::string body, Done done, Headers headers = {});

    // Cancels a request; its completion never runs. False when it was not in flight.
    static bool Abort(RequestId id);
    // Requests sent whose completions have not run yet.
    static std::size_t InFlight();

    // Moves transfers along and runs the completions of finished ones (hooked at FrameStage::Network).
    static void Pump();
    // Blocks up to the given time until a transfer has news (just sleeps when none is in flight).
    // For idle loops and tests that wait on the network.
    static void WaitForActivity(int milliseconds);

    // Aborts everything and closes every connection.
    static void Reset();
};

}  // namespace Kit::Net

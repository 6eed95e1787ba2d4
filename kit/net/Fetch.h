#pragma once
// Requests that a routine awaits, and picture downloads.
//
//   Kit::Net::Request request{.url = address};
//   Kit::Net::Response r = co_await Kit::Net::Fetch(std::move(request));
//   Kit::Net::ImageResponse p = co_await Kit::Net::FetchImage(address);
//   if (p.image) ...
//
// g++ 12 destroys a braced temporary inside a co_await expression twice (a compiler bug), so
// build the Request first and move it in:  Request r{.url = a}; co_await Fetch(std::move(r));

#include <optional>

#include "kit/core/Image.h"
#include "kit/core/Routine.h"
#include "kit/net/Http.h"

namespace Kit::Net {

// A picture request's outcome: the answer, and the decoded picture when the answer was a
// successful PNG or JPEG. An answer that is OK but not a readable picture counts as an unreadable
// answer: status 0 and networkError, like any other answer that could not be received.
struct ImageResponse {
    Response response;
    std::optional<Image> image;
    bool Ok() const { return image.has_value(); }
};

// Sends a request whose answer is decoded as a picture (on the main loop, when it completes).
RequestId SendImage(Request request, std::function<void(ImageResponse)> done);
inline RequestId GetImage(std::string url, std::function<void(ImageResponse)> done, Headers headers = {}) {
    Request r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return SendImage(std::move(r), std::move(done));
}

inline Pending<Response> Fetch(Request request) {
    Pending<Response> pending;
    Http::Send(std::move(request), pending.Completer());
    return pending;
}

inline Pending<ImageResponse> FetchImage(std::string url, Headers headers = {}) {
    Pending<ImageResponse> pending;
    GetImage(std::move(url), pending.Completer(), std::move(headers));
    return pending;
}

}  // namespace Kit::Net

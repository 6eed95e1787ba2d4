/*
 * Wraps the caller's callback in one that decodes a successful answer as a picture before passing
 * it on. A failed answer goes through undecoded, with image left empty.
 */
#include "kit/net/Fetch.h"

namespace Kit::Net {

RequestId SendImage(Request request, std::function<void(ImageResponse)> done) {
    return Http::Send(std::move(request), [done = std::move(done)](Response response) {
        ImageResponse result;
        if (response.Ok()) {
            // bytes points into response.body, so decoding must finish before response is replaced
            // or moved.
            const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
            result.image = Image::Decode({bytes, response.body.size()});
            if (!result.image) {
                Response unreadable;
                unreadable.networkError = true;
                unreadable.error = "the answer is not a readable PNG or JPEG picture";
                unreadable.headers = std::move(response.headers);
                unreadable.url = std::move(response.url);
                response = std::move(unreadable);
            }
        }
        result.response = std::move(response);
        if (done) done(std::move(result));
    });
}

}  // namespace Kit::Net

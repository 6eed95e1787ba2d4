/*
 * Turns a finished HTTP request into a decoded clip. The clip's name is taken from the address
 * before sending; the completion callback then decodes an OK body and hands over one result that
 * carries both the answer and the clip. A failed request passes through untouched, with no clip.
 */
#include "kit/audio/AudioDownload.h"

#include <algorithm>

namespace Kit::Audio {

std::string ClipNameFromUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url = url.substr(scheme + 3);
        const auto slash = url.find('/');
        // An address with no path gives an empty name, hence "clip", so the host never becomes the
        // clip's name.
        url = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
    }
    if (const auto slash = url.rfind('/'); slash != std::string_view::npos) url = url.substr(slash + 1);
    // A dot in first place is no extension: ".ogg" stays whole.
    if (const auto dot = url.rfind('.'); dot != std::string_view::npos && dot > 0) url = url.substr(0, dot);
    return url.empty() ? "clip" : std::string(url);
}

Net::RequestId SendAudio(Net::Request request, AudioType type, std::function<void(AudioResponse)> done,
                         DecodeLimits limits) {
    request.maxBytes = std::min<int64_t>(request.maxBytes, static_cast<int64_t>(limits.maxBytes));
    // Must be read before the request is moved into Send.
    std::string name = ClipNameFromUrl(request.url);
    return Net::Http::Send(std::move(request), [done = std::move(done), type, limits,
                                                name = std::move(name)](Net::Response response) mutable {
        AudioResponse result;
        if (response.Ok()) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
            DecodeResult decoded =
                AudioDecoder::Decode({bytes, response.body.size()}, type, std::move(name), limits);
            if (decoded) {
                result.clip = std::move(decoded.clip);
                response.body.clear();  // the samples are what is wanted now
                response.body.shrink_to_fit();
            } else {
                // Built afresh so that nothing of the OK answer survives except its headers and
                // address.
                Net::Response unreadable;
                unreadable.networkError = true;
                unreadable.error = std::move(decoded.error);
                unreadable.headers = std::move(response.headers);
                unreadable.url = std::move(response.url);
                response = std::move(unreadable);
            }
        }
        result.response = std::move(response);
        if (done) done(std::move(result));
    });
}

}  // namespace Kit::Audio

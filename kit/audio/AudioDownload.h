#pragma once
// Audio downloads: an HTTP request whose answer is decoded into a clip on the main loop when
// it completes.
//
//   Kit::Audio::GetAudio(url, Kit::Audio::AudioType::OggVorbis, [](Kit::Audio::AudioResponse r) {
//       if (r.clip) ...; else log r.response.error;
//   });
//   Kit::Audio::AudioResponse r = co_await Kit::Audio::FetchAudio(url, type);
//
// An answer that is OK but does not decode counts as an unreadable answer: status 0 and
// networkError, with the decoder's reason in `error`, like any answer that could not be had.

#include <functional>
#include <memory>
#include <string>

#include "kit/audio/AudioDecoder.h"
#include "kit/core/Routine.h"
#include "kit/net/Http.h"

namespace Kit::Audio {

struct AudioResponse {
    Net::Response response;
    std::shared_ptr<AudioClip> clip;  // named after the address's last part, without extension
    bool Ok() const { return clip != nullptr; }
};

// `type` Unknown decodes by what the bytes show (MPEG when they show nothing). The answer's
// size is capped by the smaller of the request's cap and the decoder's.
Net::RequestId SendAudio(Net::Request request, AudioType type, std::function<void(AudioResponse)> done,
                         DecodeLimits limits = {});

inline Net::RequestId GetAudio(std::string url, AudioType type, std::function<void(AudioResponse)> done,
                               Net::Headers headers = {}) {
    Net::Request r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return SendAudio(std::move(r), type, std::move(done));
}

inline Pending<AudioResponse> FetchAudio(std::string url, AudioType type, Net::Headers headers = {}) {
    Pending<AudioResponse> pending;
    GetAudio(std::move(url), type, pending.Completer(), std::move(headers));
    return pending;
}

// The clip name for an address: its last path part without query or extension ("clip" when empty).
std::string ClipNameFromUrl(std::string_view url);

}  // namespace Kit::Audio

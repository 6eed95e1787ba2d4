// Sounds from the network or the package: WAV, Ogg Vorbis and MPEG audio, told apart by their
// first bytes as downloads are.
#include <cstddef>
#include <cstdint>

#include "kit/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kit::Audio;
    // Small limits keep each run quick; the limits themselves are part of what is checked.
    DecodeLimits limits;
    limits.maxSamples = int64_t{1} << 20;
    DecodeResult result = AudioDecoder::Decode({data, size}, AudioType::Unknown, "fuzz", limits);
    if (!result && result.error.empty()) __builtin_trap();  // a failure always says why
    return 0;
}

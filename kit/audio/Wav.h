#pragma once
// Wav: writing 16-bit PCM WAV files (the WAV writer backend, tests, tools).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Kit::Audio::Wav {

constexpr size_t HeaderSize = 44;

// The RIFF header of a 16-bit PCM file holding `frames` frames.
std::array<uint8_t, HeaderSize> Header16(int32_t channels, int32_t rate, int64_t frames);
// Appends float samples in −1..1 as 16-bit little-endian PCM (clamped, rounded half to even).
void AppendSamples16(std::vector<uint8_t>& out, std::span<const float> interleaved);
// A whole file.
std::vector<uint8_t> Encode16(std::span<const float> interleaved, int32_t channels, int32_t rate);

}  // namespace Kit::Audio::Wav

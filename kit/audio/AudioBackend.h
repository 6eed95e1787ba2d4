#pragma once
// AudioBackend: where the mixed sound goes. One narrow contract, one file per backend:
//   SdlAudioBackend    the sound card through SDL2 (mixes on SDL's audio thread)
//   NullAudioBackend   no output; mixes on the main thread as the kit's clock moves, can stall
//   WavWriterBackend   the null backend that also writes what it mixes to a WAV file

#include <cstdint>
#include <string_view>

namespace Kit::Audio {

class Mixer;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // Opens the output; false (after a warning saying why) when it cannot.
    virtual bool Open() = 0;
    // Frames per second of the output, known once open.
    virtual int32_t SampleRate() const = 0;
    // Starts pulling blocks from the mixer, on the backend's own thread or in Pump.
    virtual void Begin(Mixer& mixer) = 0;
    // Stops pulling; once it returns the mixer is not touched again.
    virtual void Close() = 0;
    // Once a frame on the main thread, at the start of the frame.
    virtual void Pump() {}
    // True when the mixer runs on a thread of the backend's own.
    virtual bool MixesOnOwnThread() const { return false; }
};

}  // namespace Kit::Audio

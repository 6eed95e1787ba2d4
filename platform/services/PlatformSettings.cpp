#include "platform/services/PlatformSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/core/App.h"
#include "kit/device/Screen.h"
#include "platform/services/PlatformServices.h"

namespace Korvessa::Services {

namespace {
// Read on every sound cue: the keys are made into strings once, not on each read.
const std::string& Sound() {
    static const std::string key = PlatformSettings::SoundKey;
    return key;
}
const std::string& Volume() {
    static const std::string key = PlatformSettings::VolumeKey;
    return key;
}
}  // namespace

bool PlatformSettings::SoundEnabled() { return PlatformServices::Store().GetLong(Sound(), 1) != 0; }

void PlatformSettings::SetSoundEnabled(bool enabled) {
    PlatformServices::Store().SetLong(Sound(), enabled ? 1 : 0);
}

float PlatformSettings::MasterVolume() {
    const int64_t stored = PlatformServices::Store().GetLong(Volume(), 80);
    return static_cast<float>(std::clamp<int64_t>(stored, 0, 100)) / 100.0f;
}

void PlatformSettings::SetMasterVolume(float volume) {
    // NaN counts as silence rather than reaching the store as a random number.
    const double v = std::isnan(volume) ? 0.0 : std::clamp(static_cast<double>(volume), 0.0, 1.0);
    PlatformServices::Store().SetLong(Volume(), static_cast<int64_t>(std::nearbyint(v * 100.0)));
}

int PlatformSettings::Quality() {
    return static_cast<int>(std::clamp<int64_t>(PlatformServices::Store().GetLong(QualityKey, 2), 0, 2));
}

void PlatformSettings::SetQuality(int quality) {
    PlatformServices::Store().SetLong(QualityKey, std::clamp(quality, 0, 2));
}

void PlatformRuntime::Apply() {
    Kit::App::SetRunInBackground(true);
    Kit::App::SetNeverSleep(true);
    // A desktop keeps its display's pace; 60 frames a second is for phones and tablets only.
    if (Kit::Device::Screen::Handheld()) Kit::App::SetTargetFrameRate(60);
    // Input keeps flowing without focus: the desktop backend delivers events whatever the focus.
}

}  // namespace Korvessa::Services

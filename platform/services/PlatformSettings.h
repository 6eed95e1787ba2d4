#pragma once
// PlatformSettings: the player's sound switch, master volume and presentation quality, read from and
// written to the key-value store on every access.

namespace Korvessa::Services {

class PlatformSettings {
public:
    static constexpr const char* SoundKey = "platform.audio.enabled";
    static constexpr const char* VolumeKey = "platform.audio.master";
    static constexpr const char* QualityKey = "platform.quality";

    static bool SoundEnabled();
    static void SetSoundEnabled(bool enabled);
    // 0.0 to 1.0, stored as a whole percentage (halves to even).
    static float MasterVolume();
    static void SetMasterVolume(float volume);
    // 0 low, 1 medium, 2 high.
    static int Quality();
    static void SetQuality(int quality);
};

// PlatformRuntime: the process settings applied once before the first scene.
class PlatformRuntime {
public:
    static void Apply();
};

}  // namespace Korvessa::Services

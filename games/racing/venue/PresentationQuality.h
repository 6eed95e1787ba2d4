#pragma once
// The stored presentation level (Low, Medium, High) and the densities derived from it. The level
// is read once from "platform.quality" (the platform's settings write the same key) and cached for
// the process, so a change made after the first race scene applies from the next run.

#include <optional>

namespace Games::HorseRacing {

enum class PresentationLevel { Low = 0, Medium = 1, High = 2 };

class PresentationQuality {
public:
    static constexpr const char* Key = "platform.quality";

    // The cached level, else the stored one clamped to 0..2 (High when missing or unreadable).
    static PresentationLevel Level();
    // Caches and stores the value as given.
    static void SetLevel(PresentationLevel level);
    // Replaces the cached level without storing; none makes the next read go back to the store.
    static void Override(std::optional<PresentationLevel> level);

    // Any level other than Low and Medium counts as High.
    static float CrowdDensity(PresentationLevel level);
    static float VegetationDensity(PresentationLevel level);
    static float ShadowDistance(PresentationLevel level);
    static int AudioLayers(PresentationLevel level);
    static float CrowdDensity() { return CrowdDensity(Level()); }
    static float VegetationDensity() { return VegetationDensity(Level()); }
    static float ShadowDistance() { return ShadowDistance(Level()); }
    static int AudioLayers() { return AudioLayers(Level()); }

    static void Reset();
};

}  // namespace Games::HorseRacing

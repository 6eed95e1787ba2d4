/*
 * Keeps one quality level for the process, read from the platform store on first use, and maps a
 * level to crowd, vegetation, shadow and audio settings.
 */
#include "games/racing/venue/PresentationQuality.h"

#include <algorithm>

#include "kit/core/StaticResets.h"
#include "platform/services/PlatformServices.h"

namespace Games::HorseRacing {
namespace {

// Empty means not loaded yet, so the next Level call reads the store.
std::optional<PresentationLevel> g_level;

// Any value other than Low or Medium takes the high setting.
template <typename T>
T ByLevel(PresentationLevel level, T low, T medium, T high) {
    if (level == PresentationLevel::Low) return low;
    if (level == PresentationLevel::Medium) return medium;
    return high;
}

}  // namespace

PresentationLevel PresentationQuality::Level() {
    if (!g_level) {
        auto& store = Korvessa::Services::PlatformServices::Store();
        // A missing key counts as 2, and the clamp below keeps the cast within 0 to 2: a stored 7
        // becomes 2.
        const int64_t stored = store.HasKey(Key) ? store.GetLong(Key, 2) : 2;
        g_level = static_cast<PresentationLevel>(std::clamp<int64_t>(stored, 0, 2));
    }
    return *g_level;
}

void PresentationQuality::SetLevel(PresentationLevel level) {
    g_level = level;
    Korvessa::Services::PlatformServices::Store().SetLong(Key, static_cast<int64_t>(level));
}

// Changes only the cached level, never the store. Passing an empty value brings the stored level
// back on the next read.
void PresentationQuality::Override(std::optional<PresentationLevel> level) { g_level = level; }

float PresentationQuality::CrowdDensity(PresentationLevel level) { return ByLevel(level, 0.4f, 0.7f, 1.0f); }
float PresentationQuality::VegetationDensity(PresentationLevel level) {
    return ByLevel(level, 0.5f, 0.75f, 1.0f);
}
float PresentationQuality::ShadowDistance(PresentationLevel level) {
    return ByLevel(level, 25.0f, 40.0f, 60.0f);
}
int PresentationQuality::AudioLayers(PresentationLevel level) { return ByLevel(level, 2, 3, 4); }

void PresentationQuality::Reset() { g_level.reset(); }

KIT_STATIC_RESET(PresentationQuality::Reset)

}  // namespace Games::HorseRacing

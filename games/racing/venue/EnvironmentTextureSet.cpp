/*
 * Loads the optional packaged ground pictures and softens the tints laid over them. Current does
 * the lookup on first use and keeps the result in g_set, while g_looked remembers that it took
 * place even if nothing was found. Override fills the same slot and marks it as looked up, so the
 * package is not read over it. Reset puts all three statics back, after which Current looks again.
 */
#include "games/racing/venue/EnvironmentTextureSet.h"

#include <algorithm>
#include <string>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// The packaged record: resource paths of the pictures.
struct EnvironmentTexturePaths {
    std::string turfColor, turfNormal, dirtColor, dirtNormal, sandColor, sandNormal;
    float tintStrength = 0.45f;
};
KIT_JSON_DECLARE(EnvironmentTexturePaths);
KIT_JSON_RECORD(EnvironmentTexturePaths, turfColor, turfNormal, dirtColor, dirtNormal, sandColor, sandNormal,
                tintStrength)

namespace {

std::shared_ptr<EnvironmentTextureSet> g_set;
bool g_looked = false;
bool g_proceduralOnly = false;

std::shared_ptr<Kit::Gfx::Texture> LoadPicture(const std::string& path, bool linear) {
    // A record may leave out single pictures; their pointers stay null, so users of a set check
    // each one.
    if (path.empty()) return nullptr;
    return Kit::Gfx::Texture::Load(path, {.mipmaps = true,
                                          .linear = linear,
                                          .filter = Kit::Gfx::FilterMode::Trilinear,
                                          .wrap = Kit::Gfx::WrapMode::Repeat,
                                          .anisoLevel = 4});
}

std::shared_ptr<EnvironmentTextureSet> LoadPackaged() {
    const auto text = Kit::Resources::LoadText(EnvironmentTextureSet::ResourceName);
    if (!text) return nullptr;
    const auto paths = Kit::Json::Read<EnvironmentTexturePaths>(*text);
    if (!paths) {
        Kit::Log::Warning(
            "EnvironmentTextureSet: the packaged record is unreadable; using generated textures");
        return nullptr;
    }
    auto set = std::make_shared<EnvironmentTextureSet>();
    set->turfColor = LoadPicture(paths->turfColor, false);
    // Normal maps hold directions, not colours, so they are loaded as linear data; sRGB decoding
    // would bend the normals.
    set->turfNormal = LoadPicture(paths->turfNormal, true);
    set->dirtColor = LoadPicture(paths->dirtColor, false);
    set->dirtNormal = LoadPicture(paths->dirtNormal, true);
    set->sandColor = LoadPicture(paths->sandColor, false);
    set->sandNormal = LoadPicture(paths->sandNormal, true);
    set->tintStrength = paths->tintStrength;
    return set;
}

}  // namespace

const EnvironmentTextureSet* EnvironmentTextureSet::Current() {
    // Tested before the lookup, so nothing is loaded while the switch is on, and a set already
    // held returns when it goes off.
    if (g_proceduralOnly) return nullptr;
    if (!g_looked) {
        // Set before loading, so a missing or unreadable record is tried, and warned about, once.
        g_looked = true;
        g_set = LoadPackaged();
    }
    return g_set.get();
}

bool EnvironmentTextureSet::ProceduralOnly() { return g_proceduralOnly; }
void EnvironmentTextureSet::SetProceduralOnly(bool proceduralOnly) { g_proceduralOnly = proceduralOnly; }

void EnvironmentTextureSet::Override(std::shared_ptr<EnvironmentTextureSet> set) {
    g_set = std::move(set);
    g_looked = true;
}

bool EnvironmentTextureSet::Owns(const Kit::Gfx::Texture* texture) const {
    // Without the null test, a null texture would equal the pointer of a picture the set lacks and
    // count as owned.
    return texture &&
           (texture == turfColor.get() || texture == dirtColor.get() || texture == sandColor.get());
}

Kit::Color EnvironmentTextureSet::SoftenTint(Kit::Color tint) const {
    const float m = std::max({tint.r, tint.g, tint.b});
    // A nearly black tint has no usable hue, and dividing by m would blow up.
    if (m <= 0.0001f) return tint;
    const float s = std::clamp(tintStrength, 0.0f, 1.0f);
    // A largest channel of 0.55 gives a brightness of 1; the limits are reached at 0.22 and 0.825.
    const float k = std::clamp((m / 0.55f - 1) * 0.5f + 1, 0.7f, 1.25f);
    // With strength 0.45, the tint (0.55, 0.275, 0) has k = 1 and becomes (1, 0.775, 0.55): still
    // the same order of channels, but much paler.
    auto soften = [&](float c) { return ((c / m - 1) * s + 1) * k; };
    return {soften(tint.r), soften(tint.g), soften(tint.b), tint.a};
}

void EnvironmentTextureSet::Reset() {
    g_set.reset();
    g_looked = false;
    g_proceduralOnly = false;
}

KIT_STATIC_RESET(EnvironmentTextureSet::Reset)

}  // namespace Games::HorseRacing

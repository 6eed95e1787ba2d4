/*
 * Materials are made lazily: For resolves the theme, looks up the pair of theme and kind in
 * g_cache, and on a miss clones the theme's base material and passes the copy to Configure.
 * Configure is one switch that writes the kind's numbers and maps over what the clone inherited.
 * The result is shared by everyone who asks for that pair, so changing a returned material changes
 * every object that wears it. Per-object colour therefore belongs in a property block, as in
 * RaceVisualUtil::Tint.
 */
#include "games/racing/venue/RaceMaterials.h"

#include <map>
#include <utility>

#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/EnvironmentTextureSet.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

using Kit::Gfx::Material;

// The key holds the theme's address and does not keep the theme alive, so an entry is meaningful
// only while that theme exists. When themes are destroyed this cache has to be cleared too, or a
// new theme at a reused address would find old materials.
std::map<std::pair<const RaceVisualTheme*, SurfaceKind>, std::shared_ptr<Material>> g_cache;

void Surface(Material& m, float smoothness, float metallic) {
    m.SetFloat("_Smoothness", smoothness);
    m.SetFloat("_Metallic", metallic);
}

void NormalMap(Material& m, std::shared_ptr<Kit::Gfx::Texture> map, float strength) {
    m.SetTexture("_BumpMap", std::move(map));
    m.SetFloat("_BumpScale", strength);
}

// White replaces the base colour inherited from the theme, so that colour does not tint the map.
void Textured(Material& m, std::shared_ptr<Kit::Gfx::Texture> texture) {
    m.SetBaseMap(std::move(texture));
    m.SetBaseColor(Kit::Color::White());
}

}  // namespace

// The names are indexed by the enum's value, so their order must follow SurfaceKind. A value
// outside the 21 names comes back as its number, for example "21".
std::string SurfaceKindName(SurfaceKind kind) {
    static constexpr const char* kNames[] = {
        "Flat",    "Turf",      "Dirt",      "RailMetal", "Steel", "Wood",       "Concrete",
        "Plastic", "Foliage",   "Bark",      "Sign",      "Crowd", "Overlay",    "Glass",
        "Padding", "HorseCoat", "HorseHair", "Eye",       "Scene", "SceneMetal", "SceneGloss"};
    const auto index = static_cast<int32_t>(kind);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kNames))) return std::to_string(index);
    return kNames[index];
}

std::shared_ptr<Material> RaceMaterials::For(const RaceVisualTheme* theme, SurfaceKind kind) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    // Returning before the lookup keeps an empty entry out of the cache and out of CachedCount.
    if (!look.baseMaterial) return nullptr;
    // The key uses the resolved theme, so a null theme and the built-in one share entries. The
    // reference stays valid if the map grows, because std::map does not move its elements.
    auto& slot = g_cache[{&look, kind}];
    if (!slot) {
        slot = look.baseMaterial->Clone("Race " + SurfaceKindName(kind));
        Configure(*slot, kind);
    }
    return slot;
}

// Only the properties a case writes change, so a kind without a normal map keeps the one on the
// base material, if it has one.
void RaceMaterials::Configure(Material& m, SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Turf:
            Surface(m, 0.12f, 0);
            // Multiply-by-two detail: mid-grey leaves the base unchanged.
            m.SetTexture("_DetailAlbedoMap", SurfaceTextures::TurfDetail());
            m.SetFloat("_DetailAlbedoMapScale", 1);
            m.SetTexture("_DetailNormalMap", SurfaceTextures::TurfDetailNormal());
            m.SetFloat("_DetailNormalMapScale", 0.9f);
            // The main normal map is optional: with no current texture set, or a set without a
            // turf normal, the turf relies on its detail maps and whatever the base material had.
            if (const auto* set = EnvironmentTextureSet::Current(); set && set->turfNormal)
                NormalMap(m, set->turfNormal, 1);
            break;
        case SurfaceKind::Dirt:
            Surface(m, 0.06f, 0);
            NormalMap(m, SurfaceTextures::DirtNormal(), 0.9f);
            break;
        case SurfaceKind::RailMetal:
            Surface(m, 0.55f, 0.15f);
            break;
        case SurfaceKind::Steel:
            Surface(m, 0.45f, 0.55f);
            break;
        case SurfaceKind::Wood:
            Surface(m, 0.25f, 0);
            break;
        case SurfaceKind::Concrete:
            Surface(m, 0.15f, 0);
            // SetBaseMap is called directly, not through Textured, so concrete keeps the theme's
            // base colour. Padding does the same.
            m.SetBaseMap(SurfaceTextures::Concrete());
            NormalMap(m, SurfaceTextures::ConcreteNormal(), 0.6f);
            break;
        case SurfaceKind::Plastic:
            Surface(m, 0.5f, 0);
            break;
        case SurfaceKind::Foliage:
        case SurfaceKind::HorseHair:
            Surface(m, 0.08f, 0);
            break;
        case SurfaceKind::Bark:
            Surface(m, 0.05f, 0);
            break;
        case SurfaceKind::Sign:
            Surface(m, 0.35f, 0);
            Textured(m, SignAtlas::Atlas());
            break;
        case SurfaceKind::Crowd:
            Surface(m, 0.12f, 0);
            Textured(m, CrowdPalette::Texture());
            break;
        case SurfaceKind::Overlay:
            Surface(m, 0, 0);
            // Alpha blended, no depth writes, drawn after all opaque geometry.
            m.SetTransparent(true);
            break;
        case SurfaceKind::Glass:
            Surface(m, 0.85f, 0.1f);
            break;
        case SurfaceKind::Padding:
            Surface(m, 0.2f, 0);
            m.SetBaseMap(SurfaceTextures::Fabric());
            NormalMap(m, SurfaceTextures::FabricNormal(), 0.6f);
            break;
        case SurfaceKind::HorseCoat:
            Surface(m, 0.3f, 0);
            break;
        case SurfaceKind::Eye:
            Surface(m, 0.85f, 0);
            break;
        // The three Scene kinds share one palette texture and differ only in smoothness and
        // metallic.
        case SurfaceKind::Scene:
            Surface(m, 0.1f, 0);
            Textured(m, ScenePalette::Texture());
            break;
        case SurfaceKind::SceneMetal:
            Surface(m, 0.5f, 0.15f);
            Textured(m, ScenePalette::Texture());
            break;
        case SurfaceKind::SceneGloss:
            Surface(m, 0.45f, 0);
            Textured(m, ScenePalette::Texture());
            break;
        case SurfaceKind::Flat:
        // An unknown kind gets the same settings as Flat. Tint uses the base material itself for
        // Flat, so these values reach only those who call For or Configure with it.
        default:
            Surface(m, 0.1f, 0);
            break;
    }
}

// Renderers that hold a material keep it alive. A later For makes a fresh clone, so objects made
// before and after a clear no longer share one.
void RaceMaterials::Clear() { g_cache.clear(); }

int RaceMaterials::CachedCount() { return static_cast<int>(g_cache.size()); }

KIT_STATIC_RESET(RaceMaterials::Reset)

}  // namespace Games::HorseRacing

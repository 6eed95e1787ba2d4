/*
 * Checks the materials made for each surface kind and the visual themes they are based on. A
 * material is created from its theme's base material, receives the kind's name, numbers and
 * textures, and is then cached for that pair of theme and kind; a null theme stands for the
 * default one. The theme test writes small JSON records to a temporary folder, lays that folder
 * over the resources and loads them by path. Cached materials and the overlay outlive a single
 * call, so the tests clear or remove them where it matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/Resources.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Gfx::Material;
using Kit::Gfx::Texture;

TEST(RaceMaterialsTest, EveryKindHasItsSurface) {
    const struct {
        SurfaceKind kind;
        const char* name;
        float smoothness, metallic;
        // Compared by pointer, so the texture functions must return the same shared texture on
        // each call for the material and the table to agree.
        std::shared_ptr<Texture> baseMap, normalMap;
        float normalStrength;
        bool transparent;
    } cases[] = {
        {SurfaceKind::Flat, "Race Flat", 0.1f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Turf, "Race Turf", 0.12f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Dirt, "Race Dirt", 0.06f, 0, nullptr, SurfaceTextures::DirtNormal(), 0.9f, false},
        {SurfaceKind::RailMetal, "Race RailMetal", 0.55f, 0.15f, nullptr, nullptr, 0, false},
        {SurfaceKind::Steel, "Race Steel", 0.45f, 0.55f, nullptr, nullptr, 0, false},
        {SurfaceKind::Wood, "Race Wood", 0.25f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Concrete, "Race Concrete", 0.15f, 0, SurfaceTextures::Concrete(),
         SurfaceTextures::ConcreteNormal(), 0.6f, false},
        {SurfaceKind::Plastic, "Race Plastic", 0.5f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Foliage, "Race Foliage", 0.08f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Bark, "Race Bark", 0.05f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Sign, "Race Sign", 0.35f, 0, SignAtlas::Atlas(), nullptr, 0, false},
        {SurfaceKind::Crowd, "Race Crowd", 0.12f, 0, CrowdPalette::Texture(), nullptr, 0, false},
        {SurfaceKind::Overlay, "Race Overlay", 0, 0, nullptr, nullptr, 0, true},
        {SurfaceKind::Glass, "Race Glass", 0.85f, 0.1f, nullptr, nullptr, 0, false},
        {SurfaceKind::Padding, "Race Padding", 0.2f, 0, SurfaceTextures::Fabric(),
         SurfaceTextures::FabricNormal(), 0.6f, false},
        {SurfaceKind::HorseCoat, "Race HorseCoat", 0.3f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::HorseHair, "Race HorseHair", 0.08f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Eye, "Race Eye", 0.85f, 0, nullptr, nullptr, 0, false},
        {SurfaceKind::Scene, "Race Scene", 0.1f, 0, ScenePalette::Texture(), nullptr, 0, false},
        {SurfaceKind::SceneMetal, "Race SceneMetal", 0.5f, 0.15f, ScenePalette::Texture(), nullptr, 0, false},
        {SurfaceKind::SceneGloss, "Race SceneGloss", 0.45f, 0, ScenePalette::Texture(), nullptr, 0, false},
        {static_cast<SurfaceKind>(77), "Race 77", 0.1f, 0, nullptr, nullptr, 0, false},
    };
    // The last row is a number outside the enum. It gets the plain values of Flat and a name built
    // from the number, so an unknown kind still yields a usable material and not null.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = RaceMaterials::For(nullptr, c.kind);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), c.name);
        EXPECT_EQ(m->Model(), Kit::Gfx::ShaderModel::Lit);
        // A fallback of -1 matches no expected value, so a property that was never set fails here
        // and is not mistaken for 0.
        EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness").value_or(-1), c.smoothness);
        EXPECT_FLOAT_EQ(m->GetFloat("_Metallic").value_or(-1), c.metallic);
        EXPECT_EQ(m->BaseMap(), c.baseMap);
        if (c.baseMap) {
            // The base colour multiplies the base map, so it must be white or the texture would be
            // tinted before any renderer sets its own colour.
            EXPECT_EQ(m->BaseColor(), Kit::Color::White());
        }
        // Rows with a null normal map also check that no map was carried over from the base
        // material. The strength matters only when there is a map.
        EXPECT_EQ(m->GetTexture("_BumpMap"), c.normalMap);
        if (c.normalMap) {
            EXPECT_FLOAT_EQ(m->GetFloat("_BumpScale").value_or(-1), c.normalStrength);
        }
        EXPECT_EQ(m->Transparent(), c.transparent);
    }
}

TEST(RaceMaterialsTest, TurfCarriesItsGrassDetail) {
    const auto turf = RaceMaterials::For(nullptr, SurfaceKind::Turf);
    EXPECT_EQ(turf->GetTexture("_DetailAlbedoMap"), SurfaceTextures::TurfDetail());
    EXPECT_EQ(turf->GetTexture("_DetailNormalMap"), SurfaceTextures::TurfDetailNormal());
    // The detail maps have strengths of their own, separate from the _BumpScale used by the main
    // normal map.
    EXPECT_FLOAT_EQ(turf->GetFloat("_DetailAlbedoMapScale").value_or(0), 1);
    EXPECT_FLOAT_EQ(turf->GetFloat("_DetailNormalMapScale").value_or(0), 0.9f);
    EXPECT_EQ(turf->GetTexture("_BumpMap"), nullptr);  // no packaged turf normal map
    const auto overlay = RaceMaterials::For(nullptr, SurfaceKind::Overlay);
    // Overlays lie over other surfaces, so they must not write depth, and they have to be drawn in
    // the transparent queue after the opaque ones.
    EXPECT_FALSE(overlay->DepthWrite());
    EXPECT_GE(overlay->Queue(), Kit::Gfx::RenderQueue::Transparent);
}

TEST(RaceMaterialsTest, OneMaterialPerThemeAndKind) {
    const auto first = RaceMaterials::For(nullptr, SurfaceKind::Wood);
    EXPECT_EQ(RaceMaterials::For(nullptr, SurfaceKind::Wood), first);
    EXPECT_EQ(RaceMaterials::For(&RaceVisualTheme::Default(), SurfaceKind::Wood),
              first);  // none is the default
    // The kind material is a separate copy. Writing the kind's values into the base itself would
    // change everything else that uses the base.
    EXPECT_NE(first, RaceVisualTheme::Default().baseMaterial);

    RaceVisualTheme night;
    night.baseMaterial = Material::Create(Kit::Gfx::ShaderModel::Lit, "Night base");
    night.baseMaterial->SetFloat("_Cutoff", 0.25f);
    const auto nightWood = RaceMaterials::For(&night, SurfaceKind::Wood);
    EXPECT_NE(nightWood, first);
    EXPECT_FLOAT_EQ(nightWood->GetFloat("_Cutoff").value_or(0), 0.25f);  // a copy of the base
    // Three requests for the default wood count once and the night wood once. The count is exact,
    // so it holds only if nothing else was cached beforehand.
    EXPECT_EQ(RaceMaterials::CachedCount(), 2);

    RaceVisualTheme bare;  // no base material: no kind materials
    // With nothing to copy from, the result is null, and callers have to be ready for that.
    EXPECT_EQ(RaceMaterials::For(&bare, SurfaceKind::Wood), nullptr);

    RaceMaterials::Clear();
    EXPECT_EQ(RaceMaterials::CachedCount(), 0);
    // After clearing, the same request builds a new material, so pointers obtained earlier no
    // longer match the cache.
    EXPECT_NE(RaceMaterials::For(nullptr, SurfaceKind::Wood), first);
}

}  // namespace

namespace {

using namespace Games::HorseRacing;

TEST(RaceVisualThemeTest, ThemesLoadFromEditorSetRecords) {
    TestSupport::TempDataFolder folder;
    std::filesystem::create_directories(folder.Path() / "Racing");
    // The stream is a temporary that closes at the end of the statement, so the file is completely
    // written before anything loads it.
    std::ofstream(folder.Path() / "Racing/NightTheme.json")
        << R"({"grass": [0.1, 0.2, 0.1], "dust": [0.5, 0.5, 0.6, 0.2], "baseMaterial": "Racing/NightBase"})";
    std::ofstream(folder.Path() / "Racing/NightBase.json")
        << R"({"model": "Lit", "floats": {"_Smoothness": 0.4}})";
    std::ofstream(folder.Path() / "Racing/Broken.json") << R"({"grass": [0.1, "green", 0.1]})";
    // Has to be in place before the first load, because both the theme and the base material it
    // names are looked up through the overlay.
    Kit::Resources::SetOverlay(folder.Path());

    const RaceVisualTheme* night = RaceVisualTheme::Load("Racing/NightTheme");
    ASSERT_NE(night, nullptr);
    // Three numbers are read as an opaque colour with alpha 1; a fourth number, as in the dust
    // colour, sets the alpha.
    EXPECT_EQ(night->grass, (Kit::Color{0.1f, 0.2f, 0.1f, 1}));
    EXPECT_EQ(night->dust, (Kit::Color{0.5f, 0.5f, 0.6f, 0.2f}));
    EXPECT_EQ(night->infield, RaceVisualTheme::Default().infield);  // left out: built-in value
    ASSERT_NE(night->baseMaterial, nullptr);
    EXPECT_FLOAT_EQ(night->baseMaterial->GetFloat("_Smoothness").value_or(0), 0.4f);
    EXPECT_EQ(night->dustMaterial, RaceVisualTheme::Default().dustMaterial);
    EXPECT_EQ(RaceVisualTheme::Load("Racing/NightTheme"), night);  // loaded once
    // Its kind materials are its own.
    EXPECT_NE(RaceMaterials::For(night, SurfaceKind::Wood), RaceMaterials::For(nullptr, SurfaceKind::Wood));

    // One wrong entry rejects the whole record, so a theme is never half loaded. Missing records
    // and paths that climb out of the resource folder also give null.
    EXPECT_EQ(RaceVisualTheme::Load("Racing/Broken"), nullptr);
    EXPECT_EQ(RaceVisualTheme::Load("Racing/Missing"), nullptr);
    EXPECT_EQ(RaceVisualTheme::Load("../outside"), nullptr);
    // Takes the overlay away before the temporary folder goes out of scope, so later lookups don't
    // point at a deleted directory.
    Kit::Resources::SetOverlay(std::nullopt);
}

}  // namespace

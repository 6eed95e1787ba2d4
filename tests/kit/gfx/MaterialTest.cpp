/*
 * Checks how materials are cloned and how they are loaded from JSON files under the resource root.
 * The load test writes its own materials, texture and shader sources into a temporary folder,
 * points Resources at it and loads them by path without extension. A missing texture is only
 * logged, while a material that cannot be read, or whose model or shader is unknown, comes back as
 * null.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Material.h"
#include "tests/support/TempDataFolder.h"

namespace Kit::Gfx {
namespace {

// Creates the parent folders first, since an ofstream does not make them. The temporary stream
// closes at the end of the statement, so the text is on disk before a Load that follows.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(MaterialTest, CloneCopiesPropertiesUnderANewNameAndStaysApart) {
    auto lit = Material::Create(ShaderModel::Lit, "Base");
    lit->SetBaseColor({2.0f, 1.0f, 0.5f});  // HDR colours are kept as given
    lit->SetTextureScale("_BaseMap", {4, 2});
    lit->SetTextureOffset("_BaseMap", {0.5f, 0});
    auto copy = lit->Clone("Copy");
    EXPECT_EQ(copy->Name(), "Copy");
    EXPECT_NE(copy->Id(), lit->Id());
    EXPECT_EQ(copy->BaseColor(), (Color{2.0f, 1.0f, 0.5f}));
    // Scale and offset share one vector, scale in x and y, offset in z and w: {4, 2} and {0.5, 0}
    // read back as {4, 2, 0.5, 0}.
    EXPECT_EQ(copy->GetVector("_BaseMap_ST"), (Vector4{4, 2, 0.5f, 0}));
    copy->SetFloat("_Smoothness", 0.8f);
    EXPECT_FALSE(lit->GetFloat("_Smoothness").has_value());

    // Changed after the cloning: transparency moves the queue and turns depth writing off on the
    // original only.
    lit->SetTransparent(true);
    EXPECT_EQ(lit->Queue(), RenderQueue::Transparent);
    EXPECT_FALSE(lit->DepthWrite());
    EXPECT_TRUE(copy->DepthWrite());
}

TEST(MaterialTest, LoadsAPackagedMaterialAndRefusesBrokenOnes) {
    TestSupport::TempDataFolder folder;
    Resources::SetRoot(folder.Path());
    Image pixel;
    pixel.width = 1, pixel.height = 1, pixel.pixels = {128, 128, 255, 255};
    std::filesystem::create_directories(folder.Path() / "Environment");
    ASSERT_TRUE(pixel.WritePng(folder.Path() / "Environment" / "flat.png"));
    Write(folder.Path() / "Environment" / "SkyDay.json",
          R"({"model": "Sky", "colors": {"_SkyTint": [0.3, 0.5, 0.9, 1]}, "floats": {"_Exposure": 1.3}})");
    Write(folder.Path() / "Environment" / "Rock.json",
          R"({"model": "Lit", "textures": {"_BumpMap": "Environment/flat", "_BaseMap": "Environment/none"},
             "transparent": true})");
    Write(folder.Path() / "Environment" / "Broken.json", R"({"model": )");
    Write(folder.Path() / "Environment" / "Odd.json", R"({"model": "Chrome"})");

    auto sky = Material::Load("Environment/SkyDay");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->Model(), ShaderModel::Sky);
    EXPECT_EQ(sky->GetColor("_SkyTint"), (Color{0.3f, 0.5f, 0.9f, 1}));
    EXPECT_EQ(sky->GetFloat("_Exposure"), 1.3f);

    // Starts capturing before the loads whose messages are checked below.
    LogCapture log;
    auto rock = Material::Load("Environment/Rock");
    ASSERT_TRUE(rock);
    ASSERT_TRUE(rock->GetTexture("_BumpMap"));
    EXPECT_TRUE(rock->GetTexture("_BumpMap")->Linear());  // normal maps are data
    EXPECT_FALSE(rock->HasTexture("_BaseMap"));
    EXPECT_TRUE(log.Contains("missing texture Environment/none"));
    EXPECT_TRUE(rock->Transparent());

    // Three separate failures end in null: JSON cut off in the middle, a model name that is not
    // known, and a file that does not exist.
    EXPECT_EQ(Material::Load("Environment/Broken"), nullptr);
    EXPECT_EQ(Material::Load("Environment/Odd"), nullptr);
    EXPECT_TRUE(log.Contains("unknown model Chrome"));
    EXPECT_EQ(Material::Load("Environment/Nothing"), nullptr);

    Write(folder.Path() / "Shaders" / "Sea.vert", "void main() {}");
    Write(folder.Path() / "Shaders" / "Sea.frag", "out vec4 o_color; void main() { o_color = vec4(1.0); }");
    Write(folder.Path() / "Sea.json", R"({"model": "Custom", "shader": "Shaders/Sea", "blend": "Additive",
                                         "vectors": {"_Caustic": [0.7, 0, 0, 0]}})");
    // Valid JSON, but no shader sources are written for it. Unlike a missing texture, this makes
    // the whole load fail.
    Write(folder.Path() / "Lost.json", R"({"model": "Custom", "shader": "Shaders/Lost"})");
    auto sea = Material::Load("Sea");
    ASSERT_TRUE(sea);
    ASSERT_TRUE(sea->Shader());
    EXPECT_EQ(sea->Shader()->Fragment(), "out vec4 o_color; void main() { o_color = vec4(1.0); }");
    EXPECT_EQ(sea->Blend(), BlendMode::Additive);
    EXPECT_EQ(sea->GetVector("_Caustic"), (Vector4{0.7f, 0, 0, 0}));
    EXPECT_EQ(Material::Load("Lost"), nullptr);
    EXPECT_TRUE(log.Contains("missing shader Shaders/Lost"));
}

}  // namespace
}  // namespace Kit::Gfx

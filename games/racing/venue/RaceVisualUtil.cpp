/*
 * Venue objects are created and coloured here without a material of their own. MeshObject and Part
 * both finish in Tint, which assigns a shared material and writes the colour into the renderer's
 * property block; SetTexture adds a map to that same block. The primitive meshes, the world text
 * material and the one working block are shared between calls, and Reset empties them. Label makes
 * text objects on a separate path, and DepthTested can then switch them to the shared text
 * material.
 */
#include "games/racing/venue/RaceVisualUtil.h"

#include <array>

#include "games/racing/venue/RaceMaterials.h"
#include "kit/core/App.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

// One block reused for every override, so tinting allocates nothing after the first call.
Kit::Gfx::PropertyBlock& SharedBlock() {
    // The block still holds the last renderer's values when a call begins, so each user must fill
    // it with GetPropertyBlock before changing it.
    static Kit::Gfx::PropertyBlock block;
    return block;
}

std::array<std::shared_ptr<Kit::Gfx::Mesh>, 6> g_primitives;
std::shared_ptr<Kit::Gfx::Material> g_worldText;

const std::shared_ptr<Kit::Gfx::Mesh>& Primitive(Kit::Gfx::PrimitiveType type) {
    // The type's value is used as an index without a check, so it must stay below the array's size
    // of six.
    auto& slot = g_primitives[static_cast<size_t>(type)];
    if (!slot) slot = Kit::Gfx::Mesh::CreatePrimitive(type);
    return slot;
}

}  // namespace

void RaceVisualUtil::Tint(Kit::Gfx::Renderer& renderer, Kit::Color color, const RaceVisualTheme* theme,
                          SurfaceKind kind) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    std::shared_ptr<Kit::Gfx::Material> material;
    // Flat skips the material cache and wears the theme's base material directly. Other kinds fall
    // back to it when For returns nothing; if the theme has no base at all, the renderer keeps its
    // material and only the colour is set.
    if (kind != SurfaceKind::Flat) material = RaceMaterials::For(&look, kind);
    if (!material) material = look.baseMaterial;
    if (material) renderer.SetSharedMaterial(std::move(material));
    Kit::Gfx::PropertyBlock& block = SharedBlock();
    // Reading the renderer's block first keeps its other overrides, such as a texture from
    // SetTexture, when only the colour changes.
    renderer.GetPropertyBlock(block);
    block.SetColor("_BaseColor", color);
    renderer.SetPropertyBlock(block);
}

Kit::Color RaceVisualUtil::ReadableOn(Kit::Color background) {
    // The weights are the standard luminance shares of red, green and blue and add up to 1. The
    // theme's default boardB gives about 0.72 and gets near-black text, while the default grass
    // gives about 0.47 and gets white. Alpha plays no part.
    const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
    return luminance > 0.55f ? Kit::Color{0.08f, 0.08f, 0.1f, 1} : Kit::Color::White();
}

Kit::SceneObject& RaceVisualUtil::MeshObject(const std::string& name, Kit::Transform& parent,
                                             std::shared_ptr<Kit::Gfx::Mesh> mesh, Kit::Color color,
                                             const RaceVisualTheme* theme, SurfaceKind kind) {
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &parent.Owner());
    auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(std::move(mesh));
    // Shadows are turned off here, whereas Part leaves the renderer's own setting alone.
    renderer.SetCastShadows(false);
    Tint(renderer, color, theme, kind);
    return object;
}

Kit::SceneObject& RaceVisualUtil::Part(Kit::Gfx::PrimitiveType type, const std::string& name,
                                       Kit::Transform& parent, Kit::Vector3 localPosition,
                                       Kit::Vector3 localScale, Kit::Color color,
                                       const RaceVisualTheme* theme, std::optional<Kit::Vector3> localEuler) {
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &parent.Owner());
    object.Transform().SetLocalPosition(localPosition);
    object.Transform().SetLocalScale(localScale);
    if (localEuler) object.Transform().SetLocalEulerAngles(*localEuler);
    // Parts of one type share a single mesh, so size must come from the transform; editing the
    // mesh would change all of them.
    auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(Primitive(type));
    Tint(renderer, color, theme, SurfaceKind::Flat);
    return object;
}

Kit::Gfx::TextMesh& RaceVisualUtil::Label(const std::string& name, Kit::Transform& parent,
                                          Kit::Vector3 localPosition, const std::string& text,
                                          Kit::Color color, float characterSize, int fontSize) {
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &parent.Owner());
    object.Transform().SetLocalPosition(localPosition);
    auto& label = object.AddComponent<Kit::Gfx::TextMesh>(text);
    label.SetColor(color);
    label.SetFontSize(fontSize);
    label.SetCharacterSize(characterSize);
    // Centring makes localPosition the middle of the text, so a label can be placed at the centre
    // of the board or beam behind it.
    label.SetAnchor(Kit::Gfx::TextAnchor::MiddleCenter);
    label.SetAlignment(Kit::Gfx::TextAlignment::Center);
    return label;
}

// A null label is ignored. The clone is made once and shared, so a change to it shows on each
// label that was passed here.
void RaceVisualUtil::DepthTested(Kit::Gfx::TextMesh* label) {
    if (!label) return;
    // The kit's depth-tested glyph shader draws the font atlas in the label colour.
    if (!g_worldText) g_worldText = Kit::Gfx::TextMesh::DepthTestedMaterial()->Clone("World text");
    label->SetSharedMaterial(g_worldText);
}

void RaceVisualUtil::SetTexture(Kit::Gfx::Renderer& renderer, std::shared_ptr<Kit::Gfx::Texture> texture,
                                Kit::Vector2 tiling) {
    Kit::Gfx::PropertyBlock& block = SharedBlock();
    renderer.GetPropertyBlock(block);
    block.SetTexture("_BaseMap", std::move(texture));
    // The first two numbers are the repeat counts and the last two the offset: a tiling of {4, 2}
    // repeats the map four times across and twice up, with no shift.
    block.SetVector("_BaseMap_ST", {tiling.x, tiling.y, 0, 0});
    renderer.SetPropertyBlock(block);
}

// Null does nothing. The way of destroying depends on whether a frame is running, so callers
// should drop their pointer in both cases.
void RaceVisualUtil::DestroyObject(Kit::SceneObject* object) {
    if (!object) return;
    if (Kit::App::InFrame())
        object->Destroy();
    else
        Kit::SceneObject::DestroyImmediate(*object);
}

// The block is a function-local static and cannot be released, so it is cleared instead. Objects
// still in the scene keep the meshes and material they hold.
void RaceVisualUtil::Reset() {
    g_primitives = {};
    g_worldText.reset();
    SharedBlock().Clear();
}

KIT_STATIC_RESET(RaceVisualUtil::Reset)

}  // namespace Games::HorseRacing

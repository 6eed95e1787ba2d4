/*
 * Lights the room and runs the number plate on the table. Lighting hangs its lamps and the colour
 * grade under the room's root, but ambient light and reflections are scene-wide settings, so
 * SaveLight is called before they are replaced. NumberPlate has to run before SetTableNumber can
 * have an effect, because the latter draws into the plate's material and returns when there is
 * none.
 */
#include <algorithm>

#include "games/poker/room/PokerNumberPlate.h"
#include "games/poker/room/PokerRoomTextures.h"
#include "games/poker/room/PokerTableMesh.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/Renderer.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;

// A directional light has no useful position, so only the rotation is set. The shadow strength
// matters only for a light that casts shadows.
SceneObject& PokerWorld::Light(const char* name, Vector3 euler, Color c, float intensity, bool shadows) {
    auto& node = SceneObject::Create(name, root_);
    node.Transform().SetLocalRotation(Quaternion::Euler(euler));
    auto& light = node.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
    light.SetColor(c);
    light.SetIntensity(intensity);
    light.SetShadows(shadows ? Kit::Gfx::LightShadows::Soft : Kit::Gfx::LightShadows::None);
    light.SetShadowStrength(0.8f);
    return node;
}

void PokerWorld::Lighting() {
    SaveLight();
    Light("Key", {58, 15, 0}, {1, 0.94f, 0.84f, 1}, 1.7f, true);
    Light("Fill", {28, -150, 0}, {0.82f, 0.88f, 0.95f, 1}, 0.5f, false);
    Light("Rim", {20, 175, 0}, {1, 0.8f, 0.52f, 1}, 1.1f, false);
    auto& lamp = SceneObject::Create("Lamp", root_);
    // At 2.4 above the root with a range of 5, the lamp reaches about 4.4 sideways at floor level.
    lamp.Transform().SetLocalPosition({0, 2.4f, 0});
    auto& point = lamp.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Point);
    point.SetColor({1, 0.82f, 0.6f, 1});
    point.SetIntensity(1.8f);
    point.SetRange(5);
    Kit::Gfx::RenderSettings::SetAmbientTrilight({0.52f, 0.49f, 0.45f, 1}, {0.34f, 0.38f, 0.4f, 1},
                                                 {0.15f, 0.19f, 0.21f, 1});
    // Held in a member as well as passed on, so the room keeps its own reference to the reflection
    // in use.
    cube_ = PokerRoomTextures::Reflection();
    Kit::Gfx::RenderSettings::SetCustomReflection(cube_);
    Kit::Gfx::RenderSettings::SetReflectionIntensity(1);
    auto& grade = SceneObject::Create("Grade", root_);
    auto& volume = grade.AddComponent<Kit::Gfx::PostProcessVolume>();
    volume.SetPriority(10);
    volume.SetToneMapping(Kit::Gfx::ToneMapping::None);
    volume.SetColorAdjustments(0.08f, 18, 22);
    volume.SetBloom(1.1f, 0.2f, 0.6f);
}

void PokerWorld::NumberPlate() {
    auto& quad = PokerTableMesh::Prim(Kit::Gfx::PrimitiveType::Quad);
    quad.SetName("TableNumber");
    quad.SetParent(root_, false);
    quad.Transform().SetLocalPosition({0, 0.8435f, -0.745f});
    // Turned to lie flat, so the quad's second scale value, 0.086, becomes its depth on the table.
    quad.Transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    quad.Transform().SetLocalScale({0.31f, 0.086f, 1});
    plateMat_ = Keep(Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Unlit, "TableNumber"));
    auto* r = quad.GetComponent<Kit::Gfx::MeshRenderer>();
    r->SetSharedMaterial(plateMat_);
    // The material is unlit, so the digits look the same whatever the lamps do; shadows are off to
    // match.
    r->SetCastShadows(false);
    r->SetReceiveShadows(false);
    plate_ = &quad;
    // Gives the plate a picture straight away, before a real number is set.
    SetTableNumber("--", "#ff3b30");
}

void PokerWorld::SetTableNumber(std::string_view text, std::string_view colour) {
    if (!plateMat_) return;
    // The key is built from what the plate would show plus the colour. Inputs that give the same
    // result skip the redraw and the upload.
    const std::string key = PokerNumberPlate::Shown(text) + std::string(colour);
    if (key == plateText_) return;
    plateText_ = key;
    // Made on the first draw and then reused; later numbers only replace its pixels.
    if (!plateTex_)
        plateTex_ = Kit::Gfx::Texture::Create(PokerNumberPlate::W, PokerNumberPlate::H,
                                              {.wrap = Kit::Gfx::WrapMode::Clamp, .name = "TableNumber"});
    plateTex_->SetPixels(PokerNumberPlate::Draw(text, colour));
    plateTex_->Apply();
    plateMat_->SetBaseMap(plateTex_);
    // Above 1, so the picture comes out 15 percent brighter than it was drawn.
    plateMat_->SetBaseColor({1.15f, 1.15f, 1.15f, 1});
}

}  // namespace Games::Poker

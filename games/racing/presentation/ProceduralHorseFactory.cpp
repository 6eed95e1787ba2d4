/*
 * Assembles a skinned runner and returns its HorseVisual. Create derives the looks from the
 * horse's number and colour, builds the bones under a scaled Model object, skins the shared mesh
 * onto them, and gives the rig to an animator owned by a host component. Labels, shadow, camera
 * anchors and the player's ring follow, and the visual is wired up at the end, once all it points
 * to exists. The shadow and ring meshes are cached across runners until Reset.
 */
#include "games/racing/presentation/ProceduralHorseFactory.h"

#include <array>
#include <cmath>
#include <string>

#include "games/racing/presentation/HorseAnimatorHost.h"
#include "games/racing/presentation/HorseLooks.h"
#include "games/racing/presentation/HorseMeshBuilder.h"
#include "games/racing/presentation/ProceduralHorseAnimator.h"
#include "games/racing/presentation/RunnerParts.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

using Kit::Quaternion;
using Kit::Vector3;

// Built on first request and shared by later runners, so altering either mesh alters it for every
// runner using it.
std::shared_ptr<Kit::Gfx::Mesh> g_ring;
std::shared_ptr<Kit::Gfx::Mesh> g_shadow;

Kit::Gfx::TextMesh& SaddleNumber(const char* name, Kit::Transform& body, Vector3 position, Vector3 euler,
                                 const std::string& text, Kit::Color color, float size) {
    Kit::Gfx::TextMesh& label = RaceVisualUtil::Label(name, body, position, text, color, size, 64);
    label.Transform().SetLocalEulerAngles(euler);
    // Painted on the cloth: hidden behind the horse like the cloth itself.
    RaceVisualUtil::DepthTested(&label);
    return label;
}

}  // namespace

Kit::Color ProceduralHorseFactory::ReadableOn(Kit::Color background) {
    return RaceVisualUtil::ReadableOn(background);
}

const std::shared_ptr<Kit::Gfx::Mesh>& ProceduralHorseFactory::ShadowQuad() {
    if (!g_shadow) {
        g_shadow = Kit::Gfx::Mesh::Create("ContactShadow");
        g_shadow->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
        g_shadow->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        g_shadow->SetNormals({Vector3::Up(), Vector3::Up(), Vector3::Up(), Vector3::Up()});
        // Both triangles wind the same way, and their edges' cross product points up, in agreement
        // with the normals.
        g_shadow->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    return g_shadow;
}

const std::shared_ptr<Kit::Gfx::Mesh>& ProceduralHorseFactory::RingMesh() {
    if (!g_ring) g_ring = RunnerParts::Ring("SelectionRing", 0.87f, 0.95f);
    return g_ring;
}

Kit::SceneObject& ProceduralHorseFactory::AddContactShadow(Kit::Transform& root,
                                                           const RaceVisualTheme* theme) {
    // Lifted 0.03 off the root's ground level, while the player's ring lies at 0.02, so the flat
    // surfaces do not share a plane.
    return RunnerParts::ContactShadow(root, ShadowQuad(), {0, 0.03f, -0.05f}, {1.25f, 1, 3},
                                      {0.02f, 0.02f, 0.02f, 0.42f}, theme);
}

HorseVisual& ProceduralHorseFactory::Create(const HorseDefinition& horse, Kit::Color color,
                                            bool isPlayerHorse, Kit::Transform& parent,
                                            const RaceVisualTheme* theme) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    // Held by shared pointer because the visual keeps it after this call. It is moved away near
    // the end, so reads of it belong before that.
    auto looks = std::make_shared<const HorseLooks>(HorseLooks::For(horse.Number(), color));

    Kit::SceneObject& root =
        Kit::SceneObject::Create("Horse " + std::to_string(horse.Number()), &parent.Owner());
    HorseVisual& visual = root.AddComponent<HorseVisual>();
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();
    Kit::SceneObject& model = Kit::SceneObject::Create("Model", &root);
    // Only the model is scaled. The shadow, camera anchors and ring hang from the root and keep
    // their size whatever the horse's proportions.
    model.Transform().SetLocalScale(looks->Proportions);

    const auto bones =
        RunnerParts::Bones(model, HorseSkeleton::Names, HorseSkeleton::Parents, HorseSkeleton::Positions);
    HorseRig rig(bones);

    // Entry i here and in the colours below describe submesh i of the shared mesh, so both lists
    // must follow the mesh builder's submesh order.
    const std::array<SurfaceKind, HorseMeshBuilder::SubmeshCount> kinds = {
        SurfaceKind::HorseCoat, SurfaceKind::HorseHair, SurfaceKind::Eye, SurfaceKind::HorseCoat,
        SurfaceKind::HorseCoat};
    const std::array<Kit::Color, HorseMeshBuilder::SubmeshCount> colours = {
        looks->Coat, looks->Mane, looks->Hooves, looks->Silks, looks->Muzzle};
    RunnerParts::Skin(model, HorseMeshBuilder::Shared(), bones, bones[HorseSkeleton::Root],
                      {{0, 1.1f, 0.2f}, {1.2f, 1.3f, 1.8f}}, kinds, colours, look);

    // The rig is moved from here on; reach it through the animator.
    auto animator = std::make_unique<ProceduralHorseAnimator>(std::move(rig));
    // A resting pose, applied at once so that the horse already stands naturally before its first
    // animation tick.
    RunnerPose standing;
    standing.NeckPitch = 4;
    standing.HeadPitch = 6;
    standing.TailPitch = -8;
    animator->Rig().Apply(standing);
    // The controller gets a plain pointer while the host takes ownership. The order matters, since
    // the unique pointer is empty after the move, and the controller's pointer is good only while
    // the host keeps the animator.
    movement.SetAnimator(animator.get());
    root.AddComponent<HorseAnimatorHost>().SetAnimator(std::move(animator));

    const Kit::Color ink = ReadableOn(color);
    const std::string number = std::to_string(horse.Number());
    Kit::Transform& body = *bones[HorseSkeleton::Body];
    // Labels hang from the Body bone so that they move with the gallop. Only the top one is passed
    // to the visual; the side ones, turned 90 degrees to face outwards, keep the text and ink
    // given here.
    Kit::Gfx::TextMesh& top =
        SaddleNumber("NumberTop", body, {0, 0.36f, 0.02f}, {90, 0, 0}, number, ink, 0.032f);
    SaddleNumber("NumberLeft", body, {-0.325f, 0.15f, 0.02f}, {0, 90, 0}, number, ink, 0.03f);
    SaddleNumber("NumberRight", body, {0.325f, 0.15f, 0.02f}, {0, -90, 0}, number, ink, 0.03f);

    AddContactShadow(root.Transform(), theme);

    Kit::SceneObject& cameraRoot = Kit::SceneObject::Create("HorseCameraRoot", &root);
    // The anchors' offsets add up: the head camera is 2.3 above the root and 0.3 forward, the side
    // camera 3.5 to the right and 1.6 up, turned to look back along the negative x axis at the
    // horse.
    cameraRoot.Transform().SetLocalPosition({0, 1.3f, 0});
    Kit::SceneObject& head = Kit::SceneObject::Create("HorseHeadCamera", &cameraRoot);
    head.Transform().SetLocalPosition({0, 1, 0.3f});
    Kit::SceneObject& side = Kit::SceneObject::Create("HorseSideCamera", &cameraRoot);
    side.Transform().SetLocalPosition({3.5f, 0.3f, 0});
    side.Transform().SetLocalRotation(Quaternion::LookRotation(-Vector3::Right(), Vector3::Up()));

    Kit::SceneObject* marker = nullptr;
    if (isPlayerHorse) {
        marker = &Kit::SceneObject::Create("PlayerMarker", &root);
        marker->Transform().SetLocalPosition({0, 0.02f, 0});
        auto& ring = marker->AddComponent<Kit::Gfx::MeshRenderer>(RingMesh());
        ring.SetCastShadows(false);
        ring.SetReceiveShadows(false);
        RaceVisualUtil::Tint(ring, look.playerMarker, &look, SurfaceKind::Flat);
    }

    // The marker is null unless this is the player's runner.
    visual.Initialise(horse, color, isPlayerHorse, &movement, &top, marker);
    visual.SetLooks(std::move(looks), false);
    visual.SetCameraAnchors(&cameraRoot.Transform(), &head.Transform(), &side.Transform());
    return visual;
}

// Releases the cached meshes; the next request for either builds it afresh.
void ProceduralHorseFactory::Reset() {
    g_ring.reset();
    g_shadow.reset();
}

KIT_STATIC_RESET(ProceduralHorseFactory::Reset)

}  // namespace Games::HorseRacing

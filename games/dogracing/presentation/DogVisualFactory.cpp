/*
 * Assembles a procedural dog as a root object carrying the movement and visual components, with a
 * scaled Model child that holds the bones and the skinned mesh. Create builds the body, animator
 * and flank numbers, then calls Finish for the shadow, camera anchors and player marker. The order
 * matters, because Finish looks up the movement component on the root and takes a label that
 * already exists. The body and ring meshes are shared between dogs, while colours and proportions
 * are set for each one.
 */
#include "games/dogracing/presentation/DogVisualFactory.h"

#include <array>
#include <cmath>

#include "games/dogracing/presentation/DogAnimator.h"
#include "games/dogracing/presentation/DogFlankNumbers.h"
#include "games/dogracing/presentation/DogGaitModel.h"
#include "games/dogracing/presentation/DogLooks.h"
#include "games/dogracing/presentation/DogMeshBuilder.h"
#include "games/racing/presentation/HorseAnimatorHost.h"
#include "games/racing/presentation/HorseLooks.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/presentation/RunnerParts.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/math/Mathf.h"

namespace Games::DogRacing {
namespace {

using namespace HorseRacing;
using Kit::Quaternion;
using Kit::Vector3;

std::shared_ptr<Kit::Gfx::Mesh> g_ring;

}  // namespace

// Built on first use and again after a Reset. The reference is to the shared slot itself, so copy
// the pointer to hold the mesh across a Reset.
const std::shared_ptr<Kit::Gfx::Mesh>& DogVisualFactory::RingMesh() {
    if (!g_ring) g_ring = RunnerParts::Ring("DogSelectionRing", 0.86f, 0.95f);
    return g_ring;
}

// The shadow hangs from the root rather than the Model child, so the dog's proportions and body
// bob leave it alone.
Kit::SceneObject& DogVisualFactory::AddContactShadow(Kit::Transform& root, const RaceVisualTheme* theme) {
    return RunnerParts::ContactShadow(root, ProceduralHorseFactory::ShadowQuad(), {0, 0.03f, 0.1f},
                                      {0.9f, 1, 2.2f}, {0.02f, 0.02f, 0.03f, 0.45f}, theme);
}

// The position is relative to the given parent, so nested anchors add up.
Kit::Transform& DogVisualFactory::Anchor(const std::string& name, Kit::Transform& parent,
                                         Vector3 localPosition) {
    Kit::SceneObject& anchor = Kit::SceneObject::Create(name, &parent.Owner());
    anchor.Transform().SetLocalPosition(localPosition);
    return anchor.Transform();
}

void DogVisualFactory::Finish(HorseVisual& visual, const HorseDefinition& horse, Kit::Color color,
                              bool isPlayerHorse, Kit::Gfx::TextMesh* numberLabel,
                              const RaceVisualTheme* theme) {
    Kit::Transform& root = visual.Transform();
    AddContactShadow(root, theme);

    Kit::Transform& cameraRoot = Anchor("DogCameraRoot", root, {0, 0.6f, 0});
    // With the camera root at 0.6, this anchor ends up 1.1 above the dog's root and 1 ahead of it.
    Kit::Transform& head = Anchor("DogHeadCamera", cameraRoot, {0, 0.5f, 1});
    Kit::Transform& side = Anchor("DogSideCamera", cameraRoot, {2.4f, 0.1f, 0});
    // The anchor stands 2.4 to the dog's right, so it has to face back along minus x to see the
    // dog.
    side.SetLocalRotation(Quaternion::LookRotation(-Vector3::Right(), Vector3::Up()));

    // Stays null for every dog but the player's, and is passed on to Initialise that way.
    Kit::SceneObject* marker = nullptr;
    if (isPlayerHorse) {
        marker = &Kit::SceneObject::Create("PlayerMarker", &root.Owner());
        marker->Transform().SetLocalPosition({0, 0.02f, 0.2f});
        marker->Transform().SetLocalScale({0.85f, 1, 1.25f});
        auto& ring = marker->AddComponent<Kit::Gfx::MeshRenderer>(RingMesh());
        ring.SetCastShadows(false);
        ring.SetReceiveShadows(false);
        RaceVisualUtil::Tint(ring, {0.31f, 0.78f, 1, 1}, theme, SurfaceKind::Flat);
    }
    // The movement controller must already be on the visual's object, so add it before calling
    // Finish.
    visual.Initialise(horse, color, isPlayerHorse, visual.Owner().GetComponent<HorseMovementController>(),
                      numberLabel, marker);
    visual.SetCameraAnchors(&cameraRoot, &head, &side);
}

HorseVisual& DogVisualFactory::Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                                      Kit::Transform& parent, const RaceVisualTheme* theme) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    const DogLooks looks = DogLooks::For(horse.Number(), color);

    Kit::SceneObject& root =
        Kit::SceneObject::Create("Dog " + std::to_string(horse.Number()), &parent.Owner());
    HorseVisual& visual = root.AddComponent<HorseVisual>();
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();
    Kit::SceneObject& model = Kit::SceneObject::Create("Model", &root);
    // Scale and offset go on the child, so the root's shadow, marker and camera anchors keep their
    // own sizes and places.
    model.Transform().SetLocalScale(looks.Proportions * DisplayScale);
    model.Transform().SetLocalPosition({0, 0, NoseOffset});

    const auto bones =
        RunnerParts::Bones(model, DogSkeleton::Names, DogSkeleton::Parents, DogSkeleton::Positions);

    // Both arrays are indexed by sub-mesh and must follow DogMeshBuilder's order: coat, jacket,
    // dark, muzzle.
    const std::array<SurfaceKind, DogMeshBuilder::SubmeshCount> kinds = {
        SurfaceKind::HorseCoat, SurfaceKind::HorseCoat, SurfaceKind::HorseHair, SurfaceKind::HorseCoat};
    const std::array<Kit::Color, DogMeshBuilder::SubmeshCount> colours = {looks.Coat, looks.Jacket,
                                                                          looks.Dark, looks.Muzzle};
    RunnerParts::Skin(model, DogMeshBuilder::Shared(), bones, bones[DogSkeleton::Root],
                      {{0, 0.5f, 0}, {0.45f, 0.65f, 1}}, kinds, colours, look);

    // The rig records the body's rest position here, so the bones must still be as
    // RunnerParts::Bones left them.
    auto animator = std::make_unique<DogAnimator>(DogRig(bones));
    // Gives the dog a standing pose at once, before any animation update.
    animator->Rig().Apply(DogGaitModel::Evaluate(HorseAnimState::Idle, 0, 0, 1));
    // The controller gets a plain pointer while the host takes ownership on the next line.
    // Swapping the two lines would pass null, since the move empties the unique_ptr.
    movement.SetAnimator(animator.get());
    root.AddComponent<HorseAnimatorHost>().SetAnimator(std::move(animator));

    // Numbers on the jacket's flanks; hidden behind nearer dogs like the jacket itself.
    const Kit::Color ink = ProceduralHorseFactory::ReadableOn(color);
    const std::string number = std::to_string(horse.Number());
    Kit::Transform& body = *bones[DogSkeleton::Body];
    // The label positions below are in model space, so the body's rest is taken off to make them
    // local: the right one becomes (0.121, 0.03, -0.1). At 0.121 it lies just outside the jacket
    // flap, whose outer face is at about 0.118.
    const Vector3 bodyAt = DogSkeleton::Positions[DogSkeleton::Body];
    Kit::Gfx::TextMesh* left = nullptr;
    Kit::Gfx::TextMesh* right = nullptr;
    for (const float s : {-1.0f, 1.0f}) {
        Kit::Gfx::TextMesh& label =
            RaceVisualUtil::Label(s < 0 ? "NumberLeft" : "NumberRight", body,
                                  Vector3{0.121f * s, 0.65f, -0.12f} - bodyAt, number, ink, 0.016f, 64);
        // Left and right turn a quarter in opposite directions, 90 and -90 degrees, one for each
        // flank.
        label.Transform().SetLocalEulerAngles({0, -90 * s, 0});
        RaceVisualUtil::DepthTested(&label);
        (s < 0 ? left : right) = &label;
    }
    // The loop has run for both sides by now, so neither pointer is null.
    root.AddComponent<DogFlankNumbers>().Set(*left, *right);

    Finish(visual, horse, color, isPlayerHorse, left, theme);
    visual.SetLooks(std::make_shared<const HorseLooks>(looks.Coat, looks.Muzzle, looks.Dark, looks.Muzzle,
                                                       color, Vector3{1, 1, 1}),
                    false);
    return visual;
}

// Drops only this file's reference; a ring still held by a renderer's shared pointer lives on.
void DogVisualFactory::Reset() { g_ring.reset(); }

KIT_STATIC_RESET(DogVisualFactory::Reset)

}  // namespace Games::DogRacing

/*
 * Builds one runner out of plain primitives and hands back the HorseVisual that drives it. Create
 * makes a root object under the parent, puts the visual and the movement controller on it, then
 * hangs a body group and two leg pivots below. The controller is bound to those three transforms,
 * and the visual is initialised last because it takes pointers to the controller, the label and
 * the optional marker.
 */
#include "games/racing/presentation/PlaceholderHorseFactory.h"

#include <string>

#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using Kit::Gfx::PrimitiveType;

}  // namespace

HorseVisual& PlaceholderHorseFactory::Create(const HorseDefinition& horse, Kit::Color color,
                                             bool isPlayerHorse, Kit::Transform& parent,
                                             const RaceVisualTheme* theme) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    Kit::SceneObject& root =
        Kit::SceneObject::Create("Horse " + std::to_string(horse.Number()), &parent.Owner());
    HorseVisual& visual = root.AddComponent<HorseVisual>();
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();

    Kit::SceneObject& body = Kit::SceneObject::Create("Body", &root);
    body.Transform().SetLocalPosition({0, 1, 0});
    Kit::Transform& b = body.Transform();
    RaceVisualUtil::Part(PrimitiveType::Cube, "Torso", b, {0, 0, 0}, {0.6f, 0.65f, 1.5f}, look.horseBody,
                         &look);
    RaceVisualUtil::Part(PrimitiveType::Cube, "Neck", b, {0, 0.3f, 0.95f}, {0.26f, 0.85f, 0.3f},
                         look.horseBody, &look, Vector3{65, 0, 0});
    RaceVisualUtil::Part(PrimitiveType::Cube, "Head", b, {0, 0.42f, 1.5f}, {0.24f, 0.24f, 0.6f},
                         look.horseBody, &look, Vector3{10, 0, 0});
    RaceVisualUtil::Part(PrimitiveType::Capsule, "Jockey", b, {0, 0.72f, -0.05f}, {0.36f, 0.32f, 0.36f},
                         color, &look);
    RaceVisualUtil::Part(PrimitiveType::Cube, "SaddleCloth", b, {0, 0.36f, -0.05f}, {0.66f, 0.1f, 0.55f},
                         color, &look);

    // The pivot sits at hip height, 0.75, and the box 0.72 tall is centred 0.36 below it, so
    // turning the pivot swings the legs from their top end. Each box is 0.44 wide and stands for a
    // left and right pair.
    auto legs = [&](const char* name, float z) -> Kit::Transform& {
        Kit::SceneObject& pivot = Kit::SceneObject::Create(name, &root);
        pivot.Transform().SetLocalPosition({0, 0.75f, z});
        RaceVisualUtil::Part(PrimitiveType::Cube, "Legs", pivot.Transform(), {0, -0.36f, 0},
                             {0.44f, 0.72f, 0.14f}, look.horseLegs, &look);
        return pivot.Transform();
    };
    Kit::Transform& fore = legs("ForeLegs", 0.5f);
    Kit::Transform& hind = legs("HindLegs", -0.5f);
    movement.Bind(&b, &fore, &hind);

    Kit::Gfx::TextMesh& label = RaceVisualUtil::Label(
        "Number", root.Transform(), {0, 2.9f, 0}, std::to_string(horse.Number()),
        isPlayerHorse ? look.playerMarker : look.labelColor, isPlayerHorse ? 0.17f : 0.12f, 64);

    // Stays null for other runners, and Initialise is passed that null.
    Kit::SceneObject* marker = nullptr;
    if (isPlayerHorse)
        marker = &RaceVisualUtil::Part(PrimitiveType::Cylinder, "PlayerMarker", root.Transform(),
                                       {0, 0.03f, 0}, {1.4f, 0.015f, 1.4f}, look.playerMarker, &look);

    visual.Initialise(horse, color, isPlayerHorse, &movement, &label, marker);
    return visual;
}

}  // namespace Games::HorseRacing

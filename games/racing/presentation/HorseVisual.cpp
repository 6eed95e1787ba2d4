/*
 * Keeps what one runner's visual is made of for the header's getters to hand back, and turns its
 * number label to the camera; the three setters write separate fields, so their order is free.
 */
#include "games/racing/presentation/HorseVisual.h"

#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {

void HorseVisual::Initialise(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                             HorseMovementController* movement, Kit::Gfx::TextMesh* numberLabel,
                             Kit::SceneObject* playerMarker) {
    number_ = horse.Number();
    name_ = horse.Name();
    color_ = color;
    isPlayer_ = isPlayerHorse;
    // Held without ownership. Null stands for a part the runner lacks, though
    // HorseVisualController throws when the movement is missing.
    movement_ = movement;
    label_ = numberLabel;
    marker_ = playerMarker;
    Owner().SetName("Horse " + std::to_string(number_) + " " + name_);
}

void HorseVisual::SetLooks(std::shared_ptr<const HorseLooks> looks, bool labelFacesCamera) {
    looks_ = std::move(looks);
    labelFacesCamera_ = labelFacesCamera;
}

void HorseVisual::SetCameraAnchors(Kit::Transform* root, Kit::Transform* head, Kit::Transform* side) {
    cameraRoot_ = root;
    headCamera_ = head;
    sideCamera_ = side;
}

void HorseVisual::FaceCamera(Kit::Quaternion cameraRotation) {
    if (labelFacesCamera_ && label_) label_->Transform().SetRotation(cameraRotation);
}

}  // namespace Games::HorseRacing

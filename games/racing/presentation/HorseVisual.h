#pragma once
// A runner on screen: who it is (number, name, colour, whether it is the player's), its movement
// component, number label and player marker, and the anchors that the cameras follow. Sits on
// the runner's root object; every visual factory makes one.

#include <cstdint>
#include <memory>
#include <string>

#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/presentation/HorseMovementController.h"
#include "kit/core/Component.h"
#include "kit/gfx/TextMesh.h"
#include "kit/math/Color.h"
#include "kit/math/Quaternion.h"

namespace Games::HorseRacing {

// A procedural horse's coat and build; set by the factories that make one.
class HorseLooks;

class HorseVisual : public Kit::Component {
public:
    // Renames the object "Horse {number} {name}".
    void Initialise(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                    HorseMovementController* movement, Kit::Gfx::TextMesh* numberLabel,
                    Kit::SceneObject* playerMarker);
    void SetLooks(std::shared_ptr<const HorseLooks> looks, bool labelFacesCamera);
    void SetCameraAnchors(Kit::Transform* root, Kit::Transform* head, Kit::Transform* side);
    // Turns the number label to the camera's rotation (when it has one and is meant to face it).
    void FaceCamera(Kit::Quaternion cameraRotation);

    int32_t Number() const { return number_; }
    const std::string& HorseName() const { return name_; }
    Kit::Color Color() const { return color_; }
    bool IsPlayerHorse() const { return isPlayer_; }
    HorseMovementController* Movement() const { return movement_; }
    Kit::Gfx::TextMesh* NumberLabel() const { return label_; }
    Kit::SceneObject* PlayerMarker() const { return marker_; }
    Kit::Transform& VisualTransform() const { return Transform(); }
    Kit::Transform* CameraRoot() const { return cameraRoot_; }
    Kit::Transform* HeadCamera() const { return headCamera_; }
    Kit::Transform* SideCamera() const { return sideCamera_; }
    const std::shared_ptr<const HorseLooks>& Looks() const { return looks_; }
    bool LabelFacesCamera() const { return labelFacesCamera_; }

private:
    int32_t number_ = 0;
    std::string name_;
    Kit::Color color_{1, 1, 1, 1};
    bool isPlayer_ = false;
    HorseMovementController* movement_ = nullptr;
    Kit::Gfx::TextMesh* label_ = nullptr;
    Kit::SceneObject* marker_ = nullptr;
    Kit::Transform* cameraRoot_ = nullptr;
    Kit::Transform* headCamera_ = nullptr;
    Kit::Transform* sideCamera_ = nullptr;
    std::shared_ptr<const HorseLooks> looks_;
    bool labelFacesCamera_ = true;
};

}  // namespace Games::HorseRacing

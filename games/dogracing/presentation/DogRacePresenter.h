#pragma once
// The 3D show of a dog race: when created it simulates the round held by RaceSession on the dog
// seed stream, builds the night stadium, the ten dogs, the crowd, the paw dust, the show-event
// timeline, the race sound and the dog cameras; each frame it advances the race clock (or follows
// the live round's elapsed time), opens the boxes, places the dogs along their lane plan and feeds
// the dust, the crowd, the events, the viewer's gestures and the cameras.

#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/RaceClock.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/presentation/GestureCameraInput.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/IRacePresenter.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/presentation/RacePresentationEvents.h"
#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/Component.h"
#include "kit/gfx/Material.h"

namespace Games::HorseRacing {
class CrowdController;
class HoofDust;
class RaceAudioManager;
class RaceCameraRig;
}  // namespace Games::HorseRacing

namespace Games::DogRacing {

class DogRacePresenter : public Kit::Component, public HorseRacing::IRacePresenter {
public:
    // Set by the scene before the component is created; none means the built-in look and the
    // theme's base material for the lamps.
    void SetTheme(const HorseRacing::RaceVisualTheme* theme) { theme_ = theme; }
    void SetLampMaterial(std::shared_ptr<Kit::Gfx::Material> material) {
        lampMaterial_ = std::move(material);
    }
    float PlaybackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(float speed) { playbackSpeed_ = speed < 0.1f ? 0.1f : speed; }

    HorseRacing::RaceDirector* Director() const override { return director_.get(); }
    HorseRacing::RaceCameraRig* CameraRig() const override { return rig_; }
    HorseRacing::RacePresentationEvents* Events() const override { return events_.get(); }
    HorseRacing::RaceAudioManager* Audio() const override { return audio_; }
    HorseRacing::CrowdController* Crowd() const override { return crowd_; }
    std::span<const HorseRacing::HorseVisualController> Controllers() const override { return controllers_; }

    const HorseRacing::TrackPath* Path() const { return path_ ? &*path_ : nullptr; }
    const HorseRacing::LanePlan* Lanes() const { return lanes_ ? &*lanes_ : nullptr; }
    const HorseRacing::CurvedTrackInfo* Track() const { return track_ ? &*track_ : nullptr; }
    HorseRacing::HoofDust* Dust() const { return dust_; }

    // The first dog presenter in the loaded scenes, or none.
    static DogRacePresenter* Find();

protected:
    void OnCreate() override;
    void Update() override;

private:
    void BuildDogs(Kit::SceneObject& world);
    void LightTheStand();
    void LightTheSigns();
    void SetUpCamera();
    void ApplyFrame(float dt);

    const HorseRacing::RaceVisualTheme* theme_ = nullptr;
    std::shared_ptr<Kit::Gfx::Material> lampMaterial_;
    float playbackSpeed_ = 1;
    std::vector<HorseRacing::HorseVisualController> controllers_;
    HorseRacing::GestureCameraInput gestures_;
    HorseRacing::RaceCameraRig* rig_ = nullptr;
    std::unique_ptr<HorseRacing::RaceDirector> director_;
    std::optional<HorseRacing::TrackPath> path_;
    std::optional<HorseRacing::LanePlan> lanes_;
    std::optional<HorseRacing::CurvedTrackInfo> track_;
    HorseRacing::CrowdController* crowd_ = nullptr;
    HorseRacing::HoofDust* dust_ = nullptr;
    std::unique_ptr<HorseRacing::RacePresentationEvents> events_;
    HorseRacing::RaceAudioManager* audio_ = nullptr;
    HorseRacing::RaceClock clock_;
};

}  // namespace Games::DogRacing

#pragma once
// The 3D show of the round held by RaceSession: when created it simulates the race, builds the
// venue, one runner per lane, the hoof dust and the camera rig; each frame it advances the race
// clock (or follows the live round's elapsed time) and places the runners along the lane plan.

#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/RaceClock.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/Component.h"

namespace Kit {
class SceneObject;
}

namespace Games::HorseRacing {

class HoofDust;
class HorseVisual;
class RaceCameraRig;
class RaceVisualTheme;

class HorseRacePresenter : public Kit::Component {
public:
    // From the presenter's playback speed to the director's.
    static constexpr float RacePace = 1.7f;

    float PlaybackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(float speed) { playbackSpeed_ = speed < 0.1f ? 0.1f : speed; }
    // None means the built-in look.
    void SetTheme(const RaceVisualTheme* theme) { theme_ = theme; }

    RaceDirector* Director() const { return director_.get(); }
    const TrackPath* Path() const { return path_ ? &*path_ : nullptr; }
    const LanePlan* Lanes() const { return lanes_ ? &*lanes_ : nullptr; }
    const CurvedTrackInfo* Track() const { return track_ ? &*track_ : nullptr; }
    HoofDust* Dust() const { return dust_; }
    RaceCameraRig* CameraRig() const { return rig_; }
    const std::vector<HorseVisualController>& Controllers() const { return controllers_; }
    std::vector<HorseVisual*> Visuals() const;

    // The first presenter in the loaded scenes, or none.
    static HorseRacePresenter* Find();

protected:
    void OnCreate() override;
    void Update() override;

private:
    void BuildRunners(Kit::SceneObject& world);
    void SetUpCamera();
    void ApplyFrame(float dt);
    void HideRiderInJockeyView();

    const RaceVisualTheme* theme_ = nullptr;
    float playbackSpeed_ = 1;
    std::unique_ptr<RaceDirector> director_;
    std::optional<TrackPath> path_;
    std::optional<LanePlan> lanes_;
    std::optional<CurvedTrackInfo> track_;
    std::vector<HorseVisualController> controllers_;
    HoofDust* dust_ = nullptr;
    RaceCameraRig* rig_ = nullptr;
    RaceClock clock_;
    // Per lane, the jockey's and the number badge's renderers, collected on first use.
    std::vector<std::vector<Kit::Component*>> riderParts_;
    bool riderPartsCollected_ = false;
};

}  // namespace Games::HorseRacing

#pragma once
// The 3D show of the round held by RaceSession: when created it simulates the race, builds the
// venue, one runner per lane, the crowd, the hoof dust, the show-event timeline, the race sound
// and the camera rig; each frame it advances the race clock (or follows the live round's elapsed
// time), places the runners along the lane plan and feeds the dust, the crowd, the events, the
// viewer's gestures and the cameras. The sound runs on its own per-frame call after this one.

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

class HorseRacePresenter : public Kit::Component, public IRacePresenter {
public:
    // From the presenter's playback speed to the director's.
    static constexpr float RacePace = 1.7f;

    float PlaybackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(float speed) { playbackSpeed_ = speed < 0.1f ? 0.1f : speed; }
    // None means the built-in look.
    void SetTheme(const RaceVisualTheme* theme) { theme_ = theme; }

    RaceDirector* Director() const override { return director_.get(); }
    RaceCameraRig* CameraRig() const override { return rig_; }
    RacePresentationEvents* Events() const override { return events_.get(); }
    // The race sound; the race screen plays its cues and reads the shared mix through it.
    RaceAudioManager* Audio() const override { return audio_; }
    CrowdController* Crowd() const override { return crowd_; }
    std::span<const HorseVisualController> Controllers() const override { return controllers_; }
    const GestureCameraInput& Gestures() const { return gestures_; }
    const TrackPath* Path() const { return path_ ? &*path_ : nullptr; }
    const LanePlan* Lanes() const { return lanes_ ? &*lanes_ : nullptr; }
    const CurvedTrackInfo* Track() const { return track_ ? &*track_ : nullptr; }
    HoofDust* Dust() const { return dust_; }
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
    CrowdController* crowd_ = nullptr;
    std::unique_ptr<RacePresentationEvents> events_;
    RaceAudioManager* audio_ = nullptr;
    GestureCameraInput gestures_;
    RaceCameraRig* rig_ = nullptr;
    RaceClock clock_;
    // Per lane, the jockey's and the number badge's renderers, collected on first use.
    std::vector<std::vector<Kit::Component*>> riderParts_;
    bool riderPartsCollected_ = false;
};

}  // namespace Games::HorseRacing

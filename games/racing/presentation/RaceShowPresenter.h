#pragma once
// The 3D show of the round held by RaceSession, shared by the horse and dog games: it simulates
// the race, builds the venue, one runner per lane, the crowd, the dust, the show-event timeline,
// the race sound and the camera rig, then each frame advances the race clock (or follows the live
// round's elapsed time), places the runners along the lane plan and feeds the dust, the crowd, the
// events, the viewer's gestures and the cameras. Each game brings its recipe: its simulator,
// track, venue, runners, sound and cameras.
//
// The build is a list of steps. Made at once, the show is whole when the component is created;
// staged (under a loading cover), one step or a few run each frame and Ready() says when the last
// one ran. Either way the same steps run in the same order, so the show is the same.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/RaceClock.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceSeed.h"
#include "games/racing/presentation/GestureCameraInput.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/IRacePresenter.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/presentation/RacePresentationEvents.h"
#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/VenueSteps.h"
#include "kit/core/Component.h"

namespace Kit {
class SceneObject;
}

namespace Games::HorseRacing {

class HoofDust;
class HorseVisual;
class HorseVisualFactory;
class RaceAudioProfile;
class RaceCameraContext;

// What one game's show is made of.
struct RaceShowRecipe {
    // The round's result; none when the held round is not this game's (nothing is shown).
    std::function<std::shared_ptr<const HorseRaceResult>(const RaceConfiguration&, RaceSeed)> simulate;
    std::function<TrackPath(const RaceConfiguration&, const HorseRaceResult&)> path;
    LanePlan::Style lanes;
    const char* sky = "SkyDay";
    std::function<VenueSteps(const TrackPath&, const RaceVisualTheme*, Kit::Transform& world)> venue;
    // Optional touches after the venue and after the crowd.
    std::function<void(const RaceVisualTheme*)> venueBuilt, crowdBuilt;
    std::function<HorseVisualFactory&(Kit::SceneObject& presenter, const TrackPath&)> runners;
    const char* runnersName = "Horses";
    const RaceAudioProfile* audio = nullptr;  // none: horses
    // Sets the rig up for the field; none: the rig's own modes.
    std::function<RaceCameraContext&(RaceCameraRig&, const TrackPath&, int32_t count)> cameras;
    // From the presenter's playback speed to the director's.
    double pace = 1;
    // Whether the followed runner's rider is hidden in the rider's own view.
    bool hidesRider = false;
};

class RaceShowPresenter : public Kit::Component, public IRacePresenter {
public:
    explicit RaceShowPresenter(RaceShowRecipe recipe) : recipe_(std::move(recipe)) {}

    float PlaybackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(float speed) { playbackSpeed_ = speed < 0.1f ? 0.1f : speed; }
    // Set before the component is created; none means the built-in look.
    void SetTheme(const RaceVisualTheme* theme) { theme_ = theme; }
    const RaceVisualTheme* Theme() const { return theme_; }
    // Set before the component is created: the build runs over frames instead of at once.
    void SetStaged(bool staged) { staged_ = staged; }

    RaceDirector* Director() const override { return director_.get(); }
    RaceCameraRig* CameraRig() const override { return rig_; }
    RacePresentationEvents* Events() const override { return events_.get(); }
    RaceAudioManager* Audio() const override { return audio_; }
    CrowdController* Crowd() const override { return crowd_; }
    std::span<const HorseVisualController> Controllers() const override { return controllers_; }
    bool Ready() const override { return ready_; }
    float BuildProgress() const override;
    void SetHeld(bool held) override { held_ = held; }

    const GestureCameraInput& Gestures() const { return gestures_; }
    const TrackPath* Path() const { return path_ ? &*path_ : nullptr; }
    const LanePlan* Lanes() const { return lanes_ ? &*lanes_ : nullptr; }
    const CurvedTrackInfo* Track() const { return track_ ? &*track_ : nullptr; }
    HoofDust* Dust() const { return dust_; }
    std::vector<HorseVisual*> Visuals() const;

protected:
    // A game's own settings change its recipe before the component is created.
    RaceShowRecipe& Recipe() { return recipe_; }
    void OnCreate() override;
    void Update() override;

private:
    void RunNextStep();
    void Simulate(const RaceConfiguration& configuration);
    void Plan(Kit::SceneObject& world);
    void BuildRunner(size_t lane, Kit::SceneObject& world);
    void SetUpCamera();
    void Finish();
    void ApplyFrame(float dt);
    void HideRiderInRiderView();
    Kit::Routine BuildOverFrames();

    RaceShowRecipe recipe_;
    const RaceVisualTheme* theme_ = nullptr;
    float playbackSpeed_ = 1;
    bool staged_ = false;
    bool ready_ = false;
    bool held_ = false;
    std::vector<std::function<void()>> steps_;
    size_t stepsDone_ = 0;
    std::unique_ptr<RaceDirector> director_;
    std::optional<TrackPath> path_;
    std::optional<LanePlan> lanes_;
    std::optional<CurvedTrackInfo> track_;
    HorseVisualFactory* factory_ = nullptr;
    Kit::SceneObject* runners_ = nullptr;
    std::vector<HorseVisualController> controllers_;
    HoofDust* dust_ = nullptr;
    CrowdController* crowd_ = nullptr;
    std::unique_ptr<RacePresentationEvents> events_;
    RaceAudioManager* audio_ = nullptr;
    GestureCameraInput gestures_;
    RaceCameraRig* rig_ = nullptr;
    RaceClock clock_;
    // Per lane, the rider's and the number badge's renderers, collected on first use.
    std::vector<std::vector<Kit::Component*>> riderParts_;
    bool riderPartsCollected_ = false;
};

}  // namespace Games::HorseRacing

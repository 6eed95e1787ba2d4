/*
 * Draws a runner over a coloured glow, as a photo when one exists for its number and otherwise as
 * tinted animation frames. The constructor makes that choice once. SetGalloping then switches a
 * style class for a photo, or runs and pauses a schedule that steps through the frames.
 */
#include "games/racing/screens/RunnerArt.h"

#include <string>

#include "games/racing/screens/RunnerFrames.h"
#include "kit/core/Resources.h"
#include "platform/ui/GameArt.h"

namespace Games::HorseRacing {

using Kit::UI::ColorF;
using Korvessa::UI::GameArt;

namespace {

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

std::shared_ptr<Kit::Gfx::Texture> Photo(bool dog, int32_t number) {
    if (number <= 0) return nullptr;
    const std::string path = std::string("UI/Runners/") + (dog ? "dog_" : "horse_") + std::to_string(number);
    if (!Kit::Resources::Exists(path)) return nullptr;
    return Kit::Gfx::Texture::Load(path);
}

}  // namespace

Kit::Color RunnerArt::Lighten(Kit::Color c, float amount) {
    return Kit::Color(c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount,
                      c.a + (1 - c.a) * amount);
}

RunnerArt::RunnerArt(Kit::Color colour, bool dog, int32_t number) {
    AddClass("hr-art");
    SetPickingMode(Kit::UI::PickingMode::Ignore);
    // Added before the runner so that it is drawn behind it.
    glow_ = AddNew<Kit::UI::Element>();
    runner_ = AddNew<Kit::UI::Element>();
    glow_->SetPickingMode(Kit::UI::PickingMode::Ignore);
    runner_->SetPickingMode(Kit::UI::PickingMode::Ignore);
    glow_->AddClass("hr-art__glow");
    runner_->AddClass("hr-art__runner");
    glow_->Style().backgroundImage = Kit::UI::BackgroundImage{GameArt::Glow(), std::nullopt, {}};

    if (auto photo = Photo(dog, number)) {
        AddClass("hr-art--photo");
        glow_->Style().backgroundTint = ToUi(Kit::Color(colour.r, colour.g, colour.b, 0.45f));
        runner_->Style().backgroundImage = Kit::UI::BackgroundImage{std::move(photo), std::nullopt, {}};
        return;
    }
    frames_ = dog ? &RunnerFrames::Dog() : &RunnerFrames::Horse();
    glow_->Style().backgroundTint = ToUi(Kit::Color(colour.r, colour.g, colour.b, 0.55f));
    runner_->Style().backgroundTint = ToUi(Lighten(colour, 0.35f));
    ShowFrame(RestFrame);
}

void RunnerArt::ShowFrame(int index) {
    if (!frames_ || frames_->empty()) return;
    const int count = static_cast<int>(frames_->size());
    // Wraps in both directions: with 8 frames, index 8 gives 0 and -1 gives 7.
    frame_ = (count + index % count) % count;
    runner_->Style().backgroundImage =
        Kit::UI::BackgroundImage{(*frames_)[static_cast<size_t>(frame_)], std::nullopt, {}};
}

void RunnerArt::SetGalloping(bool on) {
    galloping_ = on;
    if (IsPhoto()) {
        EnableClass("hr-art--on", on);
        return;
    }
    if (on) {
        // An existing schedule is resumed, since a second one would advance the frames twice as
        // often.
        if (gallop_)
            gallop_.Resume();
        else
            gallop_ = Schedule([this] { ShowFrame(frame_ + 1); }).StartingIn(0).Every(FrameMs);
        return;
    }
    if (gallop_) gallop_.Pause();
    // Pausing alone would leave the runner frozen in mid-stride.
    ShowFrame(RestFrame);
}

}  // namespace Games::HorseRacing

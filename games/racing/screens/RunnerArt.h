#pragma once
// RunnerArt: a runner's picture on a soft glow in its colour, for the lobbies' runner cards and
// bet badge. With a runner number and a packaged photo ("UI/Runners/horse_3") it shows the photo
// and only toggles "hr-art--on" (the style sheet animates it); otherwise it steps through the
// gallop (or dog run) frames every 85 ms while galloping and rests on frame 2.

#include <memory>
#include <string_view>
#include <vector>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"

namespace Games::HorseRacing {

class RunnerArt final : public Kit::UI::Element {
public:
    static constexpr int RestFrame = 2;
    static constexpr int64_t FrameMs = 85;

    RunnerArt(Kit::Color colour, bool dog, int32_t number);
    std::string_view TypeName() const override { return "RunnerArt"; }

    void SetGalloping(bool on);
    // Shows frame ((count + index mod count) mod count); nothing without frames.
    void ShowFrame(int index);

    bool IsPhoto() const { return frames_ == nullptr; }
    int Frame() const { return frame_; }
    bool IsGalloping() const { return galloping_; }
    Kit::UI::Element* Runner() const { return runner_; }

    // The runner colour lightened towards white: c + (1 - c) × amount per channel, alpha too.
    static Kit::Color Lighten(Kit::Color c, float amount);

private:
    Kit::UI::Element* glow_ = nullptr;
    Kit::UI::Element* runner_ = nullptr;
    const std::vector<std::shared_ptr<Kit::Gfx::Texture>>* frames_ = nullptr;
    Kit::UI::ScheduledItem gallop_;
    int frame_ = 0;
    bool galloping_ = false;
};

}  // namespace Games::HorseRacing

#pragma once
// BootScreen: the first scene's screen. It reveals the operator's brand over a progress bar and a
// row of running horses while it warms the packaged records and the code-drawn art, and (with a
// server) picks the server, loads the configuration and art and resumes the stored session. It
// then opens "Language", "Home" or "Login". It also starts the installed-version check.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/core/Event.h"
#include "kit/core/Routine.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/ui/ScreenController.h"

namespace Kit::Gfx {
class Texture;
}

namespace Korvessa::UI {

class BootScreen : public ScreenController {
public:
    struct Step {
        const char* status;
        std::optional<const char*> path;  // none: the code-drawn art step
    };
    // The six load steps, in order.
    static const std::vector<Step>& Steps();
    // Every asset the boot loaded that exists, kept referenced for the rest of the run.
    static const std::vector<std::any>& Kept();

    static constexpr double BrandHoldSeconds = 2.4;   // the brand shows this long at least
    static constexpr double ServerWaitSeconds = 6;    // after the load steps, at most
    static constexpr double RevealWaitSeconds = 4;    // the brand is revealed by then at the latest
    static constexpr double WelcomeSeconds = 0.45;    // "Welcome to the club" before the leave
    static constexpr double LeaveSeconds = 0.4;       // the leave transition
    static constexpr float ProgressPerSecond = 0.6f;  // the shown progress follows at most this fast

    // The shortest time the screen stays, from binding (3.2 s unless the scene sets another).
    float MinimumSeconds() const { return minimumSeconds_; }
    void SetMinimumSeconds(float seconds) { minimumSeconds_ = seconds; }

    void ShowBrand();
    void ShowLogo();
    void SetStatus(const std::string& text, const std::string& kicker);

    // What the screen has reached, for tests and the log.
    float Progress() const { return progress_; }
    float ShownProgress() const { return shown_; }
    double RevealedAt() const { return revealedAt_; }
    // "87%": the shown progress in whole per cent, halves to even.
    static std::string PercentText(float shown);
    // Shown over the first screen when the device's store was damaged and kept aside; the screen
    // waits for the player's OK before it moves on.
    static constexpr const char* StoreNoticeTitle = "DEVICE DATA";
    static constexpr const char* StoreNotice =
        "The data saved on this device could not be read. It was kept aside, and everything that "
        "could still be read was carried over.";

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;

private:
    struct RunnerEntry {
        Kit::Weak<Kit::UI::Element> element;
        float speed = 0, phase = 0, bob = 0;
        bool far = false;
    };
    void BuildRunners();
    void ShowStoreNotice();
    void BeginServerWork();
    void Tick();
    Kit::Routine LoadSequence();
    Kit::Routine Entrance();
    static void Keep(std::any asset);

    float minimumSeconds_ = 3.2f;
    Kit::UI::Label* status_ = nullptr;
    Kit::UI::Label* kicker_ = nullptr;
    Kit::UI::Label* percent_ = nullptr;
    Kit::UI::Element* fill_ = nullptr;
    Kit::UI::Element* shine_ = nullptr;
    Kit::UI::Element* halo_ = nullptr;
    Kit::UI::Element* runnerRow_ = nullptr;
    Kit::UI::ScheduledItem tick_;
    Kit::RoutineHandle loading_, entrance_;
    std::vector<RunnerEntry> running_;
    Kit::Weak<Kit::UI::Element> storeNotice_;
    std::vector<std::shared_ptr<Kit::Gfx::Texture>> gallop_;
    float progress_ = 0, shown_ = 0;
    double startTime_ = 0, revealedAt_ = -1;
    bool configDone_ = false, artDone_ = false, resumeDone_ = false, resumed_ = false;
    Kit::Subscription brandSub_;
};

}  // namespace Korvessa::UI

/*
 * Runs the opening screen: it loads assets, contacts the server, animates the progress bar and
 * then moves on to the language, login or home screen. Binding starts two routines and a repeating
 * tick that work together through shared fields. LoadSequence sets the progress target, Tick moves
 * the visible bar towards it, and Entrance reveals the brand and records when. Server callbacks
 * only raise flags, which the routines poll with a time limit. LoadSequence leaves once the bar,
 * the minimum time, the brand reveal and any store notice are all done.
 */
#include "platform/ui/BootScreen.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Resources.h"
#include "kit/core/Time.h"
#include "kit/device/AppInfo.h"
#include "kit/gfx/Texture.h"
#include "kit/store/Preferences.h"
#include "kit/text/Utf8.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerPicker.h"
#include "platform/ui/AppUpdate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GameArt.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using namespace Korvessa::Services;
using Korvessa::Core::Loc;

namespace {

double Now() { return Kit::Time::RealTimeSinceStartup(); }

std::vector<std::any>& KeptList() {
    static std::vector<std::any> kept;  // never cleared: what it holds stays loaded for the run
    return kept;
}

void SetPicture(Element* e, std::shared_ptr<Kit::Gfx::Texture> texture) {
    if (!e) return;
    BackgroundImage image;
    image.texture = std::move(texture);
    e->Style().backgroundImage = image;
}

// v wrapped into 0..period (the remainder after whole periods, clamped).
float Wrap(float v, float period) { return std::clamp(v - std::floor(v / period) * period, 0.0f, period); }

constexpr const char* kPictures[] = {"UI/login_horse", "UI/banner_horse", "UI/card_horse", "UI/card_dog"};

}  // namespace

// The entry without a path stands for the art drawn in code. It must stay last, because
// LoadSequence sets the progress to 1 after it.
const std::vector<BootScreen::Step>& BootScreen::Steps() {
    static const std::vector<Step> steps{{"Loading the track...", "EnvironmentTextures"},
                                         {"Loading the horses...", "HorseModel/HorseModelSet"},
                                         {"Loading the horses...", "HorseModel/JockeyModelSet"},
                                         {"Loading the dogs...", "DogModel/DogModelSet"},
                                         {"Loading the stadium...", "Crowd/BakedCrowd"},
                                         {"Loading the stadium...", std::nullopt}};
    return steps;
}

const std::vector<std::any>& BootScreen::Kept() { return KeptList(); }

void BootScreen::Keep(std::any asset) { KeptList().push_back(std::move(asset)); }

std::string BootScreen::PercentText(float shown) {
    // Under the default rounding mode an exact half goes to the even number, so 0.125 shows as
    // "12%" and 0.375 as "38%".
    return std::to_string(static_cast<int>(std::nearbyint(shown * 100.0f))) + "%";
}

// ---- brand --------------------------------------------------------------------------------------

void BootScreen::ShowBrand() {
    if (!Root()) return;
    const std::string name = Kit::Text::ToUpperInvariant(Brand::DisplayName());
    if (auto* version = Require<Label>("version"))
        version->SetText("VERSION " + Kit::Device::AppInfo::Version() + "   |   (c) " + name);
    if (auto* title = Require<Label>("title")) title->SetText(name);
    ShowLogo();
}

void BootScreen::ShowLogo() {
    if (!Root()) return;
    auto logo = Brand::Logo();
    // Without a brand logo the picture already in the element stays, which is the gallop frame
    // that OnBind put there.
    if (!logo) return;
    if (auto* image = Require<Element>("logo-image")) {
        SetPicture(image, logo);
        image->AddClass("sp-logo__icon--custom");
    }
}

void BootScreen::SetStatus(const std::string& text, const std::string& kicker) {
    if (status_) status_->SetText(Loc::T(text));
    if (kicker_) kicker_->SetText(Loc::T(kicker));
}

// ---- binding ------------------------------------------------------------------------------------

void BootScreen::OnBind(Element* root) {
    ShowBrand();
    Kit::Weak<BootScreen> self(this);
    // The brand can change while the screen is up, for instance when its data arrives late, so the
    // texts and logo are filled in again on each change.
    brandSub_ = Brand::Changed().Subscribe([self] {
        if (BootScreen* s = self.Get()) s->ShowBrand();
    });
    AppUpdate::Check(root);

    status_ = Require<Label>("status");
    kicker_ = Require<Label>("status-kicker");
    percent_ = Require<Label>("percent");
    fill_ = Require<Element>("loader-fill");
    shine_ = Require<Element>("loader-shine");
    halo_ = Require<Element>("halo");
    runnerRow_ = Require<Element>("runners");
    if (status_) status_->SetText(Loc::T(Steps().front().status));
    startTime_ = Now();
    progress_ = shown_ = 0;
    revealedAt_ = -1;
    // These must be cleared before BeginServerWork, which without a server raises three of them at
    // once.
    configDone_ = artDone_ = resumeDone_ = resumed_ = false;

    // The results are dropped; the two calls have to come before the check below, which counts on
    // the store being open.
    PlatformServices::Auth();
    PlatformServices::Wallet();
    // The store is open by now: a damaged one was kept aside, and the player hears of it first.
    if (Kit::Store::Preferences::SetAside()) ShowStoreNotice();
    gallop_ = Frames::Gallop();
    // Frame 2 is the first choice, and the remainder keeps the index valid for shorter sets: with
    // two frames it picks frame 0. ShowLogo comes next so that a brand logo replaces it.
    if (!gallop_.empty()) SetPicture(Require<Element>("logo-image"), gallop_[2 % gallop_.size()]);
    ShowLogo();
    BuildRunners();
    // Hidden here and revealed by Entrance, once the brand is known or its wait has run out.
    for (const char* name : {"logo", "title", "tagline"})
        if (auto* e = Require<Element>(name)) e->AddClass("sp-hidden");
    BeginServerWork();
    tick_ = root->Schedule([self] {
                    if (BootScreen* s = self.Get()) s->Tick();
                })
                .Every(16);
    // Both routines have to run: LoadSequence does not leave until Entrance has set revealedAt_.
    loading_ = StartRoutine(LoadSequence());
    entrance_ = StartRoutine(Entrance());
}

void BootScreen::OnUnbind() {
    brandSub_.Reset();
    if (tick_) tick_.Pause();
    // The routines and the tick are stopped before the element pointers are cleared, so no step of
    // theirs runs on a screen that is half taken down.
    StopRoutine(loading_);
    StopRoutine(entrance_);
    running_.clear();
    status_ = kicker_ = percent_ = nullptr;
    fill_ = shine_ = halo_ = runnerRow_ = nullptr;
}

void BootScreen::BuildRunners() {
    running_.clear();
    if (!runnerRow_) return;
    runnerRow_->Clear();
    for (int i = 0; i < 7; ++i) {
        auto* runner = runnerRow_->AddNew<Element>();
        runner->SetPickingMode(PickingMode::Ignore);
        runner->AddClass("sp-runner");
        const bool far = i % 2 == 1;
        runner->EnableClass("sp-runner--far", far);
        runner->Style().bottom = far ? 34.0f : 0.0f;
        // Speeds repeat in threes and phases are spread evenly, so the runners neither bunch up
        // nor keep pace. Runner 4 gets speed 0.06, phase 0.57 and bob 6.8, and as an even one it
        // runs in the near row.
        running_.push_back({runner, 0.05f + 0.01f * static_cast<float>(i % 3), static_cast<float>(i) / 7.0f,
                            1.7f * static_cast<float>(i), far});
    }
}

// The server is picked first because the other requests depend on it. After that the configuration
// and the session resume run side by side, and the art waits for the configuration. Each callback
// checks the weak pointer, since the screen may be gone by then.
void BootScreen::BeginServerWork() {
    if (!Backend::Enabled()) {
        configDone_ = artDone_ = resumeDone_ = true;
        return;
    }
    Kit::Weak<BootScreen> self(this);
    ServerPicker::Pick([self] {
        if (!self) return;
        RemoteConfig::Refresh([self](bool) {
            if (!self) return;
            self->configDone_ = true;
            RemoteArt::Preload([self] {
                if (self) self->artDone_ = true;
            });
        });
        auto* server = dynamic_cast<ServerAuthService*>(&PlatformServices::Auth());
        // Resuming needs a stored token. Without one the flag is raised directly, or LoadSequence
        // would wait out its full time limit.
        if (server && !Backend::Token().empty()) {
            server->Resume([self](bool ok, std::optional<std::string>) {
                if (!self) return;
                self->resumed_ = ok;
                self->resumeDone_ = true;
            });
        } else {
            self->resumeDone_ = true;
        }
    });
}

void BootScreen::ShowStoreNotice() {
    Element* host = ScreenElement() ? ScreenElement() : Root();
    Element* overlay = nullptr;
    Element* body = Dialogs::Open(host, StoreNoticeTitle, overlay, std::string("OK"));
    if (!body) return;
    Label* text = body->AddNew<Label>(Loc::T(StoreNotice));
    text->SetName("store-notice");
    text->AddClass("dlg__note");
    // LoadSequence does not leave the screen while this is set, so the player has time to read the
    // notice.
    storeNotice_ = overlay;
}

// ---- the load sequence and the entrance ---------------------------------------------------------

Kit::Routine BootScreen::LoadSequence() {
    const auto& steps = Steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        SetStatus(steps[i].status, "LOADING");
        // Each step owns an equal share of the bar: with six steps the second runs from 1/6 to
        // 2/6.
        const float base = static_cast<float>(i) / static_cast<float>(steps.size());
        const float done = static_cast<float>(i + 1) / static_cast<float>(steps.size());
        if (steps[i].path) {
            auto load = Kit::Resources::LoadBytesAsync(*steps[i].path);
            progress_ = base;
            while (!load.Done()) co_await Kit::NextFrame();
            // An asset that fails to load is skipped and the progress still moves on, so a missing
            // file does not hold up the start.
            if (const auto& bytes = load.Value()) Keep(std::make_shared<const Kit::Resources::Bytes>(*bytes));
            progress_ = done;
            co_await Kit::NextFrame();
            continue;
        }
        // The code-drawn art, one group a frame so the animation keeps running.
        GameArt::HallBackground();
        GameArt::Glow();
        GameArt::Streak();
        GameArt::Scrim();
        for (const std::string& name : GameArt::IconNames()) GameArt::Icon(name);
        co_await Kit::NextFrame();
        // Each background gets a frame of its own, because drawing them all in one go would halt
        // the animation.
        for (const char* variant : {"home", "lobby", "night", "results", "login"}) {
            GameArt::Background(variant);
            co_await Kit::NextFrame();
        }
        GameArt::HeroRacing();
        co_await Kit::NextFrame();
        GameArt::HeroNight();
        co_await Kit::NextFrame();
        GameArt::TileSoon(0);
        GameArt::TileSoon(1);
        GameArt::Vignette();
        co_await Kit::NextFrame();
        for (const char* path : kPictures) {
            auto load = Kit::Resources::LoadImageAsync(path);
            while (!load.Done()) co_await Kit::NextFrame();
            if (const auto& image = load.Value()) Keep(Kit::Gfx::Texture::FromImage(*image));
        }
        progress_ = 1;
        co_await Kit::NextFrame();
    }

    if (Backend::Enabled()) {
        SetStatus("Connecting to the server...", "LOADING");
        const double from = Now();
        // The limit keeps a slow or silent server from holding the player here; when it runs out,
        // the screen goes on with what has arrived.
        while ((!configDone_ || !artDone_ || !resumeDone_ || Brand::LogoPending()) &&
               Now() - from < ServerWaitSeconds)
            co_await Kit::NextFrame();
    }
    // Whatever is still out is abandoned for this screen: a late resume does not count.
    const bool resumed = resumed_ && resumeDone_;

    // Waits for the visible bar and not just the loading, for the minimum time on screen, and for
    // the brand to have been shown long enough. A negative revealedAt_ means that it has not been
    // revealed yet.
    while (shown_ < 0.999f || Now() - startTime_ < minimumSeconds_ || revealedAt_ < 0 ||
           Now() - revealedAt_ < BrandHoldSeconds)
        co_await Kit::NextFrame();
    while (storeNotice_) co_await Kit::NextFrame();
    SetStatus("Welcome to the club", "READY");
    co_await Kit::WaitRealSeconds(WelcomeSeconds);
    if (Element* screen = ScreenElement()) screen->AddClass("sp-leave");
    co_await Kit::WaitRealSeconds(LeaveSeconds);

    // The language choice comes first, even for a resumed session. Home needs both a resume that
    // finished in time and an account that is signed in; all else goes to login.
    if (!Loc::HasChosen()) {
        SceneFlow::GoToLanguage();
    } else if (resumed && PlatformServices::Auth().IsSignedIn()) {
        Backend::NotifySignedIn();
        RoundNotices::Fetch();
        SceneFlow::GoToHome();
    } else {
        SceneFlow::GoToLogin();
    }
}

Kit::Routine BootScreen::Entrance() {
    const double from = Now();
    // Waits a limited time for the configuration and logo, so that the brand seldom changes in
    // full view of the player.
    while (Now() - from < RevealWaitSeconds && (!configDone_ || Brand::LogoPending()))
        co_await Kit::NextFrame();
    // Set before the root is checked, so that LoadSequence is released even if there is nothing to
    // reveal.
    revealedAt_ = Now();
    if (!Root()) co_return;
    ShowBrand();
    // The rising delays bring in the logo first, then the title and then the tagline.
    const std::pair<const char*, int64_t> reveals[] = {{"logo", 120}, {"title", 520}, {"tagline", 900}};
    for (const auto& [name, delay] : reveals)
        if (Element* e = Require<Element>(name)) {
            Kit::Weak<Element> target(e);
            e->Schedule([target] {
                 if (Element* t = target.Get()) t->RemoveClass("sp-hidden");
             }).StartingIn(delay);
        }
}

// ---- animation ----------------------------------------------------------------------------------

void BootScreen::Tick() {
    const float t = static_cast<float>(Now());
    if (halo_) {
        halo_->Style().rotate = t * 24.0f;
        // The halo swells and shrinks between 0.96 and 1.04 of its size.
        const float s = 1 + 0.04f * std::sin(2.2f * t);
        halo_->Style().scale = ScaleXY{s, s};
    }
    for (RunnerEntry& r : running_) {
        Element* e = r.element.Get();
        if (!e) continue;
        // The position runs from 0 to 1.25 and is shifted by 0.18, so a runner goes from -18% to
        // 107% of the width and jumps back while beyond the edge.
        const float at = Wrap(t * r.speed + r.phase, 1.25f);
        e->Style().left = Length::Percent((at - 0.18f) * 100.0f);
        // The absolute sine makes a row of hops. Negative values move up, by at most 16 for near
        // runners and 10 for far ones.
        const float lift = std::abs(std::sin(6 * t + r.bob)) * (r.far ? -10.0f : -16.0f);
        e->Style().translate = Translate{Length(0.0f), Length(lift)};
        if (!gallop_.empty()) {
            // Nine frames pass each second, and the runner's bob shifts its starting frame so that
            // they do not gallop in step.
            const auto frame = static_cast<int64_t>(std::floor(9 * t + r.bob));
            const auto count = static_cast<int64_t>(gallop_.size());
            SetPicture(e, gallop_[static_cast<size_t>(((frame % count) + count) % count)]);
        }
    }
    const float step = ProgressPerSecond * Kit::Time::UnscaledDeltaTime();
    // Moves at a fixed speed and lands exactly on the target once it is within one step. Without
    // that landing the bar would swing around the target and might not settle at full, which
    // LoadSequence waits for.
    shown_ = std::abs(progress_ - shown_) <= step ? progress_ : shown_ + (progress_ > shown_ ? step : -step);
    if (fill_) fill_->Style().width = Length::Percent(shown_ * 100.0f);
    if (percent_) {
        const std::string text = PercentText(shown_);
        // The label is touched only when the rounded number changes, not on every tick.
        if (percent_->Text() != text) percent_->SetText(text);
    }
    // The shine travels from -20% to 120% of the bar, one pass taking 1.4 / 0.5 = 2.8 seconds.
    if (shine_) shine_->Style().left = Length::Percent(Wrap(0.5f * t, 1.4f) * 100.0f - 20.0f);
}

}  // namespace Korvessa::UI

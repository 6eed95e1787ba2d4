/*
 * Runs the fruit machine's screen from binding to leaving. OnBind creates the session, audio,
 * effects and, with a server, the poll; the cabinet view is built later, once the stage has a
 * size. Presses on the view pass CanBet or a similar test and change the session, whose events
 * lead back to Render, which redraws from session, wallet and server state. phase_ and the
 * session's state must both be idle before bets are taken. Update moves everything timed, and
 * OnUnbind takes the parts down in a fixed order because their callbacks point back here.
 */
#include "games/fruitmachine/screen/FruitMachineScreen.h"

#include <algorithm>
#include <cmath>

#include "games/fruitmachine/cabinet/FruitFx.h"
#include "games/fruitmachine/rules/FruitHistory.h"
#include "kit/core/App.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/math/Checked.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Events.h"
#include "platform/services/Backend.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"
#include "platform/ui/Pickers.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::RemoteConfig;
using Korvessa::Services::SceneFlow;

namespace {

std::optional<std::string> CurrentAccount() {
    const auto* profile = PlatformServices::Auth().Current();
    return profile ? std::optional<std::string>(profile->Id()) : std::nullopt;
}

// Held inside a function so that it exists at first use, whatever order statics are set up in.
// Empty until SetRandomSource fills it.
FruitMachineSession::RandomFn& RandomSource() {
    static FruitMachineSession::RandomFn random;
    return random;
}

}  // namespace

// OnBind hands the source to the session it creates, so it has to be set before the screen opens.
void FruitMachineScreen::SetRandomSource(FruitMachineSession::RandomFn random) {
    RandomSource() = std::move(random);
}

void FruitMachineScreen::Reset() { RandomSource() = nullptr; }

KIT_STATIC_RESET(FruitMachineScreen::Reset);

// The number in a server round's id: "live-42" gives 42. No round, an id without that prefix or an
// unreadable number gives -1.
int64_t FruitMachineScreen::LiveId(const std::optional<FruitRound>& round) {
    if (!round || !round->id.starts_with("live-")) return -1;
    return Korvessa::Services::ParseLong(round->id.substr(5)).value_or(-1);
}

// Where dialogs and the effects layer go: the whole screen's element if there is one, else this
// document's root.
Kit::UI::Element* FruitMachineScreen::Host() const { return ScreenElement() ? ScreenElement() : Root(); }

// Silent when there is no audio, as after OnUnbind, so callers need no test.
void FruitMachineScreen::Sound(FruitSound sound, float volume, float pitch) {
    if (audio_) audio_->Play(sound, volume, pitch);
}

// ---- binding -------------------------------------------------------------------------------------

void FruitMachineScreen::OnBind(Kit::UI::Element* root) {
    // Leaves before anything is created. session_ is then null, which is why the other methods
    // test it.
    if (!PlatformServices::Auth().IsSignedIn()) {
        SceneFlow::GoToLogin();
        return;
    }
    // Works on its own copy. A missing theme is logged and replaced by an empty one, so the game
    // still runs without pictures.
    if (const auto& theme = FruitMachineTheme::Current())
        theme_ = *theme;
    else {
        Kit::Log::Error("FruitMachineScreen: no theme assigned; the cabinet has no pictures.");
        theme_ = FruitMachineTheme{};
    }

    header_ = Require<Korvessa::UI::ScreenHeader>("header");
    if (header_) {
        backClicked_ = header_->BackClicked.Subscribe([this] { OnBack(); });
        header_->SetShowPoints(false);
    }
    stage_ = Require<Kit::UI::Element>("stage");
    // A second, weak hold on the stage: at teardown the tree may be gone before OnUnbind, and
    // stage_ alone could not tell.
    stageAlive_ = stage_;
    if (Kit::UI::Element* backdrop =
            Kit::UI::Query::First(*root, [](Kit::UI::Element& e) { return e.Name() == "backdrop"; })) {
        if (theme_.cabinetBackground) {
            Kit::UI::BackgroundImage picture;
            picture.texture = theme_.cabinetBackground;
            backdrop->Style().backgroundImage = picture;
        }
        // The operator's colour wins over the theme's picture. The picture has to be taken off, or
        // it would cover the colour.
        if (const auto colour = Kit::HtmlColor::Parse(RemoteConfig::FruitBackground())) {
            backdrop->Style().backgroundImage = Kit::UI::BackgroundImage{};
            backdrop->Style().backgroundColor = *colour;
        }
    }
    // The cabinet is not built here, because the stage has no size yet. Its geometry event leads
    // to Relayout, which builds it.
    if (stage_)
        stageGeometry_ = stage_->RegisterCallback<Kit::UI::GeometryChangedEvent>(
            [this](Kit::UI::GeometryChangedEvent&) { Relayout(false); });

    auto fx = std::make_unique<FruitFx>(FruitFxSettings::FromServer(), settings.performanceMode);
    // The element tree owns the layer; fx_ only points to it, and so must be cleared on unbinding.
    fx_ = fx.get();
    Host()->Add(std::move(fx));
    fx_->BringToFront();
    fxChanged_ = RemoteConfig::Changed().Subscribe([this] {
        if (fx_) fx_->Apply(FruitFxSettings::FromServer());
    });

    // The server's stakes are used only when its settings know this game; otherwise the built-in
    // chips apply.
    const std::vector<int64_t> chips = Backend::Enabled() && RemoteConfig::Knows(GameId)
                                           ? RemoteConfig::StakesFor(GameId)
                                           : FruitMachineSession::DefaultChips();
    session_ = std::make_unique<FruitMachineSession>(FruitRuleset::ReferenceDemo(),
                                                     PlatformServices::Wallet(), PlatformServices::Store(),
                                                     CurrentAccount, RandomSource(), chips);
    // Session, balance and settings all end in the same Render, which reads everything afresh, so
    // it does not matter which of them changed or in what order.
    sessionChanged_ = session_->Changed().Subscribe([this] { Render(); });
    sessionSettled_ = session_->Settled().Subscribe([this](const FruitRound&) { RenderRecords(); });
    balanceHandler_ = PlatformServices::Wallet().BalanceChanged().Subscribe([this](int64_t) { Render(); });
    configChanged_ = RemoteConfig::Changed().Subscribe([this] { Render(); });
    // Update also stops while the machine is paused. The server's rounds go on meanwhile, and
    // UpdateLive measures on return how late a show is.
    pauseChanged_ = Kit::App::PauseChanged().Subscribe([this](bool paused) {
        if (!session_) return;
        if (paused)
            session_->Machine().Pause();
        else
            session_->Machine().Resume();
    });

    audio_ = &Owner().FindOrAddComponent<FruitMachineAudio>();
    audioAlive_ = audio_;
    audio_->EffectsVolume = settings.effectsVolume;
    audio_->HumVolume = settings.humVolume;
    audio_->Levels = settings.sound;
    audio_->ApplyVolume();
    AddHeaderButtons();

    // Clamped to 0 to 23 before the cast, so a damaged value such as 99 becomes 23 and a huge one
    // is not cut to some other number first.
    lastStop_ =
        static_cast<int32_t>(std::clamp<int64_t>(PlatformServices::Store().GetLong(LastStopKey, 0), 0, 23));
    phase_ = Phase::Idle;

    liveMode_ = Backend::Enabled();
    if (!liveMode_) return;
    // Before the poll starts, so the wallet's mode is set by the time an answer applies a balance.
    EnterChips();
    livePoll_ = &Korvessa::Services::LivePoller::Start(
        Owner(), "/api/live/fruit-machine", 1.0f,
        [weak = Kit::Weak<FruitMachineScreen>(this)](const Korvessa::Services::BackendResult& result) {
            if (auto* self = weak.Get()) self->OnLive(result);
        });
}

// The order matters: the round is finished while view and subscriptions still work, then the
// sources of new events stop, and only then do view and session go. It must also cope with a
// binding that ended early at the sign-in test, hence the null checks.
void FruitMachineScreen::OnUnbind() {
    fxChanged_.Reset();
    // Done while sessionSettled_ is still subscribed, so a round settled here still reaches its
    // listeners.
    if (session_) session_->FinishNow();
    if (livePoll_) livePoll_->Destroy();
    livePoll_ = nullptr;
    // With the poll gone, no live answer can apply a balance after the chips mode is switched off.
    LeaveChips();
    balanceHandler_.Reset();
    configChanged_.Reset();
    backClicked_.Reset();
    pauseChanged_.Reset();
    sessionChanged_.Reset();
    sessionSettled_.Reset();
    viewEvents_.clear();
    // The tree may already be gone when the scene is being torn down.
    if (Kit::UI::Element* stage = stageAlive_.Get(); stage && stageGeometry_)
        stage->UnregisterCallback(stageGeometry_);
    stageGeometry_ = 0;
    if (FruitMachineAudio* audio = audioAlive_.Get()) audio->StopAll();
    audio_ = nullptr;
    frames_.reset();
    // The view was built with the session's rules, so it goes before the session.
    view_.reset();
    session_.reset();
    stage_ = nullptr;
    stageAlive_.Reset();
    header_ = nullptr;
    fx_ = nullptr;
    // These belong to the header's tree, so only the pointers are dropped.
    soundButton_ = infoButton_ = drawsButton_ = nullptr;
}

// The cabinet's texts are made when it is built, so it is rebuilt by force. The header buttons are
// outside the stage and need their own update.
void FruitMachineScreen::OnLanguageChanged() {
    Loc::Apply(Root());
    Relayout(true);
    UpdateHeaderButtons();
}

// Finishes a running round at once before leaving. While a round is only being started the press
// is ignored, because its result is not known yet and there is nothing to finish.
void FruitMachineScreen::OnBack() {
    if (!session_) {
        SceneFlow::GoToHome();
        return;
    }
    if (session_->State() == FruitState::StartingRound) return;
    session_->FinishNow();
    SceneFlow::GoToHome();
}

// ---- layout and drawing --------------------------------------------------------------------------

void FruitMachineScreen::Relayout(bool force) {
    if (!stage_ || !session_) return;
    const float w = stage_->Layout().width, h = stage_->Layout().height;
    // Before the first layout pass the stage has no real size, and fitting to it would give a
    // useless scale.
    if (w <= 10 || h <= 10) return;
    const auto [layout, scale] = FruitCabinetView::Fit(w, h);
    // Rebuilds only for another layout, a missing view or by force. A plain resize falls through
    // and just moves and scales what is there.
    if (force || !view_ || view_->Current() != layout || !view_->Root()) {
        // The old view's subscriptions go first, then its elements, and last the view itself when
        // the new one is assigned.
        viewEvents_.clear();
        stage_->Clear();
        view_ = std::make_unique<FruitCabinetView>(theme_, session_->Rules(), settings.performanceMode);
        std::unique_ptr<Kit::UI::Element> built = view_->Build(layout);
        view_->ApplyLook(RemoteConfig::FruitBackground(), RemoteConfig::FruitLight(),
                         RemoteConfig::FruitBgStyle());
        FruitCabinetView& v = *view_;
        viewEvents_.push_back(v.BetPressed.Subscribe([this](BetSlot slot) { OnBet(slot); }));
        viewEvents_.push_back(v.BetHeld.Subscribe([this](BetSlot slot) {
            if (!CanBet()) return;
            holding_ = slot;
            // Starts below zero so that the delay comes before the first repeat: with a delay of
            // 0.4 and a repeat of 0.1, the first extra coin comes after 0.5 s.
            holdTimer_ = -settings.holdDelay;
        }));
        // Only the release of the held button ends the hold; letting go of another one leaves it
        // running.
        viewEvents_.push_back(v.BetReleased.Subscribe([this](BetSlot slot) {
            if (holding_ == slot) holding_.reset();
        }));
        viewEvents_.push_back(v.SidePressed.Subscribe([this](SideBet side) { OnSide(side); }));
        viewEvents_.push_back(v.ChipDownPressed.Subscribe([this] {
            if (CanBet() && session_->ChipDown()) Sound(FruitSound::Button);
        }));
        viewEvents_.push_back(v.ChipUpPressed.Subscribe([this] {
            if (CanBet() && session_->ChipUp()) Sound(FruitSound::Button);
        }));
        viewEvents_.push_back(v.CancelPressed.Subscribe([this] { OnCancel(); }));
        viewEvents_.push_back(v.ContinuePressed.Subscribe([this] { OnContinue(); }));
        viewEvents_.push_back(v.StartPressed.Subscribe([this] { OnConfirm(); }));
        viewEvents_.push_back(v.AmountTyped.Subscribe([this](int64_t amount) {
            if (session_) session_->SetAmount(amount);
        }));
        viewEvents_.push_back(v.AmountDone.Subscribe([this] { Render(); }));
        stage_->Add(std::move(built));
        // A new view knows nothing of the lights, the records or the server's pays, so all three
        // are put back. OnLive would not do it for the pays, since it acts only when they change.
        RestoreLights();
        RenderRecords();
        if (liveMode_ && live_ && live_->pays && live_->pays->Valid())
            view_->ApplyRules(&FruitRuleset::ReferenceDemo().WithPays(live_->pays));
    }
    if (Kit::UI::Element* root = view_->Root()) {
        const Kit::UI::Vec2 size = FruitCabinetView::SizeOf(layout);
        auto& style = root->Style();
        style.position = Kit::UI::Position::Absolute;
        // Centred by the unscaled size, so a cabinet 1200 wide on a stage of 1000 gets -100. It
        // looks centred as long as the scaling is about its middle.
        style.left = (w - size.x) / 2;
        style.top = (h - size.y) / 2;
        style.width = size.x;
        style.height = size.y;
        style.scale = Kit::UI::ScaleXY{scale, scale};
    }
    Render();
}

// With a balance of 1000, an unpaid win of 200 still wholly on BONUS-WIN and 50 in picks, this
// gives 1000 + 200 - 50 - 200 = 950. With winOnLeft_ at 0 it gives 1150. The sums stop at the ends
// of the range instead of wrapping, and the result does not go below 0.
int64_t FruitMachineScreen::CreditShown() const {
    if (!session_) return 0;
    // Pressed coins leave CREDIT, a win still on BONUS-WIN is not in it yet, and a live win stays
    // in it until the server's balance holds it.
    const int64_t onBoard = BoardOpen() ? session_->Bets().Total() : 0;
    int64_t credit = Kit::Checked::SaturatingAdd(PlatformServices::Wallet().Balance(), unpaidWin_);
    credit = Kit::Checked::SaturatingSubtract(credit, onBoard);
    credit = Kit::Checked::SaturatingSubtract(credit, winOnLeft_);
    return std::max<int64_t>(0, credit);
}

// Says that no round is being played or shown. It does not say that bets are taken: the window, a
// request on its way and a closed machine are left to CanBet.
bool FruitMachineScreen::BoardOpen() const {
    return session_ && session_->State() == FruitState::Idle && phase_ == Phase::Idle;
}

// The test before a bet button changes the board. It holds during a request too, so the picks that
// were sent stay as they are until the answer.
bool FruitMachineScreen::CanBet() {
    if (!session_ || !view_ || sendingBet_ || phase_ != Phase::Idle) return false;
    if (session_->State() != FruitState::Idle) return false;
    if (Backend::Enabled() && !RemoteConfig::IsEnabled(GameId)) return false;
    return liveMode_ ? LiveOpenNow() : true;
}

// Translates its texts. A text already filled with values goes to the view's SetMessage directly,
// as it would no longer match its key.
void FruitMachineScreen::Message(const std::string& text, const std::optional<std::string>& sub,
                                 const std::optional<std::string>& style) {
    if (view_)
        view_->SetMessage(Loc::T(text), sub ? std::optional<std::string>(Loc::T(*sub)) : std::nullopt, style);
}

// noticeLeft_ keeps Render and the live line from writing over the message until the time is up.
// Message alone gives no such protection.
void FruitMachineScreen::Notice(const std::string& text, const std::optional<std::string>& sub,
                                const std::optional<std::string>& style, float seconds) {
    Message(text, sub, style);
    noticeLeft_ = seconds;
}

// Redraws everything from the current state, so it can be called at any time and any number of
// times. The message part runs only on an idle board and stops at the first case that fits.
void FruitMachineScreen::Render() {
    if (!view_ || !session_) return;
    auto& wallet = PlatformServices::Wallet();
    const bool open = BoardOpen();
    const bool enabled = !Backend::Enabled() || RemoteConfig::IsEnabled(GameId);
    const bool takingBets = CanBet();
    const FruitBets& board = session_->Bets();

    view_->SetCredit(CreditShown());
    view_->SetChip(session_->Chip());

    if (liveMode_) {
        // onBoard_ holds the bets of the round being shown and stays until the next window opens;
        // after that the open round's confirmed bets take its place.
        const FruitBets* confirmed = onBoard_ ? &*onBoard_ : &placed_;
        view_->SetBets(confirmed, open ? &board : nullptr);
    } else if (!open && session_->Round()) {
        const FruitBets roundBets = session_->Round()->Bets();
        view_->SetBets(&roundBets, nullptr);
    } else {
        view_->SetBets(nullptr, open ? &board : nullptr);
    }
    view_->SetInteractive(takingBets, takingBets && board.Total() > 0);
    view_->SetContinue(ContinueEnabled());

    if (!open) return;
    if (!enabled) {
        Message("MACHINE CLOSED", RemoteConfig::BlockedReason(GameId), std::string("warn"));
        return;
    }
    if (liveMode_) {
        if (noticeLeft_ <= 0) RenderLiveMessage();
        return;
    }
    if (noticeLeft_ > 0) return;
    if (const auto recovered = session_->Recovered()) {
        // Forgotten as it is reported, so the next Render does not announce the same round again.
        session_->ForgetRecovered();
        // The plus is added for zero and above; a negative amount brings its own sign.
        const std::string amount = (recovered->award >= 0 ? "+" : "") + Kit::Text::N0(recovered->award);
        view_->SetMessage(Loc::T("LAST ROUND PAID"), Loc::T("Your last round was finished: {0}", amount),
                          std::string("win"));
        noticeLeft_ = 3;
        return;
    }
    // The last result stays up until the first coin is pressed.
    if (resultText_ && board.IsEmpty()) {
        view_->SetMessage(*resultText_, resultSub_, resultStyle_);
        return;
    }
    if (board.IsEmpty()) {
        view_->SetMessage(Loc::T("PLACE YOUR BETS"), announce_, std::nullopt);
        return;
    }
    // The balance can fall after the coins were pressed, so the sum is tested again here.
    if (!wallet.CanAfford(board.Total())) {
        view_->SetMessage(Loc::T("NOT ENOUGH POINTS"), announce_, std::string("warn"));
        return;
    }
    view_->SetMessage(Loc::T("PRESS CONFIRM"),
                      Loc::T("PRESS CONFIRM TO BET {0}", Kit::Text::N0(board.Total())), std::nullopt);
}

// ---- input ---------------------------------------------------------------------------------------

void FruitMachineScreen::NotEnough() {
    Sound(FruitSound::Insufficient);
    // In seconds; Update counts it down and ends the shaking.
    creditShake_ = 0.45f;
    Notice("NOT ENOUGH POINTS", std::nullopt, std::string("warn"), 2);
}

// The text carries the limit's value, so it goes to the view directly, and the display time is set
// by hand.
void FruitMachineScreen::OverLimit() {
    Sound(FruitSound::Button);
    if (view_)
        view_->SetMessage(Loc::T("MAX BET"),
                          Loc::T("The most you can bet on one round is {0} points.",
                                 Kit::Text::N0(session_ ? session_->RoundLimit : 0)),
                          std::string("warn"));
    noticeLeft_ = 2.5f;
}

// Serves both a press and each repeat while the button is held. A refusal for a full bet, too few
// points or the limit ends the hold, or its sound and message would come back with every repeat.
void FruitMachineScreen::OnBet(BetSlot slot) {
    if (!CanBet()) {
        StopHolding();
        return;
    }
    switch (session_->AddBet(slot)) {
        case FruitMachineSession::BetChange::Added:
            // Each button sounds a little higher than the one before: slot 0 plays at 1.0, slot 5
            // at 1.2.
            Sound(FruitSound::Bet, 1, 1 + 0.04f * static_cast<float>(slot));
            return;
        case FruitMachineSession::BetChange::Full:
            Sound(FruitSound::Button);
            Notice("MAX BET", std::nullopt, std::string("warn"), 2);
            break;
        case FruitMachineSession::BetChange::CannotAfford:
            NotEnough();
            break;
        case FruitMachineSession::BetChange::OverLimit:
            OverLimit();
            break;
        case FruitMachineSession::BetChange::Locked:
            return;
    }
    StopHolding();
}

// Side bets do not repeat while held, so there is no hold to stop when one is refused.
void FruitMachineScreen::OnSide(SideBet side) {
    if (!CanBet()) return;
    switch (session_->AddSide(side)) {
        case FruitMachineSession::BetChange::Added:
            Sound(FruitSound::Bet, 1, 1.3f);
            break;
        case FruitMachineSession::BetChange::Full:
            Sound(FruitSound::Button);
            Notice("MAX BET", std::nullopt, std::string("warn"), 2);
            break;
        case FruitMachineSession::BetChange::CannotAfford:
            NotEnough();
            break;
        case FruitMachineSession::BetChange::OverLimit:
            OverLimit();
            break;
        case FruitMachineSession::BetChange::Locked:
            break;
    }
}

// Does not ask CanBet, because PlaceLive has to run outside the window too in order to tell the
// player that betting is over.
void FruitMachineScreen::OnConfirm() {
    if (!session_ || session_->State() != FruitState::Idle || phase_ != Phase::Idle) return;
    if (liveMode_) {
        PlaceLive();
        return;
    }
    if (session_->Bets().IsEmpty()) {
        Sound(FruitSound::Button);
        Message("PLACE YOUR BETS", std::nullopt, std::string("warn"));
        return;
    }
    // A button still held would otherwise go on asking for coins while the round starts.
    StopHolding();
    Kit::Weak<FruitMachineScreen> weak(this);
    session_->Start([weak](const FruitMachineSession::StartResult& result) {
        FruitMachineScreen* self = weak.Get();
        // The screen may have been closed before the answer, or be unbound and without a view.
        if (!self || !self->view_) return;
        // Success without a round has nothing to show, so it is treated as a failure below.
        if (result.Ok && result.Round) {
            self->BeginShow(*result.Round);
            return;
        }
        if (result.Problem == FruitMachineSession::StartProblem::CannotAfford) {
            self->NotEnough();
        } else {
            self->Sound(FruitSound::Insufficient);
            self->Message(result.Message.empty() ? "Please try again." : result.Message, std::nullopt,
                          std::string("warn"));
        }
        self->Render();
    });
    // Draws the board as Start left it, without waiting for the answer.
    Render();
}

// Works in two steps: the first press clears unconfirmed picks, and a press with none left takes
// back the confirmed live bets.
void FruitMachineScreen::OnCancel() {
    if (!CanBet()) {
        Sound(FruitSound::Button);
        return;
    }
    if (session_->Cancel()) {
        Sound(FruitSound::Cancel);
        const bool confirmed = liveMode_ && placed_.Total() > 0;
        Notice("CANCELLED",
               std::string(confirmed ? "Press CANCEL again to take back the confirmed bets too."
                                     : "The coins went back to CREDIT."),
               std::nullopt, 2);
        Render();
        return;
    }
    if (liveMode_ && placed_.Total() > 0) {
        CancelLive();
        return;
    }
    Sound(FruitSound::Button);
}

// ---- per frame -----------------------------------------------------------------------------------

void FruitMachineScreen::Update() {
    if (!session_ || !view_ || session_->Machine().IsPaused()) return;
    const float unscaled = Kit::Time::UnscaledDeltaTime();
    // A long frame counts as at most 0.1 s, so the timers do not leap after a stall. The show also
    // gets the real time up to 0.5 s: a frame of 0.8 s passes 0.1 and 0.5.
    const float dt = std::min(unscaled, 0.1f);
    time_ += dt;

    if (liveMode_) {
        UpdateLive(dt);
    } else if (noticeLeft_ > 0) {
        // When the notice runs out, one Render brings the standing line back. In live mode
        // UpdateLive does this itself.
        noticeLeft_ -= dt;
        if (noticeLeft_ <= 0 && BoardOpen()) Render();
    }
    if (!view_) return;

    float raySpeed = 7;
    int32_t bulbs = 0;
    // Rays and bulbs follow the phase: fast during the show, a middle speed while a live show is
    // queued, and another bulb pattern while a win is counted or moved.
    if (phase_ == Phase::Intro || phase_ == Phase::Run || phase_ == Phase::Bonus || phase_ == Phase::Number) {
        raySpeed = 70;
        bulbs = 1;
    } else if (liveMode_ && pendingShow_) {
        raySpeed = 40;
        bulbs = 1;
    } else if (transferAt_ >= 0 || (phase_ == Phase::Hold && countTarget_ > 0)) {
        bulbs = 2;
    }
    view_->Animate(static_cast<float>(time_), raySpeed, bulbs);

    if (shake_ > 0) {
        shake_ -= dt;
        // The strength falls with the time left: 0.3 s gives 4.2. The last step passes 0, which
        // puts the cabinet back in its place.
        view_->Shake(shake_ > 0 ? shake_ * 14 : 0);
    }
    if (creditShake_ > 0) {
        creditShake_ -= dt;
        view_->ShakeCredit(creditShake_ > 0 ? 10 : 0);
    }
    if (holding_) {
        holdTimer_ += dt;
        // One frame may owe several coins: from 0, a frame of 0.1 s with a repeat of 0.04 adds two
        // and keeps 0.02 for the next. holding_ is tested each time because OnBet can end the hold
        // midway.
        while (holding_ && holdTimer_ >= settings.holdRepeat) {
            holdTimer_ -= settings.holdRepeat;
            OnBet(*holding_);
        }
    }
    // Show and win come after the live step, so a round started in this frame already moves in it.
    StepShow(dt, std::min(unscaled, 0.5f));
    StepWin(dt);
}

}  // namespace Games::FruitMachine

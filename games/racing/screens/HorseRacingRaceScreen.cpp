/*
 * Drives the race HUD over a presenter's show. OnBind gathers the elements and wires the buttons;
 * Update then waits until the show is built, takes its director and refreshes the labels frame by
 * frame. One screen serves both a local race, settled through RaceEconomy, and a live round held
 * in LiveRace, whose server result takes precedence over the simulated one. A live round that is
 * still waiting is polled until its seed arrives, and then the race scene is opened again. A null
 * director_ means the show is not ready, and leaving_ marks that a way out has been chosen.
 */
#include "games/racing/screens/HorseRacingRaceScreen.h"

#include <algorithm>
#include <cmath>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/Pk10.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/FreeCameraMode.h"
#include "games/racing/presentation/HorseRacePresenter.h"
#include "games/racing/presentation/JockeyCameraMode.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/screens/BoardUi.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "games/racing/screens/RaceSceneOpening.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Template.h"
#include "kit/text/Utf8.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/services/GameLoader.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerClock.h"
#include "platform/ui/Celebration.h"
#include "platform/ui/NumberChips.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::HorseRacing {

using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::GameLoader;
using Korvessa::Services::SceneFlow;
using Korvessa::UI::PlatformButton;
using Korvessa::UI::SetShown;

// Static, so the player's choice to hide the HUD and the one-time hint outlast a single screen;
// Reset puts both back.
bool HorseRacingRaceScreen::hudHidden_ = false;
bool HorseRacingRaceScreen::sidewaysHintShown_ = false;
KIT_STATIC_RESET(HorseRacingRaceScreen::Reset);

namespace {

// OnBind finds these elements by name, and ApplyHudHidden finds the top strip by its class
// hr-hud__top, so a rename here must be matched there. The order rows, the camera buttons and the
// exit and hide buttons are added at run time to the empty containers.
const char* RaceDocument = R"(
<Layout>
  <Style src="Platform.style"/>
  <Style src="HorseRacing.style"/>
  <Element name="race-root" class="kv-layout hr-race">
    <Element class="hr-hud__bar">
      <Element class="hr-hud__left">
        <Element class="hr-hud__top">
          <Element name="info-panel" class="hr-hud__info">
            <Label name="race-status" class="hr-hud__status"/>
            <Label name="your-horse" class="hr-hud__mine"/>
            <Label name="race-stake" class="hr-hud__stake"/>
            <Label name="leader" class="hr-hud__leader"/>
          </Element>
        </Element>
        <Element name="order-panel" class="hr-order">
          <Label name="order-title" class="hr-order__title" text="POSITIONS"/>
          <Element name="order-list" class="hr-order__list"/>
        </Element>
      </Element>
      <Element class="hr-hud__right">
        <Korvessa.UI.PointsBadge name="hud-points"/>
        <Element name="hud-actions" class="hud-actions"/>
      </Element>
    </Element>
    <Label name="countdown" class="hr-countdown"/>
    <Element name="winner-banner" class="hr-winner">
      <Label class="hr-winner__cap" text="WINNER"/>
    </Element>
    <Element class="hr-finish">
      <Label name="winner-name" class="hr-finish__name"/>
      <Label name="winner-you" class="hr-finish__you"/>
      <Korvessa.UI.PlatformButton name="results-button" text="VIEW RESULTS"/>
    </Element>
    <Element name="camera-bar" class="hr-cam">
      <Label name="camera-hint" class="hr-cam__hint"/>
      <Element name="camera-menu" class="hr-cam__menu"/>
      <Button name="camera-toggle" class="hr-cam__toggle" text="CAMERA"/>
      <Korvessa.UI.PlatformButton name="mute-button" class="hr-cam__mute" variant="secondary" text="SOUND ON"/>
      <Korvessa.UI.PlatformButton name="lang-button" class="hr-cam__lang" text="中文"/>
    </Element>
  </Element>
</Layout>)";

// A local race is no broadcast: it runs OFFLINE, never LIVE.
std::string PhaseText(RacePhase phase, bool live) {
    // These are untranslated keys; Refresh passes them through Loc before showing them.
    switch (phase) {
        case RacePhase::Ready:
            return "GET READY";
        case RacePhase::Countdown:
            return "STARTING";
        case RacePhase::Running:
            return live ? "LIVE" : "OFFLINE";
        default:
            return "FINISHED";
    }
}

// A waiting round is polled once a second, and every 0.4 seconds when six seconds or less remain
// before betting closes, so that the start is noticed sooner.
constexpr float WaitPollSeconds = 1.0f;
constexpr float WaitPollNearCloseSeconds = 0.4f;
constexpr double NearCloseSeconds = 6;

}  // namespace

const char* HorseRacingRaceScreen::Document() { return RaceDocument; }

// Steps down by quarters and wraps: 1.0, 0.75, 0.5, 0.25, then 1.0 again. The limits lie between
// the steps, so an uneven level still finds its place: 0.7 goes to 0.5, and 0.1 goes to 1.0.
float HorseRacingRaceScreen::NextVolume(float master) {
    if (master > 0.9f) return 0.75f;
    if (master > 0.6f) return 0.5f;
    if (master > 0.4f) return 0.25f;
    return 1.0f;
}

std::string HorseRacingRaceScreen::VolumeText(float master) {
    // Rounding comes before the cast, which would otherwise cut a product such as 74.99 down to
    // 74.
    return Loc::T("VOLUME") + " " + std::to_string(static_cast<int64_t>(std::nearbyint(master * 100))) + "%";
}

void HorseRacingRaceScreen::Reset() {
    hudHidden_ = false;
    sidewaysHintShown_ = false;
}

Korvessa::Services::LivePoller* HorseRacingRaceScreen::WaitPoller() const {
    // The handle is weak, so this is null when no poller was started or it has been destroyed. The
    // cast holds because OnBind stores nothing but a LivePoller in it.
    return static_cast<Korvessa::Services::LivePoller*>(waitPoller_.Get());
}

IRacePresenter* HorseRacingRaceScreen::FindPresenter() { return HorseRacePresenter::Find(); }

Kit::Color HorseRacingRaceScreen::AnimalColour(int32_t number) const { return HorseColors::For(number); }

std::string HorseRacingRaceScreen::LabelOf(RaceCameraKind kind) {
    switch (kind) {
        case RaceCameraKind::MainRace:
            return "MAIN";
        case RaceCameraKind::HorseFollow:
            return "HORSE";
        case RaceCameraKind::Trackside:
            return "TRACK";
        case RaceCameraKind::Finish:
            return "FINISH";
        case RaceCameraKind::Cinematic:
            return "CINEMATIC";
        case RaceCameraKind::Jockey:
            return "JOCKEY";
        default:
            return "FREE";
    }
}

Kit::Color HorseRacingRaceScreen::Lightened(Kit::Color c) {
    // Moves a channel 35% of the way to 1, which keeps dark runner colours readable as text: 0
    // becomes 0.35, 0.5 becomes 0.675 and 1 stays 1.
    auto up = [](float v) { return v + (1 - v) * 0.35f; };
    return {up(c.r), up(c.g), up(c.b), up(c.a)};
}

void HorseRacingRaceScreen::OnBind(Element* root) {
    // Without a configured race the error panel replaces the whole tree, and none of the HUD
    // fields below are bound.
    if (!RaceSession::Current()) {
        ShowMissingSetup();
        return;
    }
    // A new tree: nothing made for the last one is kept.
    rows_.clear();
    shownOrder_.clear();
    cameraButtons_.clear();
    cameraUiBuilt_ = false;
    orderFitted_ = false;
    // No phase or leader number equals -1, so the first Refresh writes both texts.
    shownPhase_ = -1;
    shownLeader_ = -1;
    // These are made on demand inside the tree. Null makes ShowBetRow and ShowWaitBox build them
    // again instead of using elements of the last tree.
    waitBox_ = betRow_ = nullptr;
    waitCaption_ = waitTime_ = nullptr;
    soundButton_ = volumeButton_ = exitButton_ = hideButton_ = nullptr;
    status_ = Require<Label>("race-status");
    yourHorse_ = Require<Label>("your-horse");
    stake_ = Require<Label>("race-stake");
    leader_ = Require<Label>("leader");
    countdown_ = Require<Label>("countdown");
    orderTitle_ = Require<Label>("order-title");
    orderList_ = Require<Element>("order-list");
    orderPanel_ = Require<Element>("order-panel");
    winnerBanner_ = Require<Element>("winner-banner");
    winnerName_ = Require<Label>("winner-name");
    winnerYou_ = Require<Label>("winner-you");
    resultsButton_ = Require<PlatformButton>("results-button");
    infoPanel_ = Require<Element>("info-panel");
    cameraMenu_ = Require<Element>("camera-menu");
    cameraToggle_ = Require<Kit::UI::Button>("camera-toggle");
    hudActions_ = Require<Element>("hud-actions");
    muteButton_ = Require<PlatformButton>("mute-button");
    cameraHint_ = Require<Label>("camera-hint");
    langButton_ = Kit::UI::Query::Find<PlatformButton>(*root, "lang-button");
    if (orderPanel_) {
        orderPanel_->SetPickingMode(Kit::UI::PickingMode::Position);
        orderPanel_->RegisterCallback<Kit::UI::ClickEvent>([this](Kit::UI::ClickEvent&) {
            // On a large screen a tap leaves the compact state as it was, and FitOrderPanel would
            // return early. Clearing the flag makes it run, so the hint text follows orderOpen_.
            orderFitted_ = false;
            orderOpen_ = !orderOpen_;
            FitOrderPanel();
        });
        orderHint_ = BoardUi::Text(*orderPanel_, "hr-order__hint", "");
    }
    if (cameraToggle_)
        cameraToggle_->OnClicked([this] {
            if (cameraMenu_) cameraMenu_->ToggleClass("hr-cam__menu--open");
            // The player found the camera bar: the sideways hint would stand over the open menu.
            if (Element* hint =
                    Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "sideways-hint"; }))
                hint->RemoveFromHierarchy();
        });
    BindBalance(Require<Korvessa::UI::PointsBadge>("hud-points"));
    // The handlers live with the buttons, which go with the tree when the screen unbinds.
    auto wire = [](Kit::UI::Button* button, std::function<void()> handler) {
        if (button) button->OnClicked(std::move(handler));
    };
    wire(resultsButton_, [this] { OnViewResults(); });
    wire(muteButton_, [this] {
        OnMute();
        RefreshMuteButton();
    });
    wire(langButton_, [] {
        Loc::Set(Loc::IsChinese() ? Korvessa::Core::Language::English : Korvessa::Core::Language::Chinese);
    });
    if (hudActions_) {
        // Leaving early is offered for a live round; in a local race exitButton_ stays null, which
        // RefreshLanguageButton allows for.
        if (LiveRace::Active()) {
            exitButton_ = hudActions_->Add(std::make_unique<PlatformButton>(Loc::T("EXIT")));
            exitButton_->SetName("exit-button");
            exitButton_->AddClass("hud-actions__btn");
            exitButton_->AddClass("hud-actions__btn--exit");
            wire(exitButton_, [this] { OnExit(); });
        }
        hideButton_ = hudActions_->Add(std::make_unique<PlatformButton>(Loc::T("HIDE")));
        hideButton_->SetName("hide-button");
        hideButton_->AddClass("hud-actions__btn");
        hideButton_->OnClicked([this] {
            hudHidden_ = !hudHidden_;
            ApplyHudHidden();
        });
    }
    // hudHidden_ may still be set from an earlier screen, so the new tree has to take it over.
    ApplyHudHidden();
    RefreshLanguageButton();
    RefreshMuteButton();
    if (LiveRace::Waiting()) {
        // The callback holds the screen weakly because a reply can arrive after the screen is
        // gone; such a reply is dropped.
        auto& poller = Korvessa::Services::LivePoller::Start(
            Owner(), "/api/live/" + LiveRace::GameId(), WaitPollSeconds,
            [weak = Kit::Weak<Kit::Component>(this)](const Korvessa::Services::BackendResult& result) {
                if (auto* self = static_cast<HorseRacingRaceScreen*>(weak.Get()))
                    self->OnWaitingState(result);
            });
        waitPoller_ = Kit::Weak<Kit::Component>(&poller);
    }
    // Nothing to press until the show stands; a show built under the cover holds the cover.
    raceRoot_ = Kit::UI::Query::First(*root, [](Element& e) { return e.Name() == "race-root"; });
    if (raceRoot_) SetShown(*raceRoot_, false);
    GameLoader::Hold();
    GameLoader::Status(Loc::T("Preparing the race..."));
    if (winnerBanner_) SetShown(*winnerBanner_, false);
    if (leader_) SetShown(*leader_, false);
    // Refresh brings the button back once the results are ready, the same condition OnViewResults
    // checks.
    if (resultsButton_) SetShown(*resultsButton_, false);
    if (countdown_) countdown_->SetText("");
}

void HorseRacingRaceScreen::OnUnbind() {
    // The poller is a component and not an element, so it does not go with the tree and has to be
    // destroyed here.
    if (Kit::Component* poller = waitPoller_.Get()) poller->Destroy();
    waitPoller_ = {};
    modeSub_.Reset();
    // With both pointers cleared, a later bind goes through the first stage of Update again, which
    // also fills the order rows of the new tree.
    presenter_ = nullptr;
    director_ = nullptr;
    raceRoot_ = nullptr;
}

void HorseRacingRaceScreen::ShowMissingSetup() {
    // From here on Update returns at once and OnLanguageChanged stops before it touches the HUD.
    errorShown_ = true;
    Element* root = Root();
    root->Clear();
    Element* box = BoardUi::Box(*root, "kv-screen kv-screen--centered");
    auto* panel = box->Add(Korvessa::UI::StatePanel::Error(
        Loc::T("No race set up"), Loc::T("Choose a horse and a stake in the lobby first."),
        Loc::T("Go to Lobby")));
    actionSub_ = panel->ActionClicked.Subscribe([this] {
        RaceSession::Clear();
        SceneFlow::GoTo(LobbySceneName());
    });
}

bool HorseRacingRaceScreen::IsMine(int32_t number) const {
    // A live round can have several backed runners, or none when just watching. A local race has
    // the one player horse, and until the director is known the answer is no.
    if (LiveRace::Active()) {
        const auto backed = LiveRace::Backed();
        return std::find(backed.begin(), backed.end(), number) != backed.end();
    }
    return director_ && director_->IsPlayerHorse(number);
}

void HorseRacingRaceScreen::Update() {
    if (!Root() || errorShown_) return;
    // First stage, repeated each frame until the show stands. The presenter must be found before
    // ShowBuilt, which dereferences it, and the director is taken last, so a non-null director_
    // also means that the build is done and the hold released.
    if (!director_) {
        if (!presenter_) presenter_ = FindPresenter();
        if (!presenter_ || !ShowBuilt() || !presenter_->Director()) return;
        director_ = presenter_->Director();
        ShowStaticInfo();
        if (raceRoot_) SetShown(*raceRoot_, true);
    }
    // Just one of the two runs in a frame: Refresh would write the director's phase over the
    // waiting text in the status label.
    if (LiveRace::Waiting()) {
        UpdateOrder();
        FitOrderPanel();
        ShowWaiting();
    } else {
        Refresh();
    }
    RefreshHud();
}

// False means not yet, ask again next frame. The steps are build, then shader warm-up if the
// loading cover is up, then release of the race.
bool HorseRacingRaceScreen::ShowBuilt() {
    const bool covered = GameLoader::Active();
    if (!presenter_->Ready()) {
        // Built under the cover a step a frame: the race waits at its first frame meanwhile.
        presenter_->SetHeld(true);
        // Building moves the loading bar from 0.65 towards 0.9: a progress of 0.5 shows 0.775.
        if (covered) GameLoader::Status("", 0.65f + 0.25f * presenter_->BuildProgress());
        return false;
    }
    if (covered) {
        // Not in the frame that finished the build; each shader state the show draws is readied
        // out of sight, about a third of a frame's budget a frame.
        if (Kit::Gfx::Graphics::WarmUp(30) > 0) return false;
        GameLoader::Ready();
    }
    // Undoes the hold set during the build; without this the race would stay at its first frame.
    presenter_->SetHeld(false);
    return true;
}

void HorseRacingRaceScreen::ShowStaticInfo() {
    // Runs once for a bound tree, when director_ is set, because the player's horse and the number
    // of runners come from the director.
    ShowPlayerTexts();
    Kit::Color colour{1, 1, 1, 1};
    if (LiveRace::Active()) {
        const auto backed = LiveRace::Backed();
        // With several backed runners, or none, no single runner colour fits and the text stays
        // white.
        if (backed.size() == 1) colour = Lightened(AnimalColour(backed.front()));
    } else {
        colour = Lightened(AnimalColour(director_->PlayerHorse().Number()));
    }
    if (yourHorse_) yourHorse_->Style().color = BoardUi::Ui(colour);
    if (!orderList_) return;
    // A row stands for a place and not for a runner: row 0 is first place for good, and
    // UpdateOrder changes which runner it shows.
    for (int32_t i = 0; i < director_->Configuration().HorseCount(); ++i) {
        OrderRow row;
        row.Root = BoardUi::Box(*orderList_, "hr-order__row hr-order__row--block");
        BoardUi::Text(*row.Root, "hr-order__pos", std::to_string(i + 1));
        row.Dot = BoardUi::Box(*row.Root, "hr-order__block");
        row.Number = BoardUi::Text(*row.Dot, "hr-order__num", "");
        row.Name = BoardUi::Text(*row.Root, "hr-order__name", "");
        rows_.push_back(row);
    }
}

void HorseRacingRaceScreen::ShowPlayerTexts() {
    // Kept apart from the one-time setup because it runs again after a language change and when a
    // poll brings fresh bets. Calling it repeatedly adds nothing twice, since the bet row is
    // emptied before it is filled.
    if (LiveRace::Active()) {
        const auto& round = *LiveRace::Round();
        if (yourHorse_)
            yourHorse_->SetText(round.HasMyBets() ? Loc::T("YOUR BETS")
                                                  : Loc::T("WATCHING ROUND {0}", round.seq));
        ShowBetRow(round.mine);
        if (stake_)
            stake_->SetText(round.HasMyBets() ? Loc::T("Stake: {0} pts", Kit::Text::N0(round.myStake))
                                              : Loc::T("LIVE"));
    } else {
        // The animal word is joined in before the lookup, so it is part of the translation key;
        // the runner's label goes in afterwards through {0}.
        if (yourHorse_)
            yourHorse_->SetText(Loc::T("YOUR " + Kit::Text::ToUpperInvariant(AnimalWord()) + ": {0}",
                                       Loc::Runner(director_->PlayerHorse().Label())));
        if (stake_)
            stake_->SetText(Loc::T("Stake: {0} pts", Kit::Text::N0(director_->Configuration().Stake())));
    }
}

void HorseRacingRaceScreen::ShowBetRow(const std::vector<LiveBet>& bets) {
    if (!infoPanel_) return;
    if (!betRow_) {
        auto row = std::make_unique<Element>();
        row->AddClass("pick-row");
        row->AddClass("hr-hud__bets");
        row->SetPickingMode(Kit::UI::PickingMode::Ignore);
        // The row goes right below the player's label: a label at index 1 puts it at 2. If the
        // label is missing or sits elsewhere, the row goes to the end of the panel.
        const int mine = yourHorse_ ? infoPanel_->IndexOf(yourHorse_) : -1;
        betRow_ = infoPanel_->Insert(mine >= 0 ? mine + 1 : infoPanel_->ChildCount(), std::move(row));
    }
    // The row itself is kept and refilled, and an empty list of bets hides it.
    betRow_->Clear();
    SetShown(*betRow_, !bets.empty());
    constexpr size_t Shown = 4;
    // At most four bets are drawn and the rest are counted: six bets give four groups and "+2".
    for (size_t i = 0; i < bets.size() && i < Shown; ++i) {
        const LiveBet& bet = bets[i];
        Element* group = BoardUi::Box(*betRow_, "pick-group");
        group->SetPickingMode(Kit::UI::PickingMode::Ignore);
        // A bet on a single runner is drawn as a place and a number chip; a bet without such a
        // number falls back to a text description.
        if (const int32_t number = Pk10::NumberOf(bet); number > 0) {
            // The part before the dash is the place, so "3-7" hands "3" to ReadNumber. Without a
            // dash, or when the number read is zero or less, the bet counts as one on first place.
            const auto dash = bet.selection.find('-');
            int32_t place = dash == std::string::npos ? 0 : Pk10::ReadNumber(bet.selection.substr(0, dash));
            if (place <= 0) place = 1;
            BoardUi::Text(*group, "pick-place", Loc::T(Pk10::PlaceName(place)))
                ->SetPickingMode(Kit::UI::PickingMode::Ignore);
            group->Add(Korvessa::UI::NumberChips::Chip(number));
        } else {
            BoardUi::Text(*group, "pick-text", Loc::T(Pk10::Describe(bet)))
                ->SetPickingMode(Kit::UI::PickingMode::Ignore);
        }
    }
    if (bets.size() > Shown) BoardUi::Text(*betRow_, "pick-more", "+" + std::to_string(bets.size() - Shown));
}

void HorseRacingRaceScreen::UpdateOrder() {
    const std::vector<int32_t>* shown = &director_->CurrentOrder();
    // At the finish of a live round the order is the server's: it decides the money, whatever the
    // device simulated.
    if (LiveRace::Active() && director_->Phase() == RacePhase::Finished && LiveRace::Round()->result &&
        LiveRace::Round()->result->order.size() == shown->size()) {
        // Filled in a member because shown still points at it after this block ends.
        serverOrder_.clear();
        for (const LiveFinish& finish : LiveRace::Round()->result->order)
            serverOrder_.push_back(finish.number);
        shown = &serverOrder_;
    }
    const std::vector<int32_t>& order = *shown;
    // This runs every frame, so the texts and colours are written just when the order has changed.
    if (order == shownOrder_) return;
    shownOrder_ = order;
    for (size_t i = 0; i < rows_.size() && i < order.size(); ++i) {
        OrderRow& row = rows_[i];
        const int32_t number = order[i];
        row.HorseNumber = number;
        if (const auto* horse = director_->HorseByNumber(number))
            row.Name->SetText(Loc::Runner(horse->Name()));
        row.Number->SetText(std::to_string(number));
        row.Dot->Style().backgroundColor = BoardUi::Ui(AnimalColour(number));
        row.Root->EnableClass("hr-order__row--mine", IsMine(number));
    }
    // The player's runner may now be in another row, so FitOrderPanel must choose again which rows
    // a compact panel shows.
    orderChanged_ = true;
}

void HorseRacingRaceScreen::FitOrderPanel() {
    if (!orderPanel_ || !Root()) return;
    Element* raceRoot = Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "race-root"; });
    // The layout classes are read anew on each call, so a change from portrait to landscape is
    // followed without an event of its own.
    const bool small = raceRoot && (raceRoot->HasClass("kv-portrait") || raceRoot->HasClass("kv-lowh"));
    const bool compact = small && !orderOpen_;
    // Three things get past this line: a first fit or a tap, a switch between compact and full,
    // and a new order.
    if (orderFitted_ && compact == orderCompact_ && !orderChanged_) return;
    orderCompact_ = compact;
    orderFitted_ = true;
    orderChanged_ = false;
    orderPanel_->EnableClass("hr-order--compact", compact);
    // A compact panel keeps the first three places and the player's own rows. With the player's
    // runner in seventh place, places 1, 2, 3 and 7 are shown.
    for (size_t i = 0; i < rows_.size(); ++i)
        SetShown(*rows_[i].Root, !compact || i < 3 || rows_[i].Root->HasClass("hr-order__row--mine"));
    if (orderHint_) {
        orderHint_->SetText(orderOpen_ ? Loc::T("TAP TO CLOSE") : Loc::T("TAP FOR ALL"));
        // A large layout lists all rows anyway, so there the hint to open the panel is hidden.
        SetShown(*orderHint_, small);
    }
    if (raceRoot && raceRoot->HasClass("kv-portrait") && !sidewaysHintShown_) ShowSidewaysHint();
}

void HorseRacingRaceScreen::ShowSidewaysHint() {
    Element* raceRoot = Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "race-root"; });
    if (!raceRoot) return;
    // Set after the root is found, so that a call without one does not use up the single showing.
    sidewaysHintShown_ = true;
    Label* hint =
        BoardUi::Text(*raceRoot, "hr-sideways", Loc::T("Turn your phone sideways for the full view"));
    hint->SetName("sideways-hint");
    hint->SetPickingMode(Kit::UI::PickingMode::Ignore);
    // The class goes on at 4.5 seconds and the label is removed at 5.5, which leaves its style one
    // second to act.
    hint->Schedule([hint] { hint->AddClass("hr-sideways--gone"); }).StartingIn(4500);
    // Runs on the race root and looks the label up again, because the camera button may already
    // have removed it; a captured pointer could then be dangling.
    raceRoot
        ->Schedule([raceRoot] {
            if (Element* e =
                    Kit::UI::Query::First(*raceRoot, [](Element& x) { return x.Name() == "sideways-hint"; }))
                e->RemoveFromHierarchy();
        })
        .StartingIn(5500);
}

void HorseRacingRaceScreen::Refresh() {
    const RacePhase phase = director_->Phase();
    // A live race can be entered before its start, when the elapsed time is negative. Rounding up
    // keeps the count from reaching 0 too early: 2.3 seconds to go shows 3, and 0.2 shows 1.
    if (LiveRace::Active() && !LiveRace::Waiting() && LiveRace::Elapsed() < 0)
        ShowWaitBox(Loc::T("RACE STARTS IN"),
                    std::to_string(static_cast<int64_t>(std::ceil(-LiveRace::Elapsed()))));
    else
        HideWaitBox();
    // Written on a change of phase alone; OnLanguageChanged sets shownPhase_ to -1 to force it.
    if (static_cast<int>(phase) != shownPhase_) {
        shownPhase_ = static_cast<int>(phase);
        if (status_) status_->SetText(Loc::T(PhaseText(phase, LiveRace::Active())));
        if (orderTitle_)
            orderTitle_->SetText(Loc::T(phase == RacePhase::Finished ? "FINAL ORDER" : "POSITIONS"));
    }
    if (countdown_) {
        std::string text = director_->CountdownText();
        if (phase == RacePhase::Ready && text.empty()) text = "READY";
        // The comparison needs the untranslated text, so it comes before the lookup on the next
        // line.
        countdown_->EnableClass("hr-countdown--go", text == "GO!");
        text = text.empty() ? text : Loc::T(text);
        if (text != countdown_->Text()) {
            countdown_->SetText(text);
            // The class is taken off again after 30 ms, so the next text can set it anew. The
            // comparison above keeps this from happening on every frame.
            countdown_->AddClass("hr-countdown--pop");
            countdown_->Schedule([label = countdown_] { label->RemoveClass("hr-countdown--pop"); })
                .StartingIn(30);
        }
    }
    UpdateOrder();
    FitOrderPanel();
    if (leader_) {
        const auto* leader = director_->Leader();
        const bool racing = phase == RacePhase::Running || phase == RacePhase::Finished;
        // 0 stands for no leader and shows a dash, as before the start. It differs from -1, which
        // means that nothing has been written yet.
        const int32_t shown = racing && leader ? leader->Number() : 0;
        if (shown != shownLeader_) {
            shownLeader_ = shown;
            leader_->SetText(shown ? Loc::T("Leader: {0}", Loc::Runner(leader->Label()))
                                   : Loc::T("Leader: -"));
        }
    }
    // The winner and the results are asked for separately, so the finish display need not wait
    // until the results are ready.
    if (director_->WinnerDeclared() && !finishShown_) ShowFinish();
    // True on many frames in a row, so each step below guards itself: SettleOnce by its flag, the
    // button by its display state and the departure by leaving_.
    if (director_->ResultsReady()) {
        SettleOnce();
        if (resultsButton_ && !resultsButton_->IsDisplayed()) SetShown(*resultsButton_, true);
        if (LiveRace::Active() && !leaving_) LeaveLiveAfterFinish();
    }
}

void HorseRacingRaceScreen::ShowFinish() {
    finishShown_ = true;
    Element* host = ScreenElement() ? ScreenElement() : Root();
    bool celebrated = false;
    // The winner shown is the server's in a live round, whatever the device simulated.
    int32_t winnerNumber = director_->DisplayedWinner() ? director_->DisplayedWinner()->Number() : 0;
    std::string winnerLabel = director_->DisplayedWinner() ? director_->DisplayedWinner()->Label() : "-";
    if (LiveRace::Active() && LiveRace::Round() && LiveRace::Round()->result &&
        !LiveRace::Round()->result->order.empty()) {
        const LiveFinish& first = LiveRace::Round()->result->order.front();
        winnerNumber = first.number;
        // Built from the server's entry in the form "#7 Name", so it does not depend on the local
        // roster.
        winnerLabel = "#" + std::to_string(first.number) + " " + first.name;
    }
    if (winnerName_) {
        winnerName_->SetText(Loc::Runner(winnerLabel));
        if (winnerNumber > 0) winnerName_->Style().color = BoardUi::Ui(Lightened(AnimalColour(winnerNumber)));
    }
    if (LiveRace::Active()) {
        // Stake and payout are passed on as pointers into LiveRace's round and game, with null
        // when no game is held.
        const auto [stake, paid] =
            LiveRace::Totals(&*LiveRace::Round(), LiveRace::Game() ? &*LiveRace::Game() : nullptr);
        // The net decides the wording. A stake of 100 with 250 paid shows +150. With 60 paid the
        // net is -40, and the text names the 60 points won without a plus. With nothing paid, the
        // text depends on whether the player had bets.
        const int64_t net = paid - stake;
        std::string text;
        if (net > 0)
            text = Loc::T("YOU WIN +{0} PTS", Kit::Text::N0(net));
        else if (paid <= 0)
            text = LiveRace::Round()->HasMyBets() ? Loc::T("Not this time. The next round is open.")
                                                  : Loc::T("The next round is open: place your bets.");
        else
            text = Loc::T("YOU WON {0} PTS", Kit::Text::N0(paid));
        if (winnerYou_) winnerYou_->SetText(text);
        if (paid > 0 && !celebrated_) {
            // The flag covers this screen, while the round's id is noted in LiveRace, which does
            // not end with it.
            celebrated_ = true;
            LiveRace::SetCelebratedRound(LiveRace::Round()->id);
            Korvessa::UI::Celebration::Play(host, paid, net, 6.5f);
            PlayCue(AudioCue::WinnerFanfare);
            celebrated = true;
        }
    } else if (winnerYou_) {
        winnerYou_->SetText(
            director_->IsPlayerHorse(winnerNumber)
                ? Loc::T("Your " + AnimalWord() + " wins!")
                : Loc::T("Your " + AnimalWord() + ": {0}", Loc::Runner(director_->PlayerHorse().Label())));
    }
    // Plain fireworks for a finish without a payout celebration, so that one of the two plays and
    // not both.
    if (!celebrated) Korvessa::UI::Celebration::Fireworks(host, 5);
}

void HorseRacingRaceScreen::SettleOnce() {
    if (settleAttempted_) return;
    // Set before the attempt: Refresh calls this on every frame once the results are ready, so a
    // failed settlement is logged once and not repeated.
    settleAttempted_ = true;
    // Local settlement is for local races; the money of a live round follows the server's result.
    if (LiveRace::Active()) return;
    const SettlementResult settled = RaceEconomy::EnsureSettled();
    if (!settled.Success)
        Kit::Log::Error(Kit::Text::Format("HorseRacingRaceScreen: settlement failed ({0}, wallet: {1}).",
                                          ToString(settled.Error),
                                          static_cast<int32_t>(settled.WalletError)));
}

void HorseRacingRaceScreen::LeaveLiveAfterFinish() {
    // Set at once, so Refresh does not start a second timer on the next frame and OnExit and
    // OnWaitingState stand aside.
    leaving_ = true;
    const bool withBets = LiveRace::Round()->HasMyBets();
    // A player with bets gets eight seconds and then the results; a watcher gets five and then the
    // lobby.
    const int64_t delay = withBets ? 8000 : 5000;
    const double leaveAt = Kit::Time::RealTimeSinceStartup() + static_cast<double>(delay) / 1000;
    Element* root = Root();
    if (withBets && resultsButton_)
        resultsButton_
            ->Schedule([button = resultsButton_, leaveAt] {
                // The rest is worked out from a fixed end time and not counted down, so late ticks
                // do not add up. With 7.6 seconds left the button shows 8.
                const double left = std::ceil(leaveAt - Kit::Time::RealTimeSinceStartup());
                if (left > 0) button->SetText(Loc::T("RESULTS IN {0}", static_cast<int64_t>(left)));
            })
            .Every(250)
            .Until([root, leaveAt] {
                return !root->GetPanel() || Kit::Time::RealTimeSinceStartup() >= leaveAt;
            });
    root->Schedule([this, root, withBets] {
            // A root without a panel is no longer on screen, for instance after the player pressed
            // the button, so the scene must not be changed a second time.
            if (!root->GetPanel()) return;
            // The round is kept in LiveRace on the way to the results and cleared on the way to
            // the lobby.
            if (withBets) {
                OnViewResults();
            } else {
                LiveRace::Clear();
                SceneFlow::GoTo(LobbySceneName());
            }
        })
        .StartingIn(delay);
}

void HorseRacingRaceScreen::ShowWaiting() {
    using Korvessa::Services::ServerClock;
    const auto& round = LiveRace::Round();
    if (!round) return;
    // The server's clock splits the wait into three stages: before opensAt, then until closesAt,
    // and then closed with the race about to start.
    const double until = ServerClock::SecondsUntil(round->closesAt);
    std::string text;
    if (ServerClock::SecondsUntil(round->opensAt) > 0) {
        const std::string time = ServerClock::Countdown(round->opensAt);
        ShowWaitBox(Loc::T("BETTING OPENS IN"), time);
        text = Loc::T("BETTING OPENS IN {0}", time);
    } else if (until > 0) {
        const std::string time = ServerClock::Countdown(round->closesAt);
        ShowWaitBox(Loc::T("BETTING CLOSES IN"), time);
        text = Loc::T("BETTING CLOSES IN {0}", time);
    } else {
        text = Loc::T("BETTING CLOSED - THE RACE IS STARTING");
        // The empty time hides the time label and leaves just the caption.
        ShowWaitBox(text, "");
    }
    if (status_ && status_->Text() != text) status_->SetText(text);
    if (countdown_ && !countdown_->Text().empty()) countdown_->SetText("");
    // With 6.5 seconds to go the poll stays at one second; at 6 it changes to 0.4. Past the close
    // the value is zero or below, so polling stays fast until the round runs.
    if (auto* poller = WaitPoller())
        poller->SetInterval(until <= NearCloseSeconds ? WaitPollNearCloseSeconds : WaitPollSeconds);
}

void HorseRacingRaceScreen::ShowWaitBox(const std::string& caption, const std::string& time) {
    // The box serves both the betting wait and the count to a live start. It is built on first
    // use, and since calls come every frame, later ones write just what differs.
    if (!waitBox_) {
        Element* raceRoot =
            Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "race-root"; });
        if (!raceRoot) return;
        waitBox_ = BoardUi::Box(*raceRoot, "hr-wait");
        waitBox_->SetName("wait-box");
        Element* pill = BoardUi::Box(*waitBox_, "hr-wait__pill");
        waitCaption_ = BoardUi::Text(*pill, "hr-wait__cap", "");
        waitCaption_->SetName("wait-caption");
        waitTime_ = BoardUi::Text(*pill, "hr-wait__time", "");
        waitTime_->SetName("wait-time");
        // With picking off, the box over the race does not catch taps.
        for (Element* e :
             {waitBox_, pill, static_cast<Element*>(waitCaption_), static_cast<Element*>(waitTime_)})
            e->SetPickingMode(Kit::UI::PickingMode::Ignore);
    }
    if (!waitBox_->IsDisplayed()) SetShown(*waitBox_, true);
    if (waitCaption_->Text() != caption) waitCaption_->SetText(caption);
    if (waitTime_->Text() != time) waitTime_->SetText(time);
    // The two sides are equal just when the label is in the wrong state: displayed with no time,
    // or hidden while there is one. RefreshHud uses the same test.
    if (waitTime_->IsDisplayed() == time.empty()) SetShown(*waitTime_, !time.empty());
}

void HorseRacingRaceScreen::HideWaitBox() {
    if (waitBox_ && waitBox_->IsDisplayed()) SetShown(*waitBox_, false);
}

void HorseRacingRaceScreen::OnWaitingState(const Korvessa::Services::BackendResult& result) {
    // Drops replies that come after the round has begun or the screen is being left. A failed
    // request changes nothing, and the next poll tries again.
    if (!LiveRace::Waiting() || leaving_ || !result.Ok() || !LiveRace::Round()) return;
    const auto state = result.Parse<LiveGameState>();
    if (!state) return;
    const int64_t id = LiveRace::Round()->id;
    if (state->open && state->open->id == id) {
        LiveRace::RefreshWaiting(*state, *state->open);
        // The refreshed round may hold other bets, so the stake and the bet row are written again.
        if (director_) ShowPlayerTexts();
    }
    if (state->running && state->running->id == id) {
        // A running round without a seed cannot be simulated yet; it counts as held below and
        // waits for the next reply.
        if (const auto seed = state->running->Seed()) {
            // Set first, so that a further reply cannot begin the same round twice.
            leaving_ = true;
            LiveBetBoard::MarkEntered(id);
            const LiveRound running = *state->running;
            // Copied before RaceSession::Begin, which gets the same configuration back together
            // with the server's seed.
            const RaceConfiguration configuration = *RaceSession::Current();
            LiveRace::Begin(LiveRace::GameId(), *state, running);
            RaceSession::Begin(configuration, *seed);
            OpenRaceScene(LiveRace::GameId(), RaceSceneName());
            return;
        }
    }
    const bool held = (state->open && state->open->id == id) || (state->running && state->running->id == id);
    // A newest finished round older than ours means that ours is still to come. Waiting for round
    // 42, a last round of 41 keeps the screen; 42 or later, or no last round at all, means leaving
    // if 42 is neither open nor running.
    if (held || (state->last && state->last->id < id)) return;
    // The round is gone: cancelled, or over without ever running for us.
    leaving_ = true;
    LiveRace::Clear();
    SceneFlow::GoTo(LobbySceneName());
}

void HorseRacingRaceScreen::RefreshHud() {
    // The rig may not exist yet on the first frames, so this is tried until it does.
    if (!cameraUiBuilt_ && presenter_ && presenter_->CameraRig()) BuildCameraMenu();
    if (hudActions_) {
        // The exit and hide buttons give way once the results are ready, when the results button
        // takes over.
        const bool hide = !director_ || director_->ResultsReady();
        if (hudActions_->IsDisplayed() == hide) SetShown(*hudActions_, !hide);
    }
    if (cameraHint_) {
        std::string hint;
        // The camera modes count down their own hints; when no time remains, the text stays empty
        // and the label is hidden.
        if (RaceCameraRig* rig = presenter_ ? presenter_->CameraRig() : nullptr) {
            const auto active = rig->ActiveKind();
            if (active == RaceCameraKind::Free)
                if (auto* mode = dynamic_cast<FreeCameraMode*>(rig->Modes().Get(RaceCameraKind::Free));
                    mode && mode->HintRemaining() > 0)
                    hint = Loc::T("Drag to look  -  Pinch to zoom");
            if (active == RaceCameraKind::Jockey)
                if (auto* mode = dynamic_cast<JockeyCameraMode*>(rig->Modes().Get(RaceCameraKind::Jockey));
                    mode && mode->HintRemaining() > 0)
                    hint = Loc::T("Drag to look around");
        }
        if (cameraHint_->Text() != hint) cameraHint_->SetText(hint);
        if (cameraHint_->IsDisplayed() == hint.empty()) SetShown(*cameraHint_, !hint.empty());
    }
}

void HorseRacingRaceScreen::BuildCameraMenu() {
    RaceCameraRig* rig = presenter_->CameraRig();
    // Set before the check for the menu, so a layout without one is not tried again on every
    // frame.
    cameraUiBuilt_ = true;
    if (!cameraMenu_) return;
    for (RaceCameraKind kind : rig->Menu()) {
        if (!rig->Modes().IsImplemented(kind)) continue;
        auto* button = cameraMenu_->AddNew<Kit::UI::Button>(Loc::T(CameraLabel(kind)));
        // The name comes from the untranslated label, so it stays the same in either language:
        // "MAIN" gives "camera-main".
        std::string name = "camera-" + CameraLabel(kind);
        // std::tolower is defined for unsigned char values and EOF, so a plain char that is
        // negative must not reach it.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        button->SetName(name);
        button->AddClass("hr-cam__item");
        button->OnClicked([this, kind] { OnCameraPicked(kind); });
        cameraButtons_.emplace_back(kind, button);
    }
    soundButton_ = cameraMenu_->AddNew<Kit::UI::Button>("");
    soundButton_->SetName("sound-button");
    soundButton_->AddClass("hr-cam__item");
    soundButton_->OnClicked([this] { ToggleSound(); });
    volumeButton_ = cameraMenu_->AddNew<Kit::UI::Button>("");
    volumeButton_->SetName("volume-button");
    volumeButton_->AddClass("hr-cam__item");
    volumeButton_->OnClicked([this] { OnVolumeStep(); });
    RefreshSoundButtons();
    // The rig may change its mode without a press in this menu, so the marking follows its event.
    // OnUnbind drops the subscription, which captures this screen.
    modeSub_ = rig->ModeChanged().Subscribe([this](RaceCameraKind) { RefreshCameraButtons(); });
    RefreshCameraButtons();
}

void HorseRacingRaceScreen::OnCameraPicked(RaceCameraKind kind) {
    RaceCameraRig* rig = presenter_ ? presenter_->CameraRig() : nullptr;
    // The cue sounds just for a switch the rig accepted, while the menu closes either way.
    if (rig && rig->SetMode(kind)) PlayCue(AudioCue::CameraSwitch);
    if (cameraMenu_) cameraMenu_->RemoveClass("hr-cam__menu--open");
    RefreshCameraButtons();
}

void HorseRacingRaceScreen::ToggleSound() {
    AudioMixSettings& mix = AudioMixSettings::Current();
    mix.SetEnabled(!mix.Enabled());
    // The menu and the bar each have a button for this one setting, so both texts are renewed
    // whichever was pressed.
    RefreshSoundButtons();
    RefreshMuteButton();
    if (mix.Enabled()) PlayCue(AudioCue::UiTap);
}

void HorseRacingRaceScreen::OnMute() { ToggleSound(); }

void HorseRacingRaceScreen::OnVolumeStep() {
    AudioMixSettings& mix = AudioMixSettings::Current();
    mix.SetMaster(NextVolume(mix.Master()));
    RefreshSoundButtons();
    // Comes after the new level has been set, so the tap follows the change.
    PlayCue(AudioCue::UiTap);
}

void HorseRacingRaceScreen::RefreshSoundButtons() {
    const AudioMixSettings& mix = AudioMixSettings::Current();
    if (soundButton_) soundButton_->SetText(Loc::T(mix.Enabled() ? "SOUND ON" : "SOUND OFF"));
    if (volumeButton_) volumeButton_->SetText(VolumeText(mix.Master()));
}

void HorseRacingRaceScreen::RefreshMuteButton() {
    if (muteButton_)
        muteButton_->SetText(Loc::T(AudioMixSettings::Current().Enabled() ? "SOUND ON" : "SOUND OFF"));
}

// Null until the presenter is found and again after OnUnbind; PlayCue then does nothing.
RaceAudioManager* HorseRacingRaceScreen::Audio() const { return presenter_ ? presenter_->Audio() : nullptr; }

void HorseRacingRaceScreen::PlayCue(AudioCue cue) {
    if (RaceAudioManager* audio = Audio()) audio->Play(cue);
}

void HorseRacingRaceScreen::RefreshCameraButtons() {
    if (!presenter_ || !presenter_->CameraRig()) return;
    // The rig may have no active mode. Then no button is marked, and the toggle shows its plain
    // caption.
    const auto active = presenter_->CameraRig()->ActiveKind();
    for (auto& [kind, button] : cameraButtons_) button->EnableClass("hr-cam__item--active", active == kind);
    if (cameraToggle_)
        cameraToggle_->SetText(active ? Loc::T("CAMERA") + ": " + Loc::T(CameraLabel(*active))
                                      : Loc::T("CAMERA"));
}

void HorseRacingRaceScreen::ApplyHudHidden() {
    // The hud-actions group is not touched here, because it holds the button that brings the HUD
    // back.
    if (infoPanel_) SetShown(*infoPanel_, !hudHidden_);
    if (orderPanel_) SetShown(*orderPanel_, !hudHidden_);
    if (Root()) {
        if (auto* bar = Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "camera-bar"; }))
            SetShown(*bar, !hudHidden_);
        if (auto* top = Kit::UI::Query::First(*Root(), [](Element& e) { return e.HasClass("hr-hud__top"); }))
            SetShown(*top, !hudHidden_);
    }
    if (hideButton_) hideButton_->SetText(Loc::T(hudHidden_ ? "SHOW" : "HIDE"));
}

void HorseRacingRaceScreen::RefreshLanguageButton() {
    // The button names the language a press switches to, not the current one.
    if (langButton_) langButton_->SetText(Loc::IsChinese() ? "English" : "中文");
    if (exitButton_) exitButton_->SetText(Loc::T("EXIT"));
    if (hideButton_) hideButton_->SetText(Loc::T(hudHidden_ ? "SHOW" : "HIDE"));
}

void HorseRacingRaceScreen::OnLanguageChanged() {
    // The general pass over the tree comes first, so the texts that depend on state are written
    // after it and have the last word.
    if (Root()) Loc::Apply(Root());
    RefreshLanguageButton();
    if (errorShown_) return;
    RefreshMuteButton();
    if (director_) ShowPlayerTexts();
    // Makes the next Refresh write the status, the order title and the leader in the new language,
    // although neither phase nor leader has changed.
    shownPhase_ = -1;
    shownLeader_ = -1;
    if (countdown_) countdown_->SetText("");
    if (winnerBanner_ && winnerBanner_->IsDisplayed()) SetShown(*winnerBanner_, false);
    for (auto& [kind, button] : cameraButtons_) button->SetText(Loc::T(CameraLabel(kind)));
    RefreshSoundButtons();
    RefreshCameraButtons();
}

void HorseRacingRaceScreen::OnViewResults() {
    // Both the button and the timer of LeaveLiveAfterFinish end up here, so readiness is checked
    // in this one place.
    if (!director_ || !director_->ResultsReady()) return;
    PlayCue(AudioCue::ResultsOpen);
    SceneFlow::GoTo(ResultsSceneName());
}

void HorseRacingRaceScreen::OnExit() {
    if (leaving_) return;
    leaving_ = true;
    // The round's id must be noted before Clear, after which the round can no longer be read.
    if (LiveRace::Round() && LiveRace::Round()->HasMyBets()) LiveRace::SetLeftWithBets(LiveRace::Round()->id);
    LiveRace::Clear();
    SceneFlow::GoTo(LobbySceneName());
}

}  // namespace Games::HorseRacing

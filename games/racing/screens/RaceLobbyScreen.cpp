/*
 * Runs the lobby in one of two modes, chosen when the screen binds. With the backend enabled,
 * runner cards toggle picks on a LiveBetBoard; otherwise cards and stake options change a
 * RaceChoice, whose change event calls Render. Render reads the selection back from that choice,
 * so a refused pick is corrected on screen by rendering again. Starting goes from the choice's
 * StartRace to StartRound, whose answer either begins the RaceSession and opens the race scene or
 * goes to RefuseStart for the refund. Meanwhile starting_ blocks BACK and a second start.
 */
#include "games/racing/screens/RaceLobbyScreen.h"

#include <algorithm>
#include <charconv>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/RoundSync.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "games/racing/screens/LobbyExtras.h"
#include "games/racing/screens/RaceSceneOpening.h"
#include "games/racing/screens/RunnerArt.h"
#include "games/racing/screens/RunnerCard.h"
#include "kit/core/Log.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/GameArt.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::HorseRacing {

using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::PlatformServices;
using namespace Korvessa::UI;

namespace {

// Colours the summary's badge and art until a runner is chosen.
constexpr Kit::Color NoRunnerColour = Kit::Color(0.3f, 0.36f, 0.48f, 1.0f);

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

// The whole id must be a number that fits: "50" gives 50, while "", "50x" and an overflowing
// number give nullopt.
std::optional<int64_t> ReadStake(const std::string& id) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

void SetBackground(Element* e, std::shared_ptr<Kit::Gfx::Texture> texture) {
    if (e) e->Style().backgroundImage = Kit::UI::BackgroundImage{std::move(texture), std::nullopt, {}};
}

// Like its neighbours, skips a null element, so the summary code needs no check for each label.
void SetText(Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void Show(Element* e, bool shown) {
    if (e) SetShown(*e, shown);
}

}  // namespace

RaceLobbyScreen::RaceLobbyScreen(RaceLobbyGame game) : game_(game) {}
// Defined here because the header only forward-declares LiveBetBoard, and unique_ptr needs the
// full type to delete it.
RaceLobbyScreen::~RaceLobbyScreen() = default;

// Drops the subscription to the old choice before replacing it. The new choice has no listener
// until the caller subscribes, as BindOffline and RefuseStart do.
void RaceLobbyScreen::NewSetup() {
    setupChanged_.Reset();
    setup_ = MakeSetup();
}

void RaceLobbyScreen::OnBind(Element* root) {
    // These pointers may come from an earlier bind, whose elements are not the ones under the new
    // root.
    betArt_ = nullptr;
    cards_.clear();
    // Must come before the cards are built, since BuildCards reads the runners from setup_.
    NewSetup();
    starting_ = false;
    // START RACE opens the loading overlay over this game's large picture: read it while idle.
    if (Korvessa::Services::GameDefinitionRef game;
        Korvessa::Services::GameRegistry::Load()->TryGet(game_.gameId, game))
        Korvessa::Services::GameLoader::Prepare(game);

    header_ = Require<ScreenHeader>("header");
    ApplyBackground();
    stake_ = Require<SegmentedControl>("stake");
    grid_ = Require<Element>(game_.gridName);
    startButton_ = Require<PlatformButton>("start-button");
    betBadge_ = Require<Element>("bet-badge");
    betNumber_ = Require<Label>("bet-number");
    betStage_ = Require<Element>("bet-stage");
    ApplyBanner();
    sumRunner_ = Require<Label>(game_.pickedName);
    sumStake_ = Require<Label>("sum-stake");
    sumAfter_ = Require<Label>("sum-after");
    sumConfirm_ = Require<Label>("sum-confirm");
    sumHint_ = Require<Label>("sum-hint");
    if (header_) {
        BindBalance(header_->PointsBadge());
        back_ = header_->BackClicked.Subscribe([this] { OnBack(); });
    }

    if (Korvessa::Services::Backend::Enabled())
        BindLive();
    else
        BindOffline();
    // Runs last, so a game's hook finds the choice and the runner cards already in place.
    OnBound(root);
}

void RaceLobbyScreen::ApplyBackground() {
    Element* backdrop = Require<Element>("lobby-backdrop");
    if (!backdrop) return;
    const auto colour = Kit::HtmlColor::Parse(game_.backgroundColour());
    // A colour that doesn't parse leaves the backdrop's art as it is.
    if (!colour) return;
    // The picture is cleared first because a background image is painted over the background
    // colour.
    backdrop->Style().backgroundImage = Kit::UI::BackgroundImage{};
    backdrop->Style().backgroundColor = ToUi(*colour);
}

void RaceLobbyScreen::ApplyBanner() {
    if (Element* art = Require<Element>("preview-art")) {
        // Set before RemoteArt::Apply; the other way round, this would overwrite whatever that
        // call had put on the element.
        SetBackground(art, Banner());
        Korvessa::Services::RemoteArt::Apply(art, game_.gameId, "banner");
    }
    SetBackground(Require<Element>("preview-scrim"), GameArt::Scrim());
}

// Makes one card per runner of the current choice. Pointers and click subscriptions from the last
// build are dropped before the grid lets go of its cards. Both modes share the click handler, as
// OnRunnerChosen checks live_ itself.
void RaceLobbyScreen::BuildCards() {
    cards_.clear();
    cardClicks_.clear();
    if (grid_) grid_->Clear();
    for (const HorseDefinition& runner : setup_->Runners()) {
        std::unique_ptr<RunnerCard> card = MakeCard(runner);
        cardClicks_.push_back(
            card->Clicked.Subscribe([this](const HorseDefinition& r) { OnRunnerChosen(r); }));
        cards_.push_back(card.get());
        if (grid_) grid_->Add(std::move(card));
    }
}

// ---- live face ------------------------------------------------------------------------------------

void RaceLobbyScreen::BindLive() {
    if (Element* screen = Require<Element>("lobby-screen")) screen->AddClass("hr-lobby--live");
    BuildCards();
    std::vector<LiveBetBoard::Runner> runners;
    for (RunnerCard* card : cards_) {
        // The board keeps this callback, so the card is held weakly and a pick that arrives after
        // it has gone does nothing.
        Kit::Weak<RunnerCard> weak(card);
        runners.push_back({card->Runner().Number(), Loc::Runner(card->Runner().Name()),
                           [weak](bool picked) {
                               if (RunnerCard* c = weak.Get()) c->SetSelected(picked);
                           },
                           card});
    }
    // Copied, together with the game id, so that configure doesn't depend on setup_ or on this
    // screen.
    const std::vector<HorseDefinition> field = setup_->Runners();
    const std::string gameId = game_.gameId;
    auto configure = [field, gameId](int32_t n) {
        // Turns a runner number into a roster index and pulls stray numbers into range: with ten
        // runners, 0 gives index 0 and 12 gives index 9.
        const size_t index = static_cast<size_t>(std::clamp(n, 1, static_cast<int32_t>(field.size())) - 1);
        return RaceConfiguration(std::string("live"), field, field[index], 1, std::nullopt, gameId);
    };
    Element* body = Require<Element>("lb-body");
    if (!body) Kit::Log::Error("RaceLobbyScreen: The layout document has no element named 'lb-body'.");
    live_ = std::make_unique<LiveBetBoard>(Owner(), Root(), gameId, std::string(game_.raceScene), configure,
                                           std::move(runners), body, grid_);
    // The board has replaced the offline picker's elements.
    stake_ = nullptr;
    startButton_ = nullptr;
    betBadge_ = betStage_ = nullptr;
    betNumber_ = sumRunner_ = sumStake_ = sumAfter_ = sumConfirm_ = sumHint_ = nullptr;
    Korvessa::Services::WalletSync::Pull();
}

// ---- offline face ---------------------------------------------------------------------------------

void RaceLobbyScreen::BindOffline() {
    if (stake_) {
        for (int64_t stake : game_.stakeOptions())
            stake_->AddOption(std::to_string(stake), Loc::T("{0} PTS", stake), true);
        stakeChanged_ = stake_->Changed.Subscribe([this](const std::string& id) { OnStakeChosen(id); });
        // Scripts press stake options by name.
        for (int64_t stake : game_.stakeOptions())
            if (auto* option = stake_->OptionButton(std::to_string(stake)))
                option->SetName("stake-" + std::to_string(stake));
    }
    if (startButton_) startClick_ = startButton_->Clicked.Subscribe([this] { OnStartPressed(); });
    BuildCards();
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    // A new balance can change which stakes are affordable, so the choice is asked to look again.
    balanceChanged_ = PlatformServices::Wallet().BalanceChanged().Subscribe([this](int64_t) {
        if (!live_ && setup_) setup_->Refresh();
    });
    LobbyMedals::Build(Require<Element>("lb-medals"), game_.gameId);
    // Kept in a member because the payouts are rebuilt on each render as the stake changes, while
    // the medals are built once.
    pays_ = Require<Element>("lb-pays");
    LobbyExtras::BuildStats(Require<Element>("lb-stats"), game_.gameId);
    RoundSync::Flush();
    Korvessa::Services::WalletSync::Pull();
    // Shows the starting state without waiting for a first change event.
    Render();
}

void RaceLobbyScreen::OnUnbind() {
    // The game's hook goes first, while the board, the cards and the subscriptions still exist.
    OnUnbound();
    if (live_) live_->Stop();
    live_.reset();
    setupChanged_.Reset();
    balanceChanged_.Reset();
    back_.Reset();
    stakeChanged_.Reset();
    startClick_.Reset();
    cardClicks_.clear();
    cards_.clear();
}

void RaceLobbyScreen::Render() {
    if (!setup_) return;
    for (RunnerCard* card : cards_) card->SetSelected(setup_->IsSelected(card->Runner().Number()));
    const std::optional<int64_t> chosen = setup_->SelectedStake();
    if (stake_) {
        for (int64_t stake : game_.stakeOptions()) {
            const std::string id = std::to_string(stake);
            if (stake_->OptionButton(id)) stake_->SetOptionEnabled(id, setup_->IsStakeAvailable(stake));
        }
        // A chosen stake that has no option button clears the selection, as having no stake does.
        if (chosen && stake_->OptionButton(std::to_string(*chosen)))
            stake_->Select(std::to_string(*chosen), false);
        else
            stake_->ClearSelection();
    }
    RenderSummary();
    LobbyExtras::BuildPayouts(pays_, game_.gameId, chosen);
    // The starting_ test matters because a balance change can cause a render while a start is
    // still waiting for its answer, and that must not enable the button again.
    if (startButton_) startButton_->SetEnabled(setup_->CanStart() && !starting_);
}

void RaceLobbyScreen::RenderSummary() {
    const auto& runner = setup_->SelectedRunner();
    const Kit::Color colour = runner ? HorseColors::For(runner->Number()) : NoRunnerColour;
    SetText(betNumber_, runner ? std::to_string(runner->Number()) : "?");
    if (betBadge_) betBadge_->Style().backgroundColor = ToUi(colour);
    // RunnerArt takes its colour only in its constructor, so each render swaps in a new one.
    if (betArt_) {
        betArt_->RemoveFromHierarchy();
        betArt_ = nullptr;
    }
    if (betStage_) {
        // Runner number 0 has no photo, so this is the drawn runner in the chosen colour. It
        // gallops only once a runner is picked.
        betArt_ = betStage_->Add(std::make_unique<RunnerArt>(colour, game_.dogArt, 0));
        betArt_->SetGalloping(runner.has_value());
    }
    SetText(sumRunner_, runner ? Loc::Runner(runner->Name()) : Loc::T(game_.pickPrompt));
    const auto stake = setup_->SelectedStake();
    SetText(sumStake_, stake ? Loc::T("{0} pts", Kit::Text::N0(*stake)) : "-");
    const auto after = setup_->BalanceAfterStake();
    SetText(sumAfter_, after ? Loc::T("{0} pts", Kit::Text::N0(*after)) : "-");
    if (setup_->CanStart()) {
        SetText(sumConfirm_, Loc::T("Ready to race!"));
        Show(sumConfirm_, true);
        SetText(sumHint_, "");
        Show(sumHint_, false);
        return;
    }
    SetText(sumConfirm_, "");
    Show(sumConfirm_, false);
    std::string hint;
    // Blockers other than these two leave the hint empty; when no runner is chosen, the runner
    // label already shows the pick prompt.
    if (setup_->AnyStakeAvailable()) {
        if (setup_->Blocker() == StartBlocker::NoStake)
            hint = Loc::T("Choose a stake to continue.");
        else if (setup_->Blocker() == StartBlocker::InsufficientFunds)
            hint = Loc::T("Not enough points for that stake.");
    } else {
        // The first option is quoted as the smallest, so stakeOptions must list stakes in
        // ascending order.
        const auto stakes = game_.stakeOptions();
        hint = Loc::T("Not enough points: the smallest stake is {0} pts.",
                      Kit::Text::N0(stakes.empty() ? int64_t{0} : stakes.front()));
    }
    SetText(sumHint_, hint);
    Show(sumHint_, true);
}

void RaceLobbyScreen::OnRunnerChosen(const HorseDefinition& runner) {
    if (live_) {
        live_->Toggle(runner.Number());
        return;
    }
    // A refused pick changes nothing in the choice, so the cards are rendered by hand to match it.
    if (setup_ && !setup_->SelectRunner(runner.Number())) Render();
}

void RaceLobbyScreen::OnStakeChosen(const std::string& id) {
    if (!setup_) return;
    const auto stake = ReadStake(id);
    // An unreadable id or a refused stake puts the control back to the stake the choice really
    // holds.
    if (!stake || !setup_->SelectStake(*stake)) Render();
}

void RaceLobbyScreen::OnBack() {
    // The stake is already taken while a start waits for its answer, so leaving is blocked until
    // then.
    if (starting_) return;
    // Set before the scene change so that home can read it; a null tab leaves the pending one
    // untouched.
    if (game_.homeTab) HomeScreen::PendingTab() = game_.homeTab;
    Korvessa::Services::SceneFlow::GoToHome();
}

void RaceLobbyScreen::StartRound(const RaceConfiguration& configuration, StartDone done) {
    RoundSync::Start(configuration, std::move(done), true);
}

void RaceLobbyScreen::OnStartPressed() {
    if (!setup_ || starting_ || live_) return;
    RaceStartResult started = setup_->StartRace();
    if (!started.Success || !started.Configuration) {
        Render();
        return;
    }
    // The button and starting_ are both set before StartRound because the answer may come within
    // that call and clear the flag. Setting it afterwards would leave the lobby locked.
    if (startButton_) startButton_->SetEnabled(false);
    starting_ = true;
    const RaceConfiguration configuration = *started.Configuration;
    const RaceSeed kept = started.Seed;
    // The answer may come after this screen has been destroyed, so the callback doesn't rely on a
    // plain this.
    Kit::Weak<RaceLobbyScreen> self(this);
    // Offline the answer comes within this call: the debit above and the session begun here stay
    // in one handler, so a round cut short is settled or refunded at the next start.
    StartRound(configuration,
               [self, configuration, kept](bool ok, std::optional<std::string> message, uint64_t seed) {
                   RaceLobbyScreen* screen = self.Get();
                   if (!screen) return;
                   screen->starting_ = false;
                   if (!screen->Root() || !screen->setup_) return;
                   if (!ok) {
                       screen->RefuseStart(configuration, message.value_or(std::string()));
                       return;
                   }
                   // Seed 0 means the answer brought none, so the race runs on the seed StartRace
                   // gave. Any other value, such as 42, replaces it.
                   if (seed != 0)
                       RaceSession::Begin(configuration, RaceSeed::From(seed));
                   else
                       RaceSession::Begin(configuration, kept);
                   // Opened only after the session has begun, so the race scene finds it in place.
                   OpenRaceScene(screen->game_.gameId, screen->game_.raceScene);
               });
}

// The refund's request id is derived from the race id, so a repeated refund for the same race
// carries the same id.
void RaceLobbyScreen::RefuseStart(const RaceConfiguration& configuration, const std::string& message) {
    // Given back before the kept round goes: a run cut off between the two finds the refund.
    PlatformServices::Wallet().Credit(configuration.Stake(), "Refund",
                                      LocalRaceSettlementService::RefundRequestId(configuration.RaceId()));
    RaceEconomy::ForgetKept(configuration.RaceId());
    Korvessa::Services::WalletSync::Pull();
    NewSetup();
    // NewSetup dropped the old subscription; without this one, later picks would no longer redraw
    // the lobby.
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    Render();
    // Written after Render, which sets these same labels from the fresh choice and would wipe the
    // message.
    SetText(sumHint_, Loc::T(message));
    Show(sumHint_, true);
    SetText(sumConfirm_, "");
    Show(sumConfirm_, false);
}

}  // namespace Games::HorseRacing

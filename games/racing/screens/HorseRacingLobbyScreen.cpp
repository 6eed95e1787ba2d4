#include "games/racing/screens/HorseRacingLobbyScreen.h"

#include <algorithm>
#include <charconv>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceGames.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/RoundSync.h"
#include "games/racing/presentation/JockeyModelSet.h"
#include "games/racing/screens/HorseCard.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "games/racing/screens/LobbyExtras.h"
#include "games/racing/screens/RunnerArt.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Texture.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Query.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/GameArt.h"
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

constexpr const char* GameId = "horse-racing";
constexpr Kit::Color NoRunnerColour = Kit::Color(0.3f, 0.36f, 0.48f, 1.0f);

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

std::optional<int64_t> ReadStake(const std::string& id) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

std::shared_ptr<Kit::Gfx::Texture> PackagedPicture(const char* path) {
    if (!Kit::Resources::Exists(path)) return nullptr;
    return Kit::Gfx::Texture::Load(path);
}

void SetBackground(Element* e, std::shared_ptr<Kit::Gfx::Texture> texture) {
    if (e) e->Style().backgroundImage = Kit::UI::BackgroundImage{std::move(texture), std::nullopt, {}};
}

void SetText(Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void Show(Element* e, bool shown) {
    if (e) SetShown(*e, shown);
}

}  // namespace

HorseRacingLobbyScreen::HorseRacingLobbyScreen() = default;
HorseRacingLobbyScreen::~HorseRacingLobbyScreen() = default;

void HorseRacingLobbyScreen::OnLanguageChanged() { Rebuild(); }

void HorseRacingLobbyScreen::NewSetup() { setup_ = std::make_unique<RaceSetup>(&PlatformServices::Wallet()); }

void HorseRacingLobbyScreen::OnBind(Element* root) {
    betArt_ = nullptr;
    cards_.clear();
    gridBuilt_ = false;
    NewSetup();
    starting_ = false;
    warmed_ = 1;

    header_ = Require<ScreenHeader>("header");
    ApplyBackground(root);
    stake_ = Require<SegmentedControl>("stake");
    grid_ = Require<Element>("horse-grid");
    startButton_ = Require<PlatformButton>("start-button");
    betBadge_ = Require<Element>("bet-badge");
    betNumber_ = Require<Label>("bet-number");
    betStage_ = Require<Element>("bet-stage");
    ApplyBanner();
    sumHorse_ = Require<Label>("sum-horse");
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

    // Jockey textures are made ahead of the race, one runner per tick; with no packaged jockey
    // set there is nothing to make and the ticks only count.
    warm_ = root->Schedule([this] { WarmJockey(); }).StartingIn(0).Every(WarmMs).Until([this] {
        return warmed_ > HorseRacingRules::HorseCount;
    });
}

void HorseRacingLobbyScreen::WarmJockey() {
    if (warmed_ > HorseRacingRules::HorseCount) return;
    JockeyModelSet::Warm(warmed_, HorseColors::For(warmed_));
    ++warmed_;
}

void HorseRacingLobbyScreen::ApplyBackground(Element* root) {
    Element* backdrop =
        Kit::UI::Query::First(*root, [](Element& e) { return e.TypeName() == "GameBackground"; });
    if (!backdrop) return;
    const auto colour = Kit::HtmlColor::Parse(Korvessa::Services::RemoteConfig::HorseLobbyBackground());
    if (!colour) return;
    backdrop->Style().backgroundImage = Kit::UI::BackgroundImage{};
    backdrop->Style().backgroundColor = ToUi(*colour);
}

void HorseRacingLobbyScreen::ApplyBanner() {
    Element* art = Require<Element>("preview-art");
    if (art) {
        auto banner = PackagedPicture("UI/banner_horse");
        if (!banner) banner = PackagedPicture("UI/card_horse");
        if (!banner) banner = GameArt::HeroRacing();
        SetBackground(art, std::move(banner));
        Korvessa::Services::RemoteArt::Apply(art, GameId, "banner");
    }
    SetBackground(Require<Element>("preview-scrim"), GameArt::Scrim());
}

// ---- live face ------------------------------------------------------------------------------------

void HorseRacingLobbyScreen::BindLive() {
    if (Element* screen = Require<Element>("lobby-screen")) screen->AddClass("hr-lobby--live");
    RebuildGrid();
    std::vector<LiveBetBoard::Runner> runners;
    for (HorseCard* card : cards_) {
        Kit::Weak<HorseCard> weak(card);
        runners.push_back({card->Horse().Number(), Loc::Runner(card->Horse().Name()),
                           [weak](bool picked) {
                               if (HorseCard* c = weak.Get()) c->SetSelected(picked);
                           },
                           card});
    }
    const std::vector<HorseDefinition> horses = setup_->Horses();
    auto configure = [horses](int32_t n) {
        const size_t count = horses.size();
        const size_t index = n <= 0 ? 0 : std::min(static_cast<size_t>(n), count) - 1;
        return RaceConfiguration(std::string("live"), horses, horses[index], 1, std::nullopt,
                                 std::string(GameId));
    };
    Element* body = Kit::UI::Query::First(*Root(), [](Element& e) { return e.HasClass("lb-body"); });
    if (!body)
        Kit::Log::Error("HorseRacingLobbyScreen: The layout document has no element of class 'lb-body'.");
    live_ = std::make_unique<LiveBetBoard>(Owner(), Root(), std::string(GameId), std::string(RaceScene),
                                           configure, std::move(runners), body, grid_);
    // The board has replaced the offline picker's elements.
    stake_ = nullptr;
    startButton_ = nullptr;
    betBadge_ = nullptr;
    betNumber_ = nullptr;
    betStage_ = nullptr;
    sumHorse_ = sumStake_ = sumAfter_ = sumConfirm_ = sumHint_ = nullptr;
    Korvessa::Services::WalletSync::Pull();
}

// ---- offline face ---------------------------------------------------------------------------------

void HorseRacingLobbyScreen::BindOffline() {
    if (stake_) {
        for (int64_t stake : HorseRacingRules::StakeOptions())
            stake_->AddOption(std::to_string(stake), Loc::T("{0} PTS", stake), true);
        stakeChanged_ = stake_->Changed.Subscribe([this](const std::string& id) { OnStakeChosen(id); });
        // Scripts press stake options by name.
        for (int64_t stake : HorseRacingRules::StakeOptions())
            if (auto* option = stake_->OptionButton(std::to_string(stake)))
                option->SetName("stake-" + std::to_string(stake));
    }
    if (startButton_) startClick_ = startButton_->Clicked.Subscribe([this] { OnStartPressed(); });
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    balanceChanged_ = PlatformServices::Wallet().BalanceChanged().Subscribe(
        [this](int64_t balance) { OnBalanceChanged(balance); });
    LobbyMedals::Build(Require<Element>("lb-medals"), GameId);
    pays_ = Require<Element>("lb-pays");
    LobbyExtras::BuildStats(Require<Element>("lb-stats"), GameId);
    RoundSync::Flush();
    Korvessa::Services::WalletSync::Pull();
    Render();
}

void HorseRacingLobbyScreen::OnUnbind() {
    if (live_) live_->Stop();
    live_.reset();
    if (warm_) warm_.Pause();
    setupChanged_.Reset();
    balanceChanged_.Reset();
    back_.Reset();
    stakeChanged_.Reset();
    cardClicks_.clear();
    startClick_.Reset();
}

void HorseRacingLobbyScreen::RebuildGrid() {
    cards_.clear();
    cardClicks_.clear();
    if (grid_) grid_->Clear();
    for (const HorseDefinition& horse : setup_->Horses()) {
        auto card = std::make_unique<HorseCard>(&horse);
        cardClicks_.push_back(
            card->Clicked.Subscribe([this](const HorseDefinition& h) { OnHorseChosen(h); }));
        cards_.push_back(card.get());
        if (grid_) grid_->Add(std::move(card));
    }
    gridBuilt_ = true;
}

void HorseRacingLobbyScreen::Render() {
    if (!setup_) return;
    if (!gridBuilt_) RebuildGrid();
    for (HorseCard* card : cards_) card->SetSelected(setup_->IsSelected(card->Horse().Number()));
    const std::optional<int64_t> chosen = setup_->SelectedStake();
    if (stake_) {
        for (int64_t stake : HorseRacingRules::StakeOptions()) {
            const std::string id = std::to_string(stake);
            if (stake_->OptionButton(id)) stake_->SetOptionEnabled(id, setup_->IsStakeAvailable(stake));
        }
        if (chosen && stake_->OptionButton(std::to_string(*chosen)))
            stake_->Select(std::to_string(*chosen), false);
        else
            stake_->ClearSelection();
    }
    RenderSummary();
    LobbyExtras::BuildPayouts(pays_, GameId, chosen);
    if (startButton_) startButton_->SetEnabled(setup_->CanStart() && !starting_);
}

void HorseRacingLobbyScreen::RenderSummary() {
    const auto& horse = setup_->SelectedHorse();
    const Kit::Color colour = horse ? HorseColors::For(horse->Number()) : NoRunnerColour;
    SetText(betNumber_, horse ? std::to_string(horse->Number()) : "?");
    if (betBadge_) betBadge_->Style().backgroundColor = ToUi(colour);
    if (betArt_) {
        betArt_->RemoveFromHierarchy();
        betArt_ = nullptr;
    }
    if (betStage_) {
        betArt_ = betStage_->Add(std::make_unique<RunnerArt>(colour, false, 0));
        betArt_->SetGalloping(horse.has_value());
    }
    SetText(sumHorse_, horse ? Loc::Runner(horse->Name()) : Loc::T("Pick a horse"));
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
    if (setup_->AnyStakeAvailable()) {
        switch (setup_->Blocker()) {
            case StartBlocker::NoStake:
                hint = Loc::T("Choose a stake to continue.");
                break;
            case StartBlocker::InsufficientFunds:
                hint = Loc::T("Not enough points for that stake.");
                break;
            default:
                hint = "";
                break;
        }
    } else {
        const auto stakes = HorseRacingRules::StakeOptions();
        hint = Loc::T("Not enough points: the smallest stake is {0} pts.",
                      Kit::Text::N0(stakes.empty() ? int64_t{0} : stakes.front()));
    }
    SetText(sumHint_, hint);
    Show(sumHint_, true);
}

void HorseRacingLobbyScreen::OnHorseChosen(const HorseDefinition& horse) {
    if (live_) {
        live_->Toggle(horse.Number());
        return;
    }
    if (setup_ && !setup_->SelectHorse(horse.Number())) Render();
}

void HorseRacingLobbyScreen::OnStakeChosen(const std::string& id) {
    if (!setup_) return;
    const auto stake = ReadStake(id);
    if (!stake || !setup_->SelectStake(*stake)) Render();
}

void HorseRacingLobbyScreen::OnBalanceChanged(int64_t) {
    if (!live_ && setup_) setup_->Refresh();
}

void HorseRacingLobbyScreen::OnBack() {
    if (starting_) return;
    Korvessa::Services::SceneFlow::GoToHome();
}

void HorseRacingLobbyScreen::OnStartPressed() {
    if (!setup_ || starting_) return;
    RaceStartResult started = setup_->StartRace();
    if (!started.Success || !started.Configuration) {
        Render();
        return;
    }
    if (startButton_) startButton_->SetEnabled(false);
    starting_ = true;
    const RaceConfiguration configuration = *started.Configuration;
    const RaceSeed kept = started.Seed;
    Kit::Weak<HorseRacingLobbyScreen> self(this);
    RoundSync::Start(
        configuration,
        [self, configuration, kept](bool ok, std::optional<std::string> message, uint64_t seed) {
            HorseRacingLobbyScreen* screen = self.Get();
            if (!screen) return;
            screen->starting_ = false;
            if (!screen->Root() || !screen->setup_) return;
            if (!ok) {
                screen->RefuseStart(configuration, message);
                return;
            }
            if (seed != 0)
                RaceSession::Begin(configuration, RaceSeed::From(seed));
            else
                RaceSession::Begin(configuration, kept);
            Korvessa::Services::SceneFlow::GoTo(RaceScene);
        },
        true);
}

void HorseRacingLobbyScreen::RefuseStart(const RaceConfiguration& configuration,
                                         const std::optional<std::string>& message) {
    // Given back before the kept round goes: a run cut off between the two finds the refund.
    PlatformServices::Wallet().Credit(configuration.Stake(), "Refund",
                                      LocalRaceSettlementService::RefundRequestId(configuration.RaceId()));
    RaceEconomy::ForgetKept(configuration.RaceId());
    Korvessa::Services::WalletSync::Pull();
    setupChanged_.Reset();
    NewSetup();
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    Render();
    SetText(sumHint_, Loc::T(message.value_or(std::string())));
    Show(sumHint_, true);
    SetText(sumConfirm_, "");
    Show(sumConfirm_, false);
}

}  // namespace Games::HorseRacing

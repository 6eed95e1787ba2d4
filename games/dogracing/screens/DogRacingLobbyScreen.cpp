#include "games/dogracing/screens/DogRacingLobbyScreen.h"

#include <algorithm>
#include <charconv>

#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/screens/DogCard.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/RoundSync.h"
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
#include "platform/ui/HomeScreen.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::DogRacing {

using namespace Games::HorseRacing;
using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::PlatformServices;
using namespace Korvessa::UI;

namespace {

constexpr const char* GameId = "dog-racing";
constexpr Kit::Color NoDogColour = Kit::Color(0.3f, 0.36f, 0.48f, 1.0f);

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

std::optional<int64_t> ReadStake(const std::string& id) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

void SetText(Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void Show(Element* e, bool shown) {
    if (e) SetShown(*e, shown);
}

}  // namespace

DogRacingLobbyScreen::DogRacingLobbyScreen() = default;
DogRacingLobbyScreen::~DogRacingLobbyScreen() = default;

void DogRacingLobbyScreen::NewSetup() {
    setupChanged_.Reset();
    setup_ = std::make_unique<DogRaceSetup>(&PlatformServices::Wallet());
}

void DogRacingLobbyScreen::OnBind(Element* root) {
    betArt_ = nullptr;
    cards_.clear();
    NewSetup();
    starting_ = false;
    header_ = Require<ScreenHeader>("header");

    if (Element* backdrop =
            Kit::UI::Query::First(*root, [](Element& e) { return e.TypeName() == "GameBackground"; })) {
        if (const auto colour =
                Kit::HtmlColor::Parse(Korvessa::Services::RemoteConfig::DogLobbyBackground())) {
            backdrop->Style().backgroundImage = Kit::UI::BackgroundImage{};
            backdrop->Style().backgroundColor = ToUi(*colour);
        }
    }

    stake_ = Require<SegmentedControl>("stake");
    grid_ = Require<Element>("dog-grid");
    startButton_ = Require<PlatformButton>("start-button");
    betBadge_ = Require<Element>("bet-badge");
    betNumber_ = Require<Label>("bet-number");
    betStage_ = Require<Element>("bet-stage");
    if (Element* art = Require<Element>("preview-art")) {
        std::shared_ptr<Kit::Gfx::Texture> banner;
        if (Kit::Resources::Exists("UI/card_dog")) banner = Kit::Gfx::Texture::Load("UI/card_dog");
        if (!banner) banner = GameArt::HeroNight();
        art->Style().backgroundImage = Kit::UI::BackgroundImage{std::move(banner), std::nullopt, {}};
        Korvessa::Services::RemoteArt::Apply(art, GameId, "banner");
    }
    if (Element* scrim = Require<Element>("preview-scrim"))
        scrim->Style().backgroundImage = Kit::UI::BackgroundImage{GameArt::Scrim(), std::nullopt, {}};
    sumDog_ = Require<Label>("sum-dog");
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
}

void DogRacingLobbyScreen::BuildCards() {
    cards_.clear();
    cardClicks_.clear();
    if (grid_) grid_->Clear();
    for (const HorseDefinition& dog : setup_->Dogs()) {
        auto card = std::make_unique<DogCard>(&dog);
        cardClicks_.push_back(card->Clicked.Subscribe([this](const HorseDefinition& d) { OnDogChosen(d); }));
        cards_.push_back(card.get());
        if (grid_) grid_->Add(std::move(card));
    }
}

// ---- live face ------------------------------------------------------------------------------------

void DogRacingLobbyScreen::BindLive() {
    if (Element* screen = Require<Element>("lobby-screen")) screen->AddClass("hr-lobby--live");
    BuildCards();
    std::vector<LiveBetBoard::Runner> runners;
    for (DogCard* card : cards_) {
        Kit::Weak<DogCard> weak(card);
        runners.push_back({card->Dog().Number(), Loc::Runner(card->Dog().Name()),
                           [weak](bool picked) {
                               if (DogCard* c = weak.Get()) c->SetSelected(picked);
                           },
                           card});
    }
    const std::vector<HorseDefinition> dogs = setup_->Dogs();
    auto configure = [dogs](int32_t n) {
        const size_t index = static_cast<size_t>(std::clamp(n, 1, static_cast<int32_t>(dogs.size())) - 1);
        return RaceConfiguration(std::string("live"), dogs, dogs[index], 1, std::nullopt,
                                 std::string(GameId));
    };
    Element* body = Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "lb-body"; });
    live_ = std::make_unique<LiveBetBoard>(Owner(), Root(), std::string(GameId),
                                           std::string(DogRacingScenes::Race), configure, std::move(runners),
                                           body, grid_);
    // The board has replaced the offline picker's elements.
    stake_ = nullptr;
    startButton_ = nullptr;
    betBadge_ = betStage_ = nullptr;
    betNumber_ = sumDog_ = sumStake_ = sumAfter_ = sumConfirm_ = sumHint_ = nullptr;
    Korvessa::Services::WalletSync::Pull();
}

// ---- offline face ---------------------------------------------------------------------------------

void DogRacingLobbyScreen::BindOffline() {
    if (stake_) {
        for (int64_t stake : DogRacingRules::StakeOptions())
            stake_->AddOption(std::to_string(stake), Loc::T("{0} PTS", stake), true);
        stakeChanged_ = stake_->Changed.Subscribe([this](const std::string& id) { OnStakeChosen(id); });
        // Scripts press stake options by name.
        for (int64_t stake : DogRacingRules::StakeOptions())
            if (auto* option = stake_->OptionButton(std::to_string(stake)))
                option->SetName("stake-" + std::to_string(stake));
    }
    if (startButton_) startClick_ = startButton_->Clicked.Subscribe([this] { OnStart(); });
    BuildCards();
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    balanceChanged_ = PlatformServices::Wallet().BalanceChanged().Subscribe([this](int64_t) {
        if (!live_ && setup_) setup_->Refresh();
    });
    LobbyMedals::Build(Require<Element>("lb-medals"), GameId);
    pays_ = Require<Element>("lb-pays");
    LobbyExtras::BuildStats(Require<Element>("lb-stats"), GameId);
    RoundSync::Flush();
    Korvessa::Services::WalletSync::Pull();
    Render();
}

void DogRacingLobbyScreen::OnUnbind() {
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

void DogRacingLobbyScreen::Render() {
    if (!setup_) return;
    for (DogCard* card : cards_) card->SetSelected(setup_->IsSelected(card->Dog().Number()));
    const std::optional<int64_t> chosen = setup_->SelectedStake();
    if (stake_) {
        for (int64_t stake : DogRacingRules::StakeOptions()) {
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

void DogRacingLobbyScreen::RenderSummary() {
    const auto& dog = setup_->SelectedDog();
    const Kit::Color colour = dog ? HorseColors::For(dog->Number()) : NoDogColour;
    SetText(betNumber_, dog ? std::to_string(dog->Number()) : "?");
    if (betBadge_) betBadge_->Style().backgroundColor = ToUi(colour);
    if (betArt_) {
        betArt_->RemoveFromHierarchy();
        betArt_ = nullptr;
    }
    if (betStage_) {
        betArt_ = betStage_->Add(std::make_unique<RunnerArt>(colour, true, 0));
        betArt_->SetGalloping(dog.has_value());
    }
    SetText(sumDog_, dog ? Loc::Runner(dog->Name()) : Loc::T("Pick a dog"));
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
        if (setup_->Blocker() == StartBlocker::NoStake)
            hint = Loc::T("Choose a stake to continue.");
        else if (setup_->Blocker() == StartBlocker::InsufficientFunds)
            hint = Loc::T("Not enough points for that stake.");
    } else {
        const auto stakes = DogRacingRules::StakeOptions();
        hint = Loc::T("Not enough points: the smallest stake is {0} pts.",
                      stakes.empty() ? int64_t{0} : stakes.front());
    }
    SetText(sumHint_, hint);
    Show(sumHint_, true);
}

void DogRacingLobbyScreen::OnDogChosen(const HorseDefinition& dog) {
    if (live_) {
        live_->Toggle(dog.Number());
        return;
    }
    if (setup_ && !setup_->SelectDog(dog.Number())) Render();
}

void DogRacingLobbyScreen::OnStakeChosen(const std::string& id) {
    if (!setup_) return;
    const auto stake = ReadStake(id);
    if (!stake || !setup_->SelectStake(*stake)) Render();
}

void DogRacingLobbyScreen::OnBack() {
    if (starting_) return;
    HomeScreen::PendingTab() = "games";
    Korvessa::Services::SceneFlow::GoToHome();
}

void DogRacingLobbyScreen::StartRound(const RaceConfiguration& configuration,
                                      std::function<void(bool, std::optional<std::string>, uint64_t)> done) {
    RoundSync::Start(configuration, std::move(done), true);
}

void DogRacingLobbyScreen::OnStart() {
    if (!setup_ || starting_ || live_) return;
    RaceStartResult started = setup_->StartRace();
    if (!started.Success || !started.Configuration) {
        Render();
        return;
    }
    if (startButton_) startButton_->SetEnabled(false);
    starting_ = true;
    const RaceConfiguration configuration = *started.Configuration;
    const RaceSeed kept = started.Seed;
    Kit::Weak<DogRacingLobbyScreen> self(this);
    // Offline the answer comes within this call: the debit above and the session begun here stay
    // in one handler, so a round cut short is settled or refunded at the next start.
    StartRound(configuration,
               [self, configuration, kept](bool ok, std::optional<std::string> message, uint64_t seed) {
                   DogRacingLobbyScreen* screen = self.Get();
                   if (!screen) return;
                   screen->starting_ = false;
                   if (!screen->Root() || !screen->setup_) return;
                   if (!ok) {
                       screen->RefuseStart(configuration, message.value_or(std::string()));
                       return;
                   }
                   if (seed != 0)
                       RaceSession::Begin(configuration, RaceSeed::From(seed));
                   else
                       RaceSession::Begin(configuration, kept);
                   Korvessa::Services::SceneFlow::GoTo(std::string(DogRacingScenes::Race));
               });
}

void DogRacingLobbyScreen::RefuseStart(const RaceConfiguration& configuration, const std::string& message) {
    // Given back before the kept round goes: a run cut off between the two finds the refund.
    PlatformServices::Wallet().Credit(configuration.Stake(), "Refund",
                                      LocalRaceSettlementService::RefundRequestId(configuration.RaceId()));
    RaceEconomy::ForgetKept(configuration.RaceId());
    Korvessa::Services::WalletSync::Pull();
    NewSetup();
    setupChanged_ = setup_->Changed().Subscribe([this] { Render(); });
    for (DogCard* card : cards_) card->SetSelected(false);
    Render();
    SetText(sumHint_, Loc::T(message));
    Show(sumHint_, true);
    SetText(sumConfirm_, "");
    Show(sumConfirm_, false);
}

}  // namespace Games::DogRacing

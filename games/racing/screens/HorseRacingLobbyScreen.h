#pragma once
// HorseRacingLobbyScreen: the screen of "HorseRacing_Lobby". Offline it is the race picker: ten
// runner cards, the stake options, what the stake leaves and what each place pays, the player's
// record, and START RACE, which stakes the device wallet once and opens the race. With a server
// it hosts the live betting board over the same runner cards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceSetup.h"
#include "kit/core/Event.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/ui/ScreenController.h"

namespace Korvessa::UI {
class ScreenHeader;
class SegmentedControl;
class PlatformButton;
}  // namespace Korvessa::UI

namespace Games::HorseRacing {

class HorseCard;
class LiveBetBoard;
class RunnerArt;

class HorseRacingLobbyScreen final : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Scene = "HorseRacing_Lobby";
    static constexpr const char* RaceScene = "HorseRacing_Race";
    static constexpr const char* Document = "UI/HorseRacingLobby";
    static constexpr int64_t WarmMs = 80;

    HorseRacingLobbyScreen();
    ~HorseRacingLobbyScreen() override;

    // For tests and tools.
    RaceSetup* Setup() const { return setup_.get(); }
    LiveBetBoard* Board() const { return live_.get(); }
    const std::vector<HorseCard*>& Cards() const { return cards_; }
    bool Starting() const { return starting_; }
    // The next runner whose jockey is warmed (11 once all ten are).
    int32_t Warmed() const { return warmed_; }

protected:
    void OnLanguageChanged() override;
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;

private:
    void BindLive();
    void BindOffline();
    void RebuildGrid();
    void Render();
    void RenderSummary();
    void OnHorseChosen(const HorseDefinition& horse);
    void OnStakeChosen(const std::string& id);
    void OnBalanceChanged(int64_t balance);
    void OnBack();
    void OnStartPressed();
    void RefuseStart(const RaceConfiguration& configuration, const std::optional<std::string>& message);
    void WarmJockey();
    void NewSetup();
    void ApplyBackground(Kit::UI::Element* root);
    void ApplyBanner();

    std::unique_ptr<RaceSetup> setup_;
    std::unique_ptr<LiveBetBoard> live_;
    std::vector<HorseCard*> cards_;
    bool gridBuilt_ = false;
    bool starting_ = false;
    int32_t warmed_ = 1;
    RunnerArt* betArt_ = nullptr;
    Kit::UI::ScheduledItem warm_;

    Korvessa::UI::ScreenHeader* header_ = nullptr;
    Korvessa::UI::SegmentedControl* stake_ = nullptr;
    Kit::UI::Element* grid_ = nullptr;
    Korvessa::UI::PlatformButton* startButton_ = nullptr;
    Kit::UI::Element* betBadge_ = nullptr;
    Kit::UI::Label* betNumber_ = nullptr;
    Kit::UI::Element* betStage_ = nullptr;
    Kit::UI::Element* pays_ = nullptr;
    Kit::UI::Label* sumHorse_ = nullptr;
    Kit::UI::Label* sumStake_ = nullptr;
    Kit::UI::Label* sumAfter_ = nullptr;
    Kit::UI::Label* sumConfirm_ = nullptr;
    Kit::UI::Label* sumHint_ = nullptr;

    // Subscriptions only: the tree may already be gone when the screen unbinds.
    Kit::Subscription setupChanged_, balanceChanged_, back_, stakeChanged_, startClick_;
    std::vector<Kit::Subscription> cardClicks_;
};

// Registers "HorseRacing_Lobby" and, until the race screen exists, a stand-in "HorseRacing_Race"
// that runs and settles the held round.
class HorseRacingScenes {
public:
    static void Register();
};

}  // namespace Games::HorseRacing

#pragma once
// DogRacingLobbyScreen: the screen of "DogRacing_Lobby". Offline the player picks one of the ten
// dogs and a stake, sees what the stake leaves and what each place pays, and starts a race staked
// once against the device wallet. With a server the lobby shows the ten dogs and hosts the live
// betting board, which takes the bets and enters the race itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/dogracing/engine/DogRaceSetup.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "kit/core/Event.h"
#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"
#include "platform/ui/ScreenController.h"

namespace Korvessa::UI {
class ScreenHeader;
class SegmentedControl;
class PlatformButton;
}  // namespace Korvessa::UI

namespace Games::HorseRacing {
class LiveBetBoard;
class RunnerArt;
}  // namespace Games::HorseRacing

namespace Games::DogRacing {

class DogCard;

class DogRacingLobbyScreen : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Document = "UI/DogRacingLobby";

    DogRacingLobbyScreen();
    ~DogRacingLobbyScreen() override;

    // For tests and tools.
    DogRaceSetup* Setup() const { return setup_.get(); }
    HorseRacing::LiveBetBoard* Board() const { return live_.get(); }
    const std::vector<DogCard*>& Cards() const { return cards_; }
    bool Starting() const { return starting_; }

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override { Rebuild(); }

    // Refunds the stake, starts over with a fresh set-up and shows the message.
    virtual void RefuseStart(const HorseRacing::RaceConfiguration& configuration, const std::string& message);
    // Hands the started round to the round sync; done answers as RoundSync::Start does.
    virtual void StartRound(const HorseRacing::RaceConfiguration& configuration,
                            std::function<void(bool, std::optional<std::string>, uint64_t)> done);

private:
    void BindLive();
    void BindOffline();
    void BuildCards();
    void NewSetup();
    void Render();
    void RenderSummary();
    void OnDogChosen(const HorseRacing::HorseDefinition& dog);
    void OnStakeChosen(const std::string& id);
    void OnBack();
    void OnStart();

    std::unique_ptr<DogRaceSetup> setup_;
    Korvessa::UI::ScreenHeader* header_ = nullptr;
    Korvessa::UI::SegmentedControl* stake_ = nullptr;
    Kit::UI::Element* grid_ = nullptr;
    Korvessa::UI::PlatformButton* startButton_ = nullptr;
    Kit::UI::Label *sumDog_ = nullptr, *sumStake_ = nullptr, *sumAfter_ = nullptr, *sumConfirm_ = nullptr,
                   *sumHint_ = nullptr;
    Kit::UI::Label* betNumber_ = nullptr;
    Kit::UI::Element *betBadge_ = nullptr, *betStage_ = nullptr, *pays_ = nullptr;
    HorseRacing::RunnerArt* betArt_ = nullptr;
    std::vector<DogCard*> cards_;
    bool starting_ = false;
    std::unique_ptr<HorseRacing::LiveBetBoard> live_;

    // Subscriptions only: the tree may already be gone when the screen unbinds.
    Kit::Subscription setupChanged_, balanceChanged_, back_, stakeChanged_, startClick_;
    std::vector<Kit::Subscription> cardClicks_;
};

}  // namespace Games::DogRacing

#pragma once
// RaceLobbyScreen: the lobby both racing games share. Offline it is the race picker: ten runner
// cards, the stake options, what the stake leaves and what each place pays, the player's record,
// and START RACE, which stakes the device wallet once and opens the race. With a server it hosts
// the live betting board over the same runner cards. Each game brings its words, roster, cards
// and art through RaceLobbyGame and the hooks below.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceChoice.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "kit/core/Event.h"
#include "kit/gfx/Texture.h"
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
class RunnerCard;

// What makes a lobby one game's.
struct RaceLobbyGame {
    const char* gameId;      // "horse-racing"
    const char* raceScene;   // the scene START and the live board open
    const char* gridName;    // the element the cards go in
    const char* pickedName;  // the summary's runner label
    const char* pickPrompt;  // the summary before a runner is chosen (a catalogue key)
    bool dogArt;             // the summary's runner art runs as a dog
    const char* homeTab;     // the home tab BACK returns to; nullptr for home's own choice
    std::vector<int64_t> (*stakeOptions)();
    const std::string& (*backgroundColour)();  // the operator's lobby colour, "" for the art
};

class RaceLobbyScreen : public Korvessa::UI::ScreenController {
public:
    using StartDone = std::function<void(bool, std::optional<std::string>, uint64_t)>;

    ~RaceLobbyScreen() override;

    // For tests and tools.
    LiveBetBoard* Board() const { return live_.get(); }
    bool Starting() const { return starting_; }

protected:
    explicit RaceLobbyScreen(RaceLobbyGame game);

    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override { Rebuild(); }

    // A fresh set-up on the device wallet.
    virtual std::unique_ptr<RaceChoice> MakeSetup() = 0;
    virtual std::unique_ptr<RunnerCard> MakeCard(const HorseDefinition& runner) = 0;
    // The preview's banner picture.
    virtual std::shared_ptr<Kit::Gfx::Texture> Banner() = 0;
    // After the lobby is bound, and before it unbinds: a game's own extra work.
    virtual void OnBound(Kit::UI::Element*) {}
    virtual void OnUnbound() {}
    // Hands the started round to the round sync; done answers as RoundSync::Start does.
    virtual void StartRound(const RaceConfiguration& configuration, StartDone done);
    // Refunds the stake, starts over with a fresh set-up and shows the message.
    virtual void RefuseStart(const RaceConfiguration& configuration, const std::string& message);

    RaceChoice* Choice() const { return setup_.get(); }
    const std::vector<RunnerCard*>& RunnerCards() const { return cards_; }

private:
    void BindLive();
    void BindOffline();
    void BuildCards();
    void NewSetup();
    void Render();
    void RenderSummary();
    void ApplyBackground();
    void ApplyBanner();
    void OnRunnerChosen(const HorseDefinition& runner);
    void OnStakeChosen(const std::string& id);
    void OnBack();
    void OnStartPressed();

    RaceLobbyGame game_;
    std::unique_ptr<RaceChoice> setup_;
    std::unique_ptr<LiveBetBoard> live_;
    std::vector<RunnerCard*> cards_;
    bool starting_ = false;
    RunnerArt* betArt_ = nullptr;

    Korvessa::UI::ScreenHeader* header_ = nullptr;
    Korvessa::UI::SegmentedControl* stake_ = nullptr;
    Kit::UI::Element* grid_ = nullptr;
    Korvessa::UI::PlatformButton* startButton_ = nullptr;
    Kit::UI::Element *betBadge_ = nullptr, *betStage_ = nullptr, *pays_ = nullptr;
    Kit::UI::Label *betNumber_ = nullptr, *sumRunner_ = nullptr, *sumStake_ = nullptr, *sumAfter_ = nullptr,
                   *sumConfirm_ = nullptr, *sumHint_ = nullptr;

    // Subscriptions only: the tree may already be gone when the screen unbinds.
    Kit::Subscription setupChanged_, balanceChanged_, back_, stakeChanged_, startClick_;
    std::vector<Kit::Subscription> cardClicks_;
};

}  // namespace Games::HorseRacing

#pragma once
// LiveBetBoard: the betting board of the live PK10 races that a racing lobby hosts when a server
// is configured. It follows the server's live state (polled every 1 s, 0.5 s in the last 5 s of
// betting, 0.3 s once closed), counts down to the close on the server's clock, lets the player
// pick places, runners and the other bet kinds, choose one amount for every pick, place, cancel
// and repeat last round's bets, lists the player's past live bets, and takes the player into the
// running round. One class over three files: the frame (here), the picks and placing
// (LiveBetBoardPicks.cpp) and the records tab (LiveBetBoardRecords.cpp).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "games/racing/engine/LiveRecords.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "kit/core/Component.h"
#include "kit/core/Weak.h"
#include "kit/json/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/services/BackendResult.h"

namespace Kit {
class SceneObject;
}
namespace Korvessa::Services {
class LivePoller;
}
namespace Korvessa::UI {
class PlatformButton;
}

namespace Games::HorseRacing {

// The records tab's answer of "/api/live/{game}/mine?limit=30": the player's recent rounds.
struct LiveRecordRound {
    int64_t id = 0;
    int32_t seq = 0;
    std::string status;  // "betting", "settled", anything else while racing
    int64_t at = 0;      // epoch ms; 0 or less: none
    std::vector<LiveBet> bets;
    int64_t stake = 0;
    int64_t paid = 0;
    int32_t winner = 0;
    std::string name;
    std::vector<int32_t> numbers;  // finishing order
};
KIT_JSON_DECLARE(LiveRecordRound);

struct LiveRecordsAnswer {
    int64_t serverTime = 0;
    std::optional<std::vector<LiveRecordRound>> rounds;
};
KIT_JSON_DECLARE(LiveRecordsAnswer);

class LiveBetBoard {
public:
    struct Runner {
        int32_t Number = 0;
        std::string Name;  // translated by the host
        std::function<void(bool)> Select;
        Kit::UI::Element* Card = nullptr;
    };
    using Configure = std::function<RaceConfiguration(int32_t runner)>;

    using RecordRound = LiveRecordRound;
    using RecordsAnswer = LiveRecordsAnswer;

    static constexpr int64_t TickMs = 100;
    static constexpr int64_t BlinkMs = 600;
    static constexpr float PollSeconds = 1.0f;
    static constexpr float LastSecondsPoll = 0.5f;
    static constexpr float ClosedPoll = 0.3f;
    static constexpr int MaxAmountLength = 12;
    static constexpr double ResultSeconds = 25;
    static constexpr float CelebrateSeconds = 6.5f;

    LiveBetBoard(Kit::SceneObject& owner, Kit::UI::Element* root, std::string gameId, std::string raceScene,
                 Configure configure, std::vector<Runner> runners, Kit::UI::Element* body,
                 Kit::UI::Element* grid);
    ~LiveBetBoard();
    LiveBetBoard(const LiveBetBoard&) = delete;
    LiveBetBoard& operator=(const LiveBetBoard&) = delete;

    // A runner card was tapped: picks it for the chosen place (on the runner tab).
    void Toggle(int32_t runner);
    // Keeps the picks for the next board of the game, stops the tick and the poller.
    void Stop();
    // A round the race screen entered from its waiting view is not entered again by a board.
    static void MarkEntered(int64_t roundId);
    // The message line; hidden when the text is empty.
    void Say(const std::string& text, bool good);

    // The answer of one live-state poll (the poller's handler; public for tools and tests).
    void OnState(const Korvessa::Services::BackendResult& result);
    void Tick();

    // Text helpers.
    static std::string ChipText(int64_t amount);
    // "0.##".
    static std::string X(float value);
    // The scroll offset a chip strip settles at: the nearest whole chip, within the strip.
    static float SnapTarget(float offset, float step, int chips, float viewport);
    struct ChipSizes {
        float width = 0, step = 0;
    };
    // The chip width and step that fit a whole number of chips into the viewport.
    static ChipSizes FitChips(float viewport, int chips, float base, float gap);
    static bool IsTwoSidedOf(std::string_view key, int32_t place);
    // Digits only, at most 12; nothing past the 64-bit range counts ("" stays "").
    static std::string DigitsOnly(std::string_view text);

    // Read by tests and the host.
    const std::vector<std::string>& Picks() const { return chosen_; }
    const std::string& Tab() const { return tab_; }
    int32_t ChosenPlace() const { return forPlace_; }
    int64_t Amount() const;
    bool Sending() const { return sending_; }
    bool Leaving() const { return leaving_; }
    const std::optional<LiveGameState>& State() const { return state_; }
    Korvessa::Services::LivePoller* Poller() const;
    // The player's bets on the game's latest finished round that held any; none when empty.
    static const std::vector<LiveBetItem>* LastBets(const std::string& gameId);
    static void Reset();

private:
    void Build(Kit::UI::Element* body, Kit::UI::Element* grid);
    void BuildTop(Kit::UI::Element& body);
    void BuildHelpButton();
    void BuildTabs(Kit::UI::Element& menu, Kit::UI::Element& area, std::unique_ptr<Kit::UI::Element> grid);
    void BuildBar(Kit::UI::Element& main);
    void Restore();
    void RenderRound();
    void RenderHistory();
    void ShowLive();
    void Enter(const LiveRound& round);
    void EnterWaiting(const LiveRound& open);
    RaceConfiguration ConfigurationFor(const std::vector<LiveBet>& mine) const;
    void Keep();
    void TellResult(const LiveRound& round);
    void ShowHelp();
    void OnWatch();
    void SetPoll(float seconds);
    void SetCaption(const char* english);

    // Picks and placing.
    void ShowTab(const std::string& tab);
    void Pick(const std::string& kind, const std::string& selection);
    Kit::UI::Button* Cell(Kit::UI::Element& parent, const std::string& kind, const std::string& selection,
                          const std::string& name, const std::string& hint);
    void RenderPicks();
    void RenderOdds();
    void RenderTotal();
    void RenderChips();
    void RenderQuickStakes();
    void SizeChips();
    void SnapChips();
    void OnAmountChanged(const std::string& value);
    void Place();
    void OnCancel();
    void OnContinue();
    LiveOdds Odds() const;
    bool BettingOpen() const;

    // Records.
    void FillRecords(Kit::UI::Element* content, std::function<bool()> alive);
    std::unique_ptr<Kit::UI::Element> RecordRow(const RecordRound& round) const;
    std::unique_ptr<Kit::UI::Element> BetView(const LiveBet& bet) const;
    std::string RunnerName(int32_t number) const;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string gameId_, raceScene_;
    Configure configure_;
    std::vector<Runner> runners_;
    Kit::UI::Element* root_ = nullptr;
    Kit::Weak<Kit::Component> poller_;
    Kit::UI::ScheduledItem tick_, blink_;

    std::optional<LiveGameState> state_;
    int64_t shownRound_ = -1;
    bool sending_ = false;
    bool leaving_ = false;
    int64_t openedAt_ = 0;
    std::optional<std::string> notice_;
    double resultShownUntil_ = 0;
    std::set<int64_t> told_;

    Kit::UI::Label* round_ = nullptr;
    Kit::UI::Label* countdownLabel_ = nullptr;
    const char* caption_ = nullptr;  // the English caption shown
    Kit::UI::Label* countdown_ = nullptr;
    Kit::UI::Element* progress_ = nullptr;
    Kit::UI::Element* progressFill_ = nullptr;
    Kit::UI::Button* watch_ = nullptr;
    Kit::UI::Element* watchDot_ = nullptr;
    Kit::UI::Element* history_ = nullptr;
    Kit::UI::Label* message_ = nullptr;

    std::vector<std::string> chosen_;
    std::map<std::string, Kit::UI::Button*> cells_;
    std::map<std::string, Kit::UI::Button*> tabButtons_;
    std::map<std::string, Kit::UI::Element*> tabPages_;
    std::map<int32_t, Kit::UI::Button*> placeButtons_;
    std::map<int32_t, Kit::UI::Label*> marks_;
    std::map<int32_t, Kit::UI::Element*> twoRows_;
    Kit::UI::Element* placesBox_ = nullptr;
    std::vector<Kit::UI::Label*> cardOdds_;
    std::string tab_ = "number";
    int32_t forPlace_ = 1;
    // The screen may stop the board after its elements are gone: the field is held weakly and its
    // text is followed here, so that the amount is still kept then.
    Kit::Weak<Kit::UI::TextField> stake_;
    std::string amountShown_;
    bool stakeTouched_ = false;
    Kit::UI::Element* chips_ = nullptr;
    Kit::UI::ScrollView* chipScroll_ = nullptr;
    float chipStep_ = 0;
    std::string chipsKey_;
    Kit::UI::Label* total_ = nullptr;
    Korvessa::UI::PlatformButton* place_ = nullptr;
    Kit::UI::Button* cancel_ = nullptr;
    Kit::UI::Button* continue_ = nullptr;
    int64_t continuedRound_ = -1;
    Kit::UI::Element* recordsPage_ = nullptr;
};

}  // namespace Games::HorseRacing

#pragma once
// What the race paid: a local round settled once through the race economy and shown from its
// record, or a live round with the server's order and the player's bets, whose figures stay marked
// as paying until the server has settled the round.

#include <functional>
#include <string>
#include <vector>

#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/math/Color.h"
#include "kit/ui/Scheduler.h"
#include "platform/services/BackendResult.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Element;
class Label;
}  // namespace Kit::UI

namespace Korvessa::Services {
class LivePoller;
}

namespace Games::HorseRacing {

class RaceResultsView;
struct LiveBet;

class HorseRacingResultsScreen : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Scene = "HorseRacing_Results";
    static const char* Document();
    // The payout rules of a game as one sentence in the current language.
    static std::string PayoutNote(std::string_view gameId);
    // "3rd of 8" in English; "第 3 名（共 8 位）" in Chinese.
    static std::string Position(const std::string& text);
    // How often a live round's results ask the server whether it has settled.
    static constexpr float LivePollSeconds = 1.5f;

    // The live round's poll while the screen is shown; none for a local round.
    Korvessa::Services::LivePoller* LivePoll() const;

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override { Rebuild(); }

    // What a racing game built on this screen sets: where race-again and the missing-result
    // panel lead, its runners' colours, the upper-case runner word and the winning title.
    virtual const char* LobbySceneName() const { return "HorseRacing_Lobby"; }
    virtual Kit::Color AnimalColour(int32_t number) const;
    virtual std::string AnimalWord() const { return "HORSE"; }
    virtual std::string WinTitle() const { return "WINNER"; }

private:
    void Show(const RaceResultsView& view);
    void BindLive();
    void ShowLive();
    void OnLiveState(const Korvessa::Services::BackendResult& result);
    void AutoBack();
    void ShowBetList(const std::vector<const LiveBet*>& bets,
                     const std::function<int64_t(const LiveBet&)>& paidOf);
    void WinnerBlock(Kit::UI::Label* label, int32_t number);
    void ShowMissingResult();
    void OnRaceAgain();
    void OnHome();
    void Leave(bool home);

    Kit::Subscription corrected_, action_;
    Kit::Weak<Kit::Component> livePoll_;
    Kit::UI::ScheduledItem autoBack_;
    bool liveCelebrated_ = false;
    int64_t nextClose_ = 0, nextOpen_ = 0;
    std::string liveNote_;
};

}  // namespace Games::HorseRacing

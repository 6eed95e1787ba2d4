#pragma once
// What the race paid: a local round settled once through the race economy and shown from its
// record, or a live round with the server's order and the player's bets, whose figures stay marked
// as paying until the server has settled the round.

#include <string>

#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Element;
}

namespace Games::HorseRacing {

class RaceResultsView;

class HorseRacingResultsScreen : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Scene = "HorseRacing_Results";
    static const char* Document();
    // The payout rules of a game as one sentence in the current language.
    static std::string PayoutNote(std::string_view gameId);
    // "3rd of 8" in English; "第 3 名（共 8 位）" in Chinese.
    static std::string Position(const std::string& text);

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override { Rebuild(); }

private:
    void Show(const RaceResultsView& view);
    void ShowLive();
    void ShowMissingResult();
    void OnRaceAgain();
    void OnHome();
    void Leave(bool home);

    Kit::Subscription corrected_, action_;
    bool liveCelebrated_ = false;
};

}  // namespace Games::HorseRacing

#pragma once
// A settled local round as the results screen shows it: ready-made English texts in the
// invariant culture ("1,500 pts", "-25 pts", "44.73 s"), which the screen translates.

#include <cstdint>
#include <string>
#include <vector>

#include "games/racing/engine/RaceSettlement.h"

namespace Games::HorseRacing {

struct ResultsRowView {
    int32_t Position = 0;
    int32_t HorseNumber = 0;
    std::string Label;     // with "  (you)" for the player's runner
    std::string TimeText;  // the winner's own time, the others' gap to it ("+1.25 s")
    bool IsPlayerHorse = false;
};

class RaceResultsView {
public:
    explicit RaceResultsView(const RaceSettlementRecord& record);
    // std::invalid_argument "record" when none.
    explicit RaceResultsView(const RaceSettlementRecordPtr& record);

    bool IsWin() const { return isWin_; }
    const std::string& Title() const { return title_; }
    const std::string& HorseText() const { return horseText_; }
    const std::string& PositionText() const { return positionText_; }
    const std::string& StakeText() const { return stakeText_; }
    const std::string& PayoutText() const { return payoutText_; }
    const std::string& NetLabel() const { return netLabel_; }
    const std::string& NetText() const { return netText_; }
    const std::string& StartingBalanceText() const { return startingBalanceText_; }
    const std::string& BalanceText() const { return balanceText_; }
    const std::string& WinnerText() const { return winnerText_; }
    const std::string& WinnerTimeText() const { return winnerTimeText_; }
    int32_t WinnerNumber() const { return winnerNumber_; }
    int32_t PlayerHorseNumber() const { return playerHorseNumber_; }
    const std::vector<ResultsRowView>& Rows() const { return rows_; }

    // "1,500 pts"; "+25 pts", "0 pts", "-25 pts"; "44.73 s".
    static std::string PointsText(int64_t value);
    static std::string SignedPointsText(int64_t value);
    static std::string SecondsText(double seconds);

private:
    bool isWin_;
    std::string title_, horseText_, positionText_, stakeText_, payoutText_, netLabel_, netText_;
    std::string startingBalanceText_, balanceText_, winnerText_, winnerTimeText_;
    int32_t winnerNumber_, playerHorseNumber_;
    std::vector<ResultsRowView> rows_;
};

}  // namespace Games::HorseRacing

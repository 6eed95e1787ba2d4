#pragma once
// GameActivityEntry: one played round as the lobby shows it; ActivityTotals: a set of totals.

#include <cstdint>
#include <optional>
#include <string>

namespace Korvessa::Services {

class GameActivityEntry {
public:
    // Position form (racing): no result label, no win flag.
    GameActivityEntry(std::string gameId, std::string gameName, std::string subject, int32_t position,
                      int64_t stake, int64_t payout, int64_t timeUtcTicks, std::optional<std::string> roundId)
        : gameId_(std::move(gameId)),
          gameName_(std::move(gameName)),
          subject_(std::move(subject)),
          position_(position),
          stake_(stake),
          payout_(payout),
          timeUtc_(timeUtcTicks),
          roundId_(std::move(roundId)) {}
    // Result form (the fruit machine, server rounds with a result text): position 0.
    GameActivityEntry(std::string gameId, std::string gameName, std::string subject, std::string resultLabel,
                      bool isWin, int64_t stake, int64_t payout, int64_t timeUtcTicks,
                      std::optional<std::string> roundId)
        : gameId_(std::move(gameId)),
          gameName_(std::move(gameName)),
          subject_(std::move(subject)),
          position_(0),
          stake_(stake),
          payout_(payout),
          timeUtc_(timeUtcTicks),
          resultLabel_(std::move(resultLabel)),
          roundId_(std::move(roundId)),
          win_(isWin) {}

    const std::string& GameId() const { return gameId_; }
    const std::string& GameName() const { return gameName_; }
    // What the player bet on ("#3 Thunder", "BET 100"); may be empty.
    const std::string& Subject() const { return subject_; }
    // Finishing position of the pick, from 1; 0 when the round has none.
    int32_t Position() const { return position_; }
    int64_t Stake() const { return stake_; }
    int64_t Payout() const { return payout_; }
    // When the round was settled (or started), UTC ticks (100 ns since 0001-01-01).
    int64_t TimeUtc() const { return timeUtc_; }
    // A result text shown in place of the position; none for position rounds.
    const std::optional<std::string>& ResultLabel() const { return resultLabel_; }
    // The round's id (a race id on the server); matches local rounds with server rounds.
    const std::optional<std::string>& RoundId() const { return roundId_; }
    const std::optional<bool>& WinFlag() const { return win_; }

    // Payout − Stake (saturating: figures from the server are not trusted to fit).
    int64_t Profit() const {
        int64_t profit = 0;
        if (!__builtin_sub_overflow(payout_, stake_, &profit)) return profit;
        return payout_ > stake_ ? INT64_MAX : INT64_MIN;
    }
    // The win flag when present, else a profit above 0.
    bool IsWin() const { return win_ ? *win_ : Profit() > 0; }

private:
    std::string gameId_;
    std::string gameName_;
    std::string subject_;
    int32_t position_;
    int64_t stake_;
    int64_t payout_;
    int64_t timeUtc_;
    std::optional<std::string> resultLabel_;
    std::optional<std::string> roundId_;
    std::optional<bool> win_;
};

struct ActivityTotals {
    int32_t Rounds = 0;
    int32_t Wins = 0;
    int32_t Podium = 0;  // positions 1 to 3
    int64_t Payout = 0;
    int64_t Net = 0;

    ActivityTotals() = default;
    ActivityTotals(int32_t rounds, int32_t wins, int32_t podium, int64_t payout, int64_t net)
        : Rounds(rounds), Wins(wins), Podium(podium), Payout(payout), Net(net) {}
    bool operator==(const ActivityTotals&) const = default;
};

}  // namespace Korvessa::Services

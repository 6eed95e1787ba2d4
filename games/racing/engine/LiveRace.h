#pragma once
// The live round being watched, held across scene changes for the run of the app, with what the
// player's bets in it are worth.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/racing/engine/LiveRecords.h"
#include "games/racing/engine/RaceResult.h"

namespace Games::HorseRacing {

class LiveRace {
public:
    static const std::string& GameId();
    static const std::optional<LiveGameState>& Game();
    static const std::optional<LiveRound>& Round();
    // The held round's race has not started yet.
    static bool Waiting();
    static bool Active() { return Round().has_value(); }

    // Written by the screens; -1 at start, kept by Clear.
    static int64_t CelebratedRound();
    static void SetCelebratedRound(int64_t roundId);
    static int64_t LeftWithBets();
    static void SetLeftWithBets(int64_t roundId);

    // Holds a running round for its race.
    static void Begin(std::string gameId, LiveGameState game, LiveRound round);
    // Holds an open round whose race has not started.
    static void BeginWaiting(std::string gameId, LiveGameState game, LiveRound open);
    // While waiting, newer copies of the held round (same id) and of the game.
    static void RefreshWaiting(const LiveGameState& game, const LiveRound& open);
    // A newer copy of the held round; other ids are ignored.
    static void Update(const LiveRound& round);
    // Forgets round, game, game id and waiting (not CelebratedRound and LeftWithBets).
    static void Clear();
    // The process-start state.
    static void Reset();

    // Seconds since the held round's start on the server's clock; 0 without a round, -1 waiting.
    static double Elapsed();
    // The distinct positive runner numbers of the player's bets, in order of first appearance.
    static std::vector<int32_t> Backed();

    // Compares the server's result of the held round with the simulated race. A difference is
    // logged, and kept (RaceDiffers) so that the screens show the server's order, which decides
    // the money.
    static bool CheckSameRace(const HorseRaceResult* result);
    // The held round's simulation differed from the server's result.
    static bool RaceDiffers();

    // What one bet pays against a server result (the client's preview until the round settles).
    static int64_t Pays(const LiveBet* bet, const LiveRaceResult* result, const LiveGameState* game);
    // (stake, payout) of the player's bets: the server's payout once settled. (0, 0) without
    // bets, or when the amounts leave the 64-bit range.
    static std::pair<int64_t, int64_t> Totals(const LiveRound* round, const LiveGameState* game);

    static std::string Describe(const LiveBet& bet);
    // The first `shown` descriptions joined by two spaces, then "  +" and the number not shown.
    static std::string Summary(const std::vector<LiveBet>& bets, int32_t shown);
    // "SUM 1ST + 2ND SUM 10  SMALL  EVEN  ·  1v10 DRAGON  ..." for an order of ten or more.
    static std::string FactsText(const LiveRaceResult& result);
};

}  // namespace Games::HorseRacing

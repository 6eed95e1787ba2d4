/*
 * Checks the rules that turn a finish order into payouts and texts, the reading and writing of the
 * server's JSON, and the one live round that LiveRace holds. Pk10 works from a plain list of
 * runner numbers in finish order; LiveRace also pays bets on a runner's place, which need the
 * game's payout list, and pays the other kinds at the game's odds. The held round is static state
 * changed by Begin, Update, RefreshWaiting and Clear, so a test can see what an earlier one in the
 * same process left unless it begins a round of its own.
 */
#include <gtest/gtest.h>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/Pk10.h"
#include "kit/core/Log.h"
#include "kit/core/Time.h"
#include "kit/json/Json.h"
#include "platform/services/ServerClock.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace {

using namespace Games::HorseRacing;

// Place 1 is runner 3, place 2 runner 7, down to runner 6 in place 10. The first two add up to 10,
// which is small and even.
const std::vector<int32_t> kOrder = {3, 7, 1, 10, 5, 2, 9, 4, 8, 6};

// Builds a result from runner numbers in finish order. Braces are evaluated from left to right, so
// position has already gone up when the time is worked out: the winner gets place 1 and 32
// seconds, the next runner place 2 and 33.
LiveRaceResult ResultOf(const std::vector<int32_t>& numbers) {
    LiveRaceResult result;
    int32_t position = 1;
    for (int32_t n : numbers)
        result.order.push_back({position++, n, "R" + std::to_string(n), 30.0f + position});
    return result;
}

// For big, small, odd and even the selection is a place: place 2 is runner 7, so big wins there.
// Dragon and tiger compare place n with place 11 - n, and dragon wins when the front place has the
// higher number: place 4 against 7 is runner 10 against 9, a dragon, and place 1 against 10 is
// runner 3 against 6, a tiger. Places out of range, unreadable selections and the kinds runner and
// forecast lose without an error.
TEST(Pk10Test, WinsAgainstTheReferenceOrder) {
    const struct {
        const char* kind;
        const char* selection;
        bool wins;
    } cases[] = {
        {"sumSmall", "", true},     {"sumEven", "", true},     {"sumBig", "", false},
        {"sumOdd", "", false},      {"sum", "10", true},       {"sum", "11", false},
        {"sum", "x", false},        {"big", "2", true},        {"big", "1", false},
        {"small", "1", true},       {"odd", "1", true},        {"even", "1", false},
        {"even", "4", true},        {"big", "0", false},       {"big", "11", false},
        {"big", "", false},         {"tiger", "1", true},      {"tiger", "2", true},
        {"tiger", "3", true},       {"dragon", "4", true},     {"dragon", "5", true},
        {"dragon", "1", false},     {"dragon", "6", false},    {"tiger", "0", false},
        {"number", "4-10", true},   {"number", "4-9", false},  {"number", "4-10-1", false},
        {"number", "11-6", false},  {"number", "x-10", false}, {"runner", "3", false},
        {"forecast", "3-7", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pk10::Won(c.kind, c.selection, kOrder), c.wins) << c.kind << " " << c.selection;
    }
    EXPECT_EQ(Pk10::SumOf(kOrder), 10);
    EXPECT_FALSE(Pk10::Won("sumSmall", "", {3, 7, 1}));  // fewer than ten runners never win
}

// Runner 5 is small and 6 big; a total of 11 is small and 12 big.
TEST(Pk10Test, BigAndSmallChangeBetweenFiveAndSixAndTheSumsBetweenElevenAndTwelve) {
    const std::vector<int32_t> fiveSix = {5, 6, 1, 2, 3, 4, 7, 8, 9, 10};  // total 11
    // Runner 6 appears twice, which no real race gives; it moves the total to 12 by changing one
    // number, and the rules accept it because they read the numbers by place.
    const std::vector<int32_t> sixSix = {6, 6, 1, 2, 3, 4, 7, 8, 9, 10};   // total 12
    const struct {
        const char* kind;
        const char* selection;
        const std::vector<int32_t>& order;
        bool wins;
    } cases[] = {
        {"big", "1", fiveSix, false},   {"small", "1", fiveSix, true},   {"big", "2", fiveSix, true},
        {"small", "2", fiveSix, false}, {"sumBig", "", fiveSix, false},  {"sumSmall", "", fiveSix, true},
        {"sumBig", "", sixSix, true},   {"sumSmall", "", sixSix, false}, {"sumOdd", "", fiveSix, true},
        {"sumEven", "", sixSix, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pk10::Won(c.kind, c.selection, c.order), c.wins)
            << c.kind << " " << c.selection << " sum " << Pk10::SumOf(c.order);
    }
}

// Each kind pays at its own odds, and the game's odds come before the defaults.
TEST(LiveRaceTest, EachKindPaysAtTheGamesOddsForIt) {
    // The odds set here differ from one another, so a kind paid from the wrong field shows up as
    // another amount.
    LiveGameState game;
    game.odds = LiveOdds{};
    game.odds->number = 3;
    game.odds->twoSided = 4;
    game.odds->dragonTiger = 5;
    game.odds->sumBig = 6;
    game.odds->sumSmall = 7;
    game.odds->sumOdd = 8;
    game.odds->sumEven = 9;
    // The list starts at a total of 3, the lowest that two runners can make: a total of 10 is
    // index 7, odds 27, and 100 points pay 2,700; a total of 13 is index 10, odds 30.
    for (size_t i = 0; i < game.odds->sums.size(); ++i) game.odds->sums[i] = 20.0f + static_cast<float>(i);
    const LiveRaceResult ten = ResultOf(kOrder);                                // sum 10: small, even
    const LiveRaceResult thirteen = ResultOf({6, 7, 1, 10, 5, 2, 9, 4, 8, 3});  // sum 13: big, odd
    const struct {
        LiveBet bet;
        const LiveRaceResult& result;
        int64_t pays;
    } cases[] = {
        {{"number", "4-10", 100}, ten, 300},  {{"big", "2", 100}, ten, 400},
        {{"odd", "1", 100}, ten, 400},        {{"tiger", "1", 100}, ten, 500},
        {{"dragon", "4", 100}, ten, 500},     {{"sumBig", "", 100}, thirteen, 600},
        {{"sumSmall", "", 100}, ten, 700},    {{"sumOdd", "", 100}, thirteen, 800},
        {{"sumEven", "", 100}, ten, 900},     {{"sum", "10", 100}, ten, 2700},
        {{"sum", "13", 100}, thirteen, 3000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LiveRace::Pays(&c.bet, &c.result, &game), c.pays) << c.bet.kind << " " << c.bet.selection;
    }
    LiveGameState noOdds;
    const LiveBet number{"number", "4-10", 100};
    EXPECT_EQ(LiveRace::Pays(&number, &ten, &noOdds), 994);  // the default 9.95
}

// The amounts follow from the single-precision value of the odds, and the product is cut to whole
// points. For 100 points 1.98 is held slightly too high and still pays 198, while 9.95 is held as
// about 9.9499998 and makes 994.99998, which pays 994. Rounding to the nearest point would pay 995
// instead.
TEST(Pk10Test, SinglePrecisionOddsSetThePayouts) {
    const LiveOdds odds;
    const std::vector<int32_t> sumEleven = {5, 6, 1, 2, 3, 4, 7, 8, 9, 10};  // 11: small and odd
    const struct {
        LiveBet bet;
        const std::vector<int32_t>& order;
        int64_t pays;
    } cases[] = {
        {{"sumSmall", "", 100, 0}, sumEleven, 177},
        {{"sumOdd", "", 100, 0}, sumEleven, 177},
        {{"number", "1-5", 100, 0}, sumEleven, 994},
        {{"big", "2", 100, 0}, kOrder, 198},
        {{"sumEven", "", 100, 0}, kOrder, 218},
        {{"sum", "10", 10, 0}, kOrder, 105},    // 10.5 for a total of 10
        {{"sum", "11", 10, 0}, sumEleven, 85},  // 8.5, the shortest odds, for 11
        {{"big", "1", 100, 0}, kOrder, 0},
        {{"runner", "3", 100, 0}, kOrder, 0},
        {{"big", "2", INT64_MAX, 0}, kOrder, 0},  // past 64 bits: nothing, never undefined
    };
    for (const auto& c : cases) EXPECT_EQ(Pk10::Pays(c.bet, c.order, odds), c.pays) << c.bet.kind;
    EXPECT_EQ(Pk10::OddsFor("forecast", "1-2", odds), 0.0f);
    // 0 stands for a total without odds. Two different runners from 1 to 10 add up to between 3
    // and 19, so 2 and 20 are just outside.
    EXPECT_EQ(odds.Sum(2), 0.0f);
    EXPECT_EQ(odds.Sum(19), 42.5f);
    EXPECT_EQ(odds.Sum(20), 0.0f);
}

// A number bet names place and runner as 3-7. When the place cannot be read the text falls back to
// the raw selection, but the runner after the dash is still found; without a dash there is none.
// Dragon and tiger name the rival place as 11 minus the first: 2 gives 2v9, and an unreadable
// place counts as 0 and gives 0v11. For the lowest 32-bit place the rival is 2147483659, so the
// subtraction needs 64 bits.
TEST(Pk10Test, DescriptionsNamesAndNumbers) {
    const struct {
        LiveBet bet;
        const char* text;
        int32_t number;
    } cases[] = {
        {{"number", "3-7"}, "3RD 7", 7},
        {{"number", "x-7"}, "x-7", 7},
        {{"number", "37"}, "37", 0},
        {{"dragon", "2"}, "2v9 DRAGON", 0},
        {{"tiger", "q"}, "0v11 TIGER", 0},
        {{"dragon", "-2147483648"}, "-2147483648v2147483659 DRAGON", 0},  // a server's wild place
        {{"sumOdd", ""}, "SUM ODD", 0},
        {{"sum", "12"}, "SUM 12", 0},
        {{"runner", "5"}, "5", 5},
        {{"runner", "five"}, "five", 0},
        {{"big", "1"}, "1ST BIG", 0},
        {{"odd", "z"}, "? ODD", 0},
        {{"small", ""}, "SMALL", 0},
        {{"tricast", "1-2-3"}, "TRICAST 1-2-3", 0},
        {{"jackpot", "1"}, "JACKPOT", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pk10::Describe(c.bet), c.text);
        EXPECT_EQ(Pk10::NumberOf(c.bet), c.number) << c.text;
    }
    EXPECT_EQ(Pk10::PlaceName(0), "?");
    EXPECT_EQ(Pk10::PlaceName(11), "?");
    EXPECT_EQ(Pk10::PlaceName(10), "10TH");
    EXPECT_EQ(Pk10::DragonsText(LiveFlags{{true, false, true, false, true}}),
              "1v10 DRAGON  2v9 TIGER  3v8 DRAGON  4v7 TIGER  5v6 DRAGON");
    EXPECT_EQ(Pk10::DragonsText(LiveFlags{}), "");
    const std::string twelve = Pk10::DragonsText(LiveFlags{std::vector<bool>(12, false)});
    EXPECT_EQ(twelve.substr(twelve.size() - 23), "11v0 TIGER  12v-1 TIGER");
    // Runner numbers are the server's: their sum is held within 32 bits, never wrapped.
    EXPECT_EQ(Pk10::SumOf({INT32_MAX, 1, 3, 4, 5, 6, 7, 8, 9, 10}), INT32_MAX);
    EXPECT_EQ(Pk10::SumOf({INT32_MIN, -1, 3, 4, 5, 6, 7, 8, 9, 10}), INT32_MIN);
    EXPECT_EQ(Pk10::SumText(10, false, false), "1ST + 2ND SUM 10  SMALL  EVEN");
    EXPECT_TRUE(Pk10::IsPk10({"odd", "3"}));
    EXPECT_FALSE(Pk10::IsPk10({"odd", ""}));
    EXPECT_FALSE(Pk10::IsPk10({"runner", "3"}));
}

// Fields that are missing keep their defaults, such as a balance of -1 and two-sided odds of 1.98,
// and unknown ones are passed over. A value of the wrong type, such as a word for an id or a
// number for a flag, fails the whole read instead of leaving a half-filled state.
TEST(LiveRaceTest, RecordsReadFromTheServersShapes) {
    const auto state = Kit::Json::Read<LiveGameState>(R"({
        "serverTime": 1767225600000, "gameId": "horse-racing", "enabled": true, "maxBet": 5000,
        "quickStakes": [10, 50], "payoutList": [{"position": 1, "num": 2, "den": 1}],
        "odds": {"number": 9.5, "sums": [40]},
        "open": {"id": 88, "seq": 12, "status": "betting", "closesAt": 1767225630000, "seed": ""},
        "running": {"id": 87, "status": "racing", "startsAt": 1767225590000, "seed": "18446744073709551615",
                    "mine": [{"kind": "runner", "selection": "3", "stake": 25}],
                    "result": {"order": [{"position": 1, "number": 3, "name": "Storm", "time": 44.7}],
                               "dragons": [true, false, true, false, true]}},
        "history": [{"seq": 11, "numbers": [1,2,3], "dragons": [false]}], "extra": {"ignored": 1}})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->balance, -1);
    EXPECT_EQ(state->odds->number, 9.5f);
    EXPECT_EQ(state->odds->twoSided, 1.98f);
    EXPECT_EQ(state->odds->Sum(3), 40.0f);
    EXPECT_EQ(state->open->Seed(), std::nullopt);
    // The seed is text in the JSON: this one is the largest 64-bit value, which a number read as a
    // double could not hold exactly.
    EXPECT_EQ(state->running->Seed(), RaceSeed(UINT64_MAX));
    EXPECT_TRUE(state->running->HasMyBets());
    EXPECT_FALSE(state->running->Settled());
    EXPECT_EQ(state->running->result->dragons, (LiveFlags{{true, false, true, false, true}}));
    EXPECT_EQ(state->history[0].dragons.size(), 1u);
    EXPECT_FALSE(state->last);
    EXPECT_FALSE(Kit::Json::Read<LiveGameState>(R"({"open": {"id": "eighty"}})"));
    EXPECT_FALSE(Kit::Json::Read<LiveGameState>(R"({"history": [{"dragons": [1]}]})"));

    const LiveBetRequest request{88, "b0123", {{"big", "1", 10}}};
    EXPECT_EQ(Kit::Json::Write(request),
              R"({"roundId":88,"betKey":"b0123","bets":[{"kind":"big","selection":"1","stake":10}]})");
}

TEST(LiveRaceTest, HoldsRoundsWaitingAndElapsedOnTheServerClock) {
    // These first values hold only while no test in the process has begun or celebrated a round,
    // since Clear leaves the celebrated round in place.
    EXPECT_FALSE(LiveRace::Active());
    EXPECT_EQ(LiveRace::Elapsed(), 0.0);
    EXPECT_EQ(LiveRace::CelebratedRound(), -1);
    EXPECT_EQ(LiveRace::LeftWithBets(), -1);

    LiveRound open;
    open.id = 5;
    open.startsAt = Korvessa::Services::ServerClock::NowMs() - 10'000;
    LiveRace::BeginWaiting("horse-racing", LiveGameState{}, open);
    EXPECT_TRUE(LiveRace::Waiting());
    // -1 is the answer while waiting, although the start time already lies ten seconds back; after
    // Begin the same round counts from it.
    EXPECT_EQ(LiveRace::Elapsed(), -1.0);

    LiveRound newer = open;
    newer.seq = 9;
    LiveRound other = open;
    other.id = 6;
    LiveRace::RefreshWaiting(LiveGameState{}, other);
    EXPECT_EQ(LiveRace::Round()->id, 5);
    LiveRace::RefreshWaiting(LiveGameState{}, newer);
    EXPECT_EQ(LiveRace::Round()->seq, 9);

    LiveRace::Begin("horse-racing", LiveGameState{}, newer);
    EXPECT_FALSE(LiveRace::Waiting());
    EXPECT_NEAR(LiveRace::Elapsed(), 10.0, 0.5);
    other.seq = 99;
    LiveRace::Update(other);  // another round: ignored
    EXPECT_EQ(LiveRace::Round()->seq, 9);
    LiveRound wild = newer;
    wild.startsAt = INT64_MIN;  // a start time no subtraction of 64-bit integers survives
    LiveRace::Update(wild);
    // 2^63 milliseconds are about 9.22e15 seconds, so the result stays huge and positive where a
    // 64-bit subtraction would have overflowed.
    EXPECT_GT(LiveRace::Elapsed(), 9e15);
    LiveRace::Update(newer);

    LiveRace::SetCelebratedRound(5);
    LiveRace::Clear();
    EXPECT_FALSE(LiveRace::Active());
    EXPECT_EQ(LiveRace::GameId(), "");
    EXPECT_EQ(LiveRace::CelebratedRound(), 5);
}

TEST(LiveRaceTest, BackedRunnersPaysTotalsAndSummary) {
    LiveGameState game;
    game.payoutList = {{1, 2, 1}, {2, 3, 2}, {2, 9, 1}, {3, 5, 0}};
    LiveRound round;
    round.id = 1;
    round.mine = {{"runner", "4", 25},
                  {"number", "2-4", 10},
                  {"number", "3-9", 10},
                  {"big", "2", 100},
                  {"runner", "x", 5}};
    LiveRace::Begin("horse-racing", game, round);
    // Runner 4 is backed twice but listed once; the big bet names a place, not a runner, and the
    // unreadable runner is left out.
    EXPECT_EQ(LiveRace::Backed(), (std::vector<int32_t>{4, 9}));

    const LiveRaceResult second = ResultOf({3, 4, 1, 10, 5, 2, 9, 7, 8, 6});
    const LiveBet runner{"runner", "4", 25};
    EXPECT_EQ(LiveRace::Pays(&runner, &second, &game), 37);  // first record for place 2 wins
    EXPECT_EQ(LiveRace::Pays(&runner, &second, nullptr), 0);
    const LiveBet third{"runner", "1", 25};
    EXPECT_EQ(LiveRace::Pays(&third, &second, &game), 0);  // a zero denominator pays nothing
    const LiveBet huge{"runner", "3", INT64_MAX};
    EXPECT_EQ(LiveRace::Pays(&huge, &second, &game), 0);
    const LiveRaceResult shortOrder = ResultOf({3, 4, 1});
    EXPECT_EQ(LiveRace::Pays(&runner, &shortOrder, &game), 0);
    const LiveBet big{"big", "2", 100};
    EXPECT_EQ(LiveRace::Pays(&big, &second, nullptr), 0);  // 4 is small
    EXPECT_EQ(LiveRace::Pays(&big, &second, &game), 0);

    round.result = second;
    // The stakes are 25 + 10 + 10 + 100 + 5 = 150. Two bets win: runner 4 with 37, and 2-4 with
    // 99, which is 10 at the default 9.95, cut down. The others lose, as place 3 went to runner 1
    // and place 2 to a small runner.
    EXPECT_EQ(LiveRace::Totals(&round, &game), std::make_pair(int64_t{150}, int64_t{37 + 99}));
    round.status = "settled";
    round.myPayout = 120;
    EXPECT_EQ(LiveRace::Totals(&round, &game), std::make_pair(int64_t{150}, int64_t{120}));
    round.mine.push_back({"big", "1", INT64_MAX});
    // A stake total past 64 bits gives 0 for both values, even though the payout of this settled
    // round is known.
    EXPECT_EQ(LiveRace::Totals(&round, &game), std::make_pair(int64_t{0}, int64_t{0}));
    EXPECT_EQ(LiveRace::Totals(nullptr, &game), std::make_pair(int64_t{0}, int64_t{0}));

    const std::vector<LiveBet> five = {
        {"big", "1"}, {"sumOdd", ""}, {"runner", "5"}, {"odd", "2"}, {"sum", "7"}};
    EXPECT_EQ(LiveRace::Summary(five, 3), "1ST BIG  SUM ODD  5  +2");
    EXPECT_EQ(LiveRace::Summary({}, 3), "");
}

TEST(LiveRaceTest, FactsFromTheResultOrWorkedOutFromTheOrder) {
    LiveRaceResult result = ResultOf(kOrder);
    EXPECT_EQ(
        LiveRace::FactsText(result),
        "SUM 1ST + 2ND SUM 10  SMALL  EVEN  ·  1v10 TIGER  2v9 TIGER  3v8 TIGER  4v7 DRAGON  5v6 DRAGON");
    // By the order, place 3 against 8 is runner 1 against 4, a tiger; the flags that came with the
    // result say dragon and take precedence.
    result.dragons = LiveFlags{{true, true, true, true, true}};
    EXPECT_NE(LiveRace::FactsText(result).find("3v8 DRAGON"), std::string::npos);
    EXPECT_EQ(LiveRace::FactsText(ResultOf({1, 2, 3})), "");
}

// Seed 0 fixes the simulated order. A round result that agrees with it passes; with the first two
// runners swapped the check fails, logs one warning and sets a flag that Clear takes back.
TEST(LiveRaceTest, CheckSameRaceKeepsADifferenceForTheScreens) {
    const auto field = Testing::DefaultField(10);
    const RaceConfiguration config(std::string("live"), field, field[0], 10, std::nullopt, std::nullopt);
    const auto simulated =
        HorseRaceSimulator::Simulate(config, RaceSeed(0));  // 9, 8, 1, 5, 6, 10, 2, 7, 3, 4
    EXPECT_TRUE(LiveRace::CheckSameRace(&simulated));       // nothing held: nothing to compare

    LiveRound round;
    round.id = 3;
    round.result = ResultOf({9, 8, 1, 5, 6, 10, 2, 7, 3, 4});
    LiveRace::Begin("horse-racing", LiveGameState{}, round);
    EXPECT_TRUE(LiveRace::CheckSameRace(&simulated));
    EXPECT_FALSE(LiveRace::RaceDiffers());

    round.result = ResultOf({8, 9, 1, 5, 6, 10, 2, 7, 3, 4});
    LiveRace::Update(round);
    Kit::LogCapture log;
    EXPECT_FALSE(LiveRace::CheckSameRace(&simulated));
    EXPECT_TRUE(LiveRace::RaceDiffers());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(
        log.Contains(Kit::LogLevel::Warning,
                     "[LiveRace] this race differs from the server's result: loading the newest game"));
    LiveRace::Clear();
    EXPECT_FALSE(LiveRace::RaceDiffers());
}

}  // namespace

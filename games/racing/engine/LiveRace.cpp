/*
 * Keeps one process-wide round with its game, and works out what bets pay. Begin or BeginWaiting
 * fills the shared state, RefreshWaiting and Update replace its copies only when the round id
 * matches, and Clear empties it. CheckSameRace compares the held round's server result with a
 * local simulation and records a mismatch in the same state. Pays, Totals and the text builders
 * use only their arguments, so they also work for rounds that are not held.
 */
#include "games/racing/engine/LiveRace.h"

#include <algorithm>

#include "games/racing/engine/Pk10.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/text/Parse.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerClock.h"

namespace Games::HorseRacing {

namespace {

// waiting is set only together with a round, and differs describes the round held now. The last
// two are round ids, with -1 for none.
struct State {
    std::string gameId;
    std::optional<LiveGameState> game;
    std::optional<LiveRound> round;
    bool waiting = false;
    bool differs = false;
    int64_t celebratedRound = -1;
    int64_t leftWithBets = -1;
};

State& S() {
    static State state;
    return state;
}

std::vector<int32_t> OrderOf(const LiveRaceResult& result) {
    std::vector<int32_t> order;
    order.reserve(result.order.size());
    for (const auto& finish : result.order) order.push_back(finish.number);
    return order;
}

std::string T(std::string_view english) { return Korvessa::Core::Loc::T(english); }

}  // namespace

const std::string& LiveRace::GameId() { return S().gameId; }
const std::optional<LiveGameState>& LiveRace::Game() { return S().game; }
const std::optional<LiveRound>& LiveRace::Round() { return S().round; }
bool LiveRace::Waiting() { return S().waiting; }
int64_t LiveRace::CelebratedRound() { return S().celebratedRound; }
void LiveRace::SetCelebratedRound(int64_t roundId) { S().celebratedRound = roundId; }
int64_t LiveRace::LeftWithBets() { return S().leftWithBets; }
void LiveRace::SetLeftWithBets(int64_t roundId) { S().leftWithBets = roundId; }
bool LiveRace::RaceDiffers() { return S().differs; }

void LiveRace::Begin(std::string gameId, LiveGameState game, LiveRound round) {
    auto& s = S();
    // Must run before the round is replaced, as it compares the old id with the new: a mismatch
    // found in round 7 survives another Begin of round 7 and is dropped by round 8.
    s.differs = s.differs && s.round && s.round->id == round.id;
    s.gameId = std::move(gameId);
    s.game = std::move(game);
    s.round = std::move(round);
    s.waiting = false;
}

void LiveRace::BeginWaiting(std::string gameId, LiveGameState game, LiveRound open) {
    // Begin clears waiting, so the flag can only be set after it.
    Begin(std::move(gameId), std::move(game), std::move(open));
    S().waiting = true;
}

void LiveRace::RefreshWaiting(const LiveGameState& game, const LiveRound& open) {
    auto& s = S();
    // Once Begin has taken the round over, waiting is false and a late refresh is dropped, so it
    // cannot put an open copy over the running one.
    if (!s.waiting || !s.round || s.round->id != open.id) return;
    s.game = game;
    s.round = open;
}

void LiveRace::Update(const LiveRound& round) {
    auto& s = S();
    if (s.round && s.round->id == round.id) s.round = round;
}

void LiveRace::Clear() {
    auto& s = S();
    s.gameId.clear();
    s.game.reset();
    s.round.reset();
    s.waiting = false;
    s.differs = false;
}

void LiveRace::Reset() { S() = State{}; }

KIT_STATIC_RESET(LiveRace::Reset);

double LiveRace::Elapsed() {
    const auto& s = S();
    if (!s.round) return 0;
    if (s.waiting) return -1;
    // In doubles: a start time from the server cannot overflow the subtraction.
    return (static_cast<double>(Korvessa::Services::ServerClock::NowMs()) -
            static_cast<double>(s.round->startsAt)) /
           1000.0;
}

std::vector<int32_t> LiveRace::Backed() {
    std::vector<int32_t> numbers;
    const auto& s = S();
    if (!s.round) return numbers;
    for (const auto& bet : s.round->mine) {
        const int32_t n = Pk10::NumberOf(bet);
        // Bets on 3, 7 and 3 give {3, 7}; a bet for which NumberOf gives zero or less adds
        // nothing.
        if (n > 0 && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    return numbers;
}

bool LiveRace::CheckSameRace(const HorseRaceResult* result) {
    auto& s = S();
    // With nothing to compare the race counts as the same, and an earlier mismatch stays recorded.
    if (!s.round || !s.round->result || !result || s.round->result->order.empty()) return true;
    const auto& server = s.round->result->order;
    const auto& local = result->FinishOrder();
    bool same = server.size() == local.size();
    // Unequal lengths leave same false from the outset, so the loop never indexes past the shorter
    // list.
    for (size_t i = 0; same && i < server.size(); ++i) same = server[i].number == local[i].Horse.Number();
    if (!same) {
        Kit::Log::Warning("[LiveRace] this race differs from the server's result: loading the newest game");
        s.differs = true;
    }
    return same;
}

int64_t LiveRace::Pays(const LiveBet* bet, const LiveRaceResult* result, const LiveGameState* game) {
    if (!bet || !result || result->order.size() < 10) return 0;
    const auto order = OrderOf(*result);
    if (Pk10::IsPk10(*bet)) {
        static const LiveOdds defaults;
        // Pk10 bets fall back to default odds when the game has none, whereas runner bets need the
        // game's payout list and pay 0 without it.
        const LiveOdds& odds = game && game->odds ? *game->odds : defaults;
        return Pk10::Pays(*bet, order, odds);
    }
    if (bet->kind != "runner") return 0;
    const auto parsed = Kit::Text::ParseInt32(bet->selection);
    if (!parsed) return 0;
    const auto it = std::find(order.begin(), order.end(), *parsed);
    if (it == order.end() || !game) return 0;
    const int32_t place = static_cast<int32_t>(it - order.begin()) + 1;
    for (const auto& payout : game->payoutList) {
        // Skipping a denominator of zero or less keeps the division below valid, and the search
        // goes on to later entries for the place.
        if (payout.position != place || payout.den <= 0) continue;
        int64_t product;
        // An amount past 64 bits is an answer that cannot be read: it pays nothing here.
        if (__builtin_mul_overflow(bet->stake, payout.num, &product)) return 0;
        // Multiplying first keeps the fraction until the end: a stake of 5 at 3/2 is 15 / 2, which
        // pays 7.
        return product / payout.den;
    }
    return 0;
}

std::pair<int64_t, int64_t> LiveRace::Totals(const LiveRound* round, const LiveGameState* game) {
    if (!round || round->mine.empty()) return {0, 0};
    int64_t stake = 0, payout = 0;
    for (const auto& bet : round->mine) {
        if (__builtin_add_overflow(stake, bet.stake, &stake)) return {0, 0};
        // Until settlement each bet is previewed through Pays, or counts 0 while there is no
        // result; afterwards only the stakes are summed here.
        if (!round->Settled()) {
            const int64_t pays = round->result ? Pays(&bet, &*round->result, game) : 0;
            if (__builtin_add_overflow(payout, pays, &payout)) return {0, 0};
        }
    }
    if (round->Settled()) payout = round->myPayout;
    return {stake, payout};
}

std::string LiveRace::Describe(const LiveBet& bet) { return Pk10::Describe(bet); }

std::string LiveRace::Summary(const std::vector<LiveBet>& bets, int32_t shown) {
    std::string text;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. Five bets with shown 3 end in "  +2".
    const size_t count = std::min(bets.size(), static_cast<size_t>(std::max(0, shown)));
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += "  ";
        text += Describe(bets[i]);
    }
    if (bets.size() > count) text += "  +" + std::to_string(bets.size() - count);
    return text;
}

std::string LiveRace::FactsText(const LiveRaceResult& result) {
    if (result.order.size() < 10) return "";
    const auto order = OrderOf(result);
    const int32_t sum = Pk10::SumOf(order);
    LiveFlags dragons = result.dragons;
    // The server's flags are used only when there are exactly five; otherwise all five are worked
    // out again from the order.
    if (dragons.size() != 5) {
        dragons.values.clear();
        for (int32_t place = 1; place <= 5; ++place) dragons.values.push_back(Pk10::Dragon(order, place));
    }
    // A sum of 11 is not above the limit but is odd, so it passes false and true; 12 passes true
    // and false.
    return T("SUM") + " " + Pk10::SumText(sum, sum > 11, sum % 2 != 0) + "  ·  " + Pk10::DragonsText(dragons);
}

}  // namespace Games::HorseRacing

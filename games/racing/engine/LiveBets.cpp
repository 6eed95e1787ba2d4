#include "games/racing/engine/LiveBets.h"

#include <algorithm>

#include "kit/core/Guid.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/ServerClock.h"
#include "platform/services/WalletSync.h"

namespace Games::HorseRacing {

namespace {

using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::ServerClock;
using Korvessa::Services::WalletSync;

// A bet whose outcome is unknown (in flight, or no readable answer): its picks and the body that was
// sent. Every one of the open round is kept, so the same picks always go out with the same key.
struct Unconfirmed {
    std::string gameId;
    int64_t roundId = 0;
    std::string picks;  // the bets as JSON, to compare
    std::string json;   // the body sent, with its bet key
};

std::vector<Unconfirmed>& Pending() {
    static std::vector<Unconfirmed> pending;
    return pending;
}

std::string PicksText(const std::vector<LiveBetItem>& bets) {
    LiveBetRequest picks;
    picks.bets = bets;
    return Kit::Json::Write(picks);
}

// The server may have taken the bet: no answer, an answer that cannot be read, or a server error.
bool OutcomeUnknown(const BackendResult& result, bool parsed) {
    return result.NetworkError || result.Status >= 500 || (result.Ok() && !parsed);
}

}  // namespace

std::string LiveBets::NewBetKey() { return "b" + Kit::Guid::New().ToString().substr(0, 24); }

void LiveBets::Place(const std::string& gameId, int64_t roundId, const std::vector<LiveBetItem>& bets,
                     BetDone done) {
    const std::string picks = PicksText(bets);
    auto& pending = Pending();
    // A bet for another round: the game's earlier round has closed, and its keys go with it.
    std::erase_if(pending, [&](const Unconfirmed& u) { return u.gameId == gameId && u.roundId != roundId; });
    const auto earlier = std::find_if(pending.begin(), pending.end(), [&](const Unconfirmed& u) {
        return u.gameId == gameId && u.roundId == roundId && u.picks == picks;
    });
    std::string json;
    if (earlier != pending.end()) {
        json = earlier->json;
    } else {
        json = Kit::Json::Write(LiveBetRequest{roundId, NewBetKey(), bets});
        pending.push_back(Unconfirmed{gameId, roundId, picks, json});
    }
    Send(
        gameId, json,
        [json, done = std::move(done)](bool ok, std::optional<std::string> message,
                                       std::optional<LiveRound> round) {
            if (done) done(ok, std::move(message), std::move(round));
        },
        true);
}

void LiveBets::Send(const std::string& gameId, const std::string& json, BetDone done, bool mayRetry) {
    const double sent = ServerClock::Stamp();
    Backend::Post(
        "/api/live/" + gameId + "/bet", json,
        [gameId, json, done = std::move(done), mayRetry, sent](const BackendResult& result) {
            if (result.NetworkError && mayRetry) {
                Send(gameId, json, done, false);
                return;
            }
            const auto answer = result.Ok() ? result.Parse<LiveBetAnswer>() : std::nullopt;
            // The answer settles its own body's outcome only.
            if (!OutcomeUnknown(result, answer.has_value()))
                std::erase_if(Pending(), [&](const Unconfirmed& u) { return u.json == json; });
            if (answer) {
                ServerClock::Observe(answer->serverTime, sent);
                if (answer->balance) WalletSync::ApplyBalance(*answer->balance, answer->serverTime);
                if (done) done(true, std::nullopt, answer->round);
            } else if (result.Ok()) {
                if (done) done(false, std::string(NotUnderstood), std::nullopt);
            } else if (done) {
                done(false, result.Message, std::nullopt);
            }
        },
        true);
}

void LiveBets::Cancel(const std::string& gameId, int64_t roundId, CancelDone done) {
    const double sent = ServerClock::Stamp();
    Backend::Post(
        "/api/live/" + gameId + "/cancel", LiveCancelRequest{roundId},
        [gameId, roundId, done = std::move(done), sent](const BackendResult& result) {
            const auto answer = result.Ok() ? result.Parse<LiveCancelAnswer>() : std::nullopt;
            if (answer) {
                // The round's bets are gone at the server: the same picks again are a new bet. Until
                // then a bet that may have been taken keeps its key.
                std::erase_if(Pending(), [&](const Unconfirmed& u) {
                    return u.gameId == gameId && u.roundId == roundId;
                });
                ServerClock::Observe(answer->serverTime, sent);
                if (answer->balance) WalletSync::ApplyBalance(*answer->balance, answer->serverTime);
                if (done) done(true, std::nullopt, answer->round, answer->refunded);
            } else if (result.Ok()) {
                if (done) done(false, std::string(NotUnderstood), std::nullopt, 0);
            } else if (done) {
                done(false, result.Message, std::nullopt, 0);
            }
        },
        true);
}

void LiveBets::Reset() { Pending().clear(); }

KIT_STATIC_RESET(LiveBets::Reset);

}  // namespace Games::HorseRacing

#include "games/racing/engine/LiveBets.h"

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

// The last bet whose outcome is unknown (no readable answer): its picks and the body that was sent.
struct Unconfirmed {
    std::string gameId;
    int64_t roundId = 0;
    std::string picks;  // the bets as JSON, to compare
    std::string json;   // the body sent, with its bet key
};

std::optional<Unconfirmed>& Pending() {
    static std::optional<Unconfirmed> pending;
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
    std::string json;
    if (pending && pending->gameId == gameId && pending->roundId == roundId && pending->picks == picks) {
        json = pending->json;
    } else {
        json = Kit::Json::Write(LiveBetRequest{roundId, NewBetKey(), bets});
    }
    pending = Unconfirmed{gameId, roundId, picks, json};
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
            auto& pending = Pending();
            // Only the body that is still the unconfirmed one is settled by this answer.
            if (pending && pending->json == json && !OutcomeUnknown(result, answer.has_value()))
                pending.reset();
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
    // The picks change with a cancel: a later bet is a new one.
    Pending().reset();
    Backend::Post(
        "/api/live/" + gameId + "/cancel", LiveCancelRequest{roundId},
        [done = std::move(done), sent](const BackendResult& result) {
            const auto answer = result.Ok() ? result.Parse<LiveCancelAnswer>() : std::nullopt;
            if (answer) {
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

void LiveBets::Reset() { Pending().reset(); }

KIT_STATIC_RESET(LiveBets::Reset);

}  // namespace Games::HorseRacing

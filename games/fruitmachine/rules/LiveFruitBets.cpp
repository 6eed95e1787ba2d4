/*
 * Sends bets and cancels to the server and passes the outcome to the caller's callback. Place
 * builds the body and hands it to Send, which may post it twice; Cancel posts once. Both end in
 * Complete, which updates the server clock and the wallet before it calls done, so the callback
 * runs after the new balance was applied.
 */
#include "games/fruitmachine/rules/LiveFruitBets.h"

#include "kit/core/Guid.h"
#include "platform/services/Backend.h"
#include "platform/services/ServerClock.h"
#include "platform/services/WalletSync.h"

namespace Games::FruitMachine {

using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::ServerClock;
using Korvessa::Services::WalletSync;

namespace {

// The answer of a bet or a cancel, handed to done; an answer without a balance leaves the wallet.
void Complete(const BackendResult& result, double sent, const LiveFruitBets::Done& done) {
    // A failed answer touches neither clock nor wallet; an empty done is allowed throughout.
    if (!result.Ok()) {
        if (done) done(false, result.Message, std::nullopt);
        return;
    }
    const auto answer = result.Parse<LiveFruitBetAnswer>();
    if (!answer) {
        if (done) done(false, std::string(LiveFruitBets::NotUnderstood), std::nullopt);
        return;
    }
    ServerClock::Observe(answer->serverTime, sent);
    // Zero is a real balance and is applied; the default −1 stands for none.
    if (answer->balance >= 0) WalletSync::ApplyBalance(answer->balance, answer->serverTime);
    if (done) done(true, std::nullopt, answer->round);
}

}  // namespace

std::string LiveFruitBets::NewBetKey() { return "f" + Kit::Guid::New().ToString().substr(0, 24); }

// The key is made here and not in Send, so a repeat carries the same one.
void LiveFruitBets::Place(int64_t roundId, const FruitBets& bets, Done done) {
    const LiveFruitBetRequest request{roundId, NewBetKey(), bets.SlotArray(), bets.SideArray()};
    Send(Kit::Json::Write(request), std::move(done), true);
}

void LiveFruitBets::Send(const std::string& json, Done done, bool mayRetry) {
    const double sent = ServerClock::Stamp();
    Backend::Post(
        "/api/live/fruit-machine/bet", json,
        [json, done = std::move(done), mayRetry, sent](const BackendResult& result) {
            // The repeat passes false, which limits a bet to two posts, and takes a fresh time
            // stamp. An error answer from the server is not repeated.
            if (result.NetworkError && mayRetry) {
                Send(json, done, false);
                return;
            }
            Complete(result, sent, done);
        },
        true);
}

void LiveFruitBets::Cancel(int64_t roundId, Done done) {
    const double sent = ServerClock::Stamp();
    Backend::Post(
        "/api/live/fruit-machine/cancel", Kit::Json::Write(LiveFruitCancelRequest{roundId}),
        [done = std::move(done), sent](const BackendResult& result) { Complete(result, sent, done); }, true);
}

}  // namespace Games::FruitMachine

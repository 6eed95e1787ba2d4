#pragma once
// PokerDealer: a scripted poker table on a FakeGameServer. It answers the lobby, the join, the
// table state (the first request at once, long polls within a second), the leave and the wallet,
// and keeps what the player sent. Handlers run on the server's threads; the dealer's own state is
// guarded, so tests may change it between frames.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeGameServer.h"

namespace TestSupport {

class PokerDealer {
public:
    struct Stake {
        std::string id = "nl20";
        int64_t sb = 10, bb = 20, minBuyIn = 400, maxBuyIn = 4000;
        int seats = 6;
    };

    explicit PokerDealer(FakeGameServer& server);

    void SetBalance(int64_t balance);
    void SetStake(const Stake& stake);
    void SetEnabled(bool enabled);
    // Answers the next joins with this status and message; 0 seats the player and then drops
    // the connection, as when the answer is lost.
    void RefuseJoins(int status, const std::string& message);
    void AcceptJoins();

    // States show a hand on the flop with the player to act (raise to 200 .. stack, 100 to call).
    void SetHandInProgress(bool on);
    // States carry an all-in insurance offer for the seat (the player's is 2), open for a minute.
    void SetInsuranceOffer(int seat, int64_t max, float odds, int outs);

    int Joins() const;
    bool Seated() const;
    int64_t Balance() const;

    // The table state the dealer would send now.
    std::string StateJson() const;

private:
    Reply Lobby();
    Reply Join(const RecordedRequest& request);
    Reply State(const RecordedRequest& request);

    FakeGameServer& server_;
    mutable std::mutex mutex_;
    Stake stake_;
    int64_t balance_ = 3000;
    int64_t stack_ = 0;
    bool enabled_ = true;
    bool seated_ = false;
    bool hand_ = false;
    std::string insurance_;
    int joins_ = 0;
    int refuseStatus_ = -1;
    std::string refuseMessage_;
};

}  // namespace TestSupport

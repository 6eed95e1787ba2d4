#pragma once
// PokerDealer: a scripted poker table on a FakeGameServer. It answers the lobby, the join, the
// table state (the first request at once, long polls held while nothing changed), the leave and the
// wallet, and keeps what the player sent. Handlers run on the server's threads; the dealer's own
// state is guarded, so tests may change it between frames.
//
// Whole hands: SeatOthers puts players at the table, Deal starts a hand from a plan (button, hole
// cards, board, what the others do, who wins the showdown, an insurance offer). The dealer posts
// the blinds, moves the turn, plays the others' actions, takes the player's from "/api/poker/act",
// deals the streets, runs the board out when the betting is over, splits the pots into side pots
// by what each seat put in, and reports each step as a table event.
//
//   dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
//   dealer.Deal({.board = {...}, .hole = {{2, {"Qs", "Qh"}}}, .plays = {{0, {"call"}}}, .ranking = {2, 0,
//   5}});

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "games/poker/protocol/PokerRecords.h"
#include "tests/support/FakeGameServer.h"

namespace TestSupport {

class PokerDealer {
public:
    static constexpr int MySeat = 2;
    static constexpr int64_t Now = 1767225600000;  // the table's clock, epoch milliseconds

    struct Stake {
        std::string id = "nl20";
        int64_t sb = 10, bb = 20, minBuyIn = 400, maxBuyIn = 4000;
        int seats = 6;
    };
    struct Other {
        int seat = 0;
        std::string name{};
        int64_t stack = 0;
    };
    struct Insurance {
        int64_t max = 0;
        float odds = 0;
        std::vector<std::string> cards{};  // the outs
        bool hit = false;                  // one of them comes
    };
    struct HandPlan {
        int button = 5;
        std::vector<std::string> board{};                // five cards, dealt by street
        std::map<int, std::vector<std::string>> hole{};  // seat -> two cards
        // The others' actions in the order they come: "fold", "check", "call", "raise 400" (to),
        // "allin", or "wait" (the seat keeps the turn until Resume); when a seat's list runs out it
        // checks, or calls when there is a bet.
        std::map<int, std::deque<std::string>> plays{};
        std::vector<int> ranking{};            // the showdown, best hand first
        std::optional<Insurance> insurance{};  // offered to the player once all in
    };
    // One request the player's client sent.
    struct Sent {
        std::string path{}, query{}, body{};
    };

    explicit PokerDealer(FakeGameServer& server);
    // Later requests (the client may still be sending while a test ends) get a 503.
    ~PokerDealer();
    PokerDealer(const PokerDealer&) = delete;
    PokerDealer& operator=(const PokerDealer&) = delete;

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

    // ---- whole hands ------------------------------------------------------------------------------
    // The other players at the table (replacing any before); they wait for a hand.
    void SeatOthers(const std::vector<Other>& others);
    // Starts a hand: blinds, hole cards, the others' actions up to the player's turn.
    void Deal(const HandPlan& plan);
    // A seat that waits ("wait") acts now, and the hand goes on.
    void Resume();
    // The server sits the player out (true) or lets them back (false).
    void SitPlayerOut(bool out);
    // The server stands the player up: states say "seated": false and the stack goes to the wallet.
    void StandPlayerUp();
    // State requests fail (503) while the link is down.
    void SetLinkDown(bool down);
    // How long a long poll is held when nothing changed.
    void SetHold(double seconds);
    // A hostile server: whole-hand states pass through change before they are sent (none: as they are).
    void Tamper(std::function<void(Games::Poker::StateDto&)> change);

    // ---- side actions: adding coins, emoji, history, statistics; table features and events ------
    // The table allows emoji and carries the operator's HUD layout (none: no layout).
    void SetTableFeatures(bool emojis, std::optional<Games::Poker::LayoutDto> layout);
    // An event that every later state carries, numbered after the last one (its "seq" and "at"
    // are the dealer's).
    void AddEvent(Games::Poker::EventDto event);
    // The hands the history lists (JSON objects, comma-separated) and the statistics answer.
    void SetHistory(const std::string& hands);
    void SetStats(const std::string& stats);
    // Top-ups are answered after this long.
    void SetTopUpDelay(double seconds);

    int Joins() const;
    bool Seated() const;
    int64_t Balance() const;
    int64_t StackOf(int seat) const;
    int Seq() const;
    bool HandOn() const;
    // The player's requests, in order, to the paths after "/api/poker/" ("act", "insure", "sitout").
    std::vector<Sent> SentTo(const std::string& path) const;
    // The state requests' queries, in order ("since=0", "since=4&wait=1").
    std::vector<std::string> StateQueries() const;

    // The table state the dealer would send now (to a request since 0).
    std::string StateJson() const;

private:
    // The routes reach the dealer through this, so that none runs on a dealer that has gone.
    struct Alive {
        std::mutex mutex;
        PokerDealer* dealer = nullptr;
    };
    void Route(const std::string& method, const std::string& path,
               Reply (PokerDealer::*answer)(const RecordedRequest&));
    Reply Leave(const RecordedRequest& request);
    Reply Wallet(const RecordedRequest& request);

    struct Seat {
        bool taken = false;
        std::string name{};
        int64_t stack = 0, bet = 0, put = 0;  // put: all this hand
        bool inHand = false, folded = false, allIn = false, acted = false, sitOut = false;
        std::string last{};
    };

    Reply Lobby(const RecordedRequest& request);
    Reply Join(const RecordedRequest& request);
    Reply State(const RecordedRequest& request);
    Reply Act(const RecordedRequest& request);
    Reply Insure(const RecordedRequest& request);
    Reply SitOutRequest(const RecordedRequest& request);
    std::string LegacyStateJson() const;
    std::string TableJson(int since) const;
    void Record(const RecordedRequest& request);

    // The hand's steps; all run under the lock.
    Games::Poker::EventDto& Event(const std::string& kind);
    void Bump() { ++seq_; }
    int NextSeat(int from, bool actionable) const;
    bool Actionable(int seat) const;
    int Live() const;
    void Apply(int seat, const std::string& action, int64_t to);
    bool RoundClosed() const;
    void Advance();  // plays the others and moves the hand on until the player is to act or it ends
    void NextStreet();
    void CollectBets();
    void Showdown();
    void Finish(bool contested, std::vector<Games::Poker::PotDto> pots);
    void RunOut();

    // The side actions (PokerDealerSide.cpp).
    void ServeSideActions();
    Reply TopUp(const RecordedRequest& request);
    Reply Emoji(const RecordedRequest& request);
    Reply History(const RecordedRequest& request);
    Reply Stats(const RecordedRequest& request);
    std::string LegacyEventsJson() const;

    FakeGameServer& server_;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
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
    double hold_ = 1.0;
    bool linkDown_ = false;
    std::vector<Sent> sent_;
    std::vector<std::string> stateQueries_;

    // Whole hands.
    bool engine_ = false;
    std::vector<Seat> seats_;
    HandPlan plan_;
    int seq_ = 1;
    int handId_ = 0;
    bool handOn_ = false;
    int button_ = -1;
    int toAct_ = -1;
    int64_t currentBet_ = 0, minRaise_ = 0, collected_ = 0;
    size_t boardDealt_ = 0;
    bool insuranceOpen_ = false, insuranceDone_ = false;
    int64_t premium_ = 0;
    bool playerSatOut_ = false;
    std::optional<Games::Poker::ResultDto> result_;
    std::vector<Games::Poker::EventDto> events_;
    std::function<void(Games::Poker::StateDto&)> tamper_;
    // Side actions.
    bool emojis_ = false;
    std::optional<Games::Poker::LayoutDto> layout_;
    std::string history_, stats_;
    int64_t pending_ = 0;
    double topUpDelay_ = 0;
};

}  // namespace TestSupport

/*
 * Plays the server side of a poker table: routes on a FakeGameServer lead into member functions
 * that read and change one table under mutex_. Until SeatOthers sets engine_, LegacyStateJson
 * draws a fixed scene from a few flags; after that, TableJson reports seats whose coins really
 * move. A hand starts in Deal and runs in Advance, which plays the scripted seats and stops for
 * the player, a "wait" or an insurance offer; Act, Resume and Insure carry it on, and Finish
 * stores the result. The entry points take mutex_; their helpers expect it held.
 */
#include "tests/support/PokerDealer.h"

#include <algorithm>
#include <regex>

#include "games/poker/protocol/PokerHands.h"
#include "kit/json/Json.h"

namespace TestSupport {

using namespace Games::Poker;

namespace {
Reply Ok() { return Reply{.status = 200, .body = R"({"ok":true})"}; }
// Both texts go into the JSON unescaped, so they must hold no quote or backslash.
Reply Refused(const std::string& code, const std::string& message) {
    return Reply{.status = 400, .body = R"({"error":")" + code + R"(","message":")" + message + R"("})"};
}
// A query without the parameter gives 0, which makes TableJson send the events numbered above 0.
int SinceOf(const std::string& query) {
    std::smatch m;
    return std::regex_search(query, m, std::regex(R"(since=(-?\d+))")) ? std::stoi(m[1]) : 0;
}
}  // namespace

PokerDealer::PokerDealer(FakeGameServer& server) : server_(server) {
    alive_->dealer = this;
    Route("GET", "/api/poker/lobby", &PokerDealer::Lobby);
    Route("POST", "/api/poker/join", &PokerDealer::Join);
    Route("GET", "/api/poker/state", &PokerDealer::State);
    Route("POST", "/api/poker/act", &PokerDealer::Act);
    Route("POST", "/api/poker/insure", &PokerDealer::Insure);
    Route("POST", "/api/poker/sitout", &PokerDealer::SitOutRequest);
    Route("POST", "/api/poker/leave", &PokerDealer::Leave);
    Route("GET", "/api/wallet", &PokerDealer::Wallet);
    ServeSideActions();
}

// The routes stay on the server after the dealer is gone. Taking alive_->mutex waits for a request
// that is still inside a member function; later ones find the null pointer and get the 503 in
// Route.
PokerDealer::~PokerDealer() {
    std::lock_guard lock(alive_->mutex);
    alive_->dealer = nullptr;
}

void PokerDealer::Route(const std::string& method, const std::string& path,
                        Reply (PokerDealer::*answer)(const RecordedRequest&)) {
    // The handler keeps its own copy of alive_, so it can test the pointer without touching the
    // dealer. Locks are taken in one order: alive->mutex here, then mutex_ inside the answer
    // method.
    server_.On(method, path, [alive = alive_, answer](const RecordedRequest& r) {
        std::lock_guard lock(alive->mutex);
        if (!alive->dealer) return Reply{.status = 503, .body = R"({"error":"gone"})"};
        return (alive->dealer->*answer)(r);
    });
}

Reply PokerDealer::Leave(const RecordedRequest& r) {
    std::lock_guard lock(mutex_);
    Record(r);
    // The player's coins sit in the seat once the engine runs and in stack_ before that. Both are
    // paid out and emptied, so a second leave adds nothing: balance 600 and stack 400 give 1000,
    // then still 1000.
    if (engine_) {
        balance_ += seats_[MySeat].stack;
        seats_[MySeat] = Seat{};
        Bump();
    }
    balance_ += stack_;
    stack_ = 0;
    seated_ = false;
    return Ok();
}

Reply PokerDealer::Wallet(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    return Reply{.status = 200, .body = R"({"balance":)" + std::to_string(balance_) + R"(,"history":[]})"};
}

void PokerDealer::SetBalance(int64_t balance) {
    std::lock_guard lock(mutex_);
    balance_ = balance;
}
void PokerDealer::SetStake(const Stake& stake) {
    std::lock_guard lock(mutex_);
    stake_ = stake;
}
void PokerDealer::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}
// The status has three meanings in Join: above 0 it is the HTTP status of a refusal, exactly 0
// seats the player but drops the answer, and below 0, as AcceptJoins sets it, joins work normally.
void PokerDealer::RefuseJoins(int status, const std::string& message) {
    std::lock_guard lock(mutex_);
    refuseStatus_ = status;
    refuseMessage_ = message;
}
void PokerDealer::AcceptJoins() {
    std::lock_guard lock(mutex_);
    refuseStatus_ = -1;
}
void PokerDealer::SetHandInProgress(bool on) {
    std::lock_guard lock(mutex_);
    hand_ = on;
}
// Prepares a piece of JSON, leading comma included, that LegacyStateJson appends while its hand is
// on. TableJson does not use it: there the offer comes from the plan given to Deal.
void PokerDealer::SetInsuranceOffer(int seat, int64_t max, float odds, int outs) {
    std::lock_guard lock(mutex_);
    // None of these cards is on the board or in the hand that LegacyStateJson shows.
    const char* deck[] = {"2c", "3c", "4c", "5c", "6c", "8c", "9c", "Tc",
                          "Jc", "Kc", "2d", "3d", "4d", "5d", "6d"};
    std::string cards;
    for (int i = 0; i < outs && i < 15; ++i) cards += std::string(i ? "," : "") + "\"" + deck[i] + "\"";
    insurance_ = R"(,"insurance":{"seat":)" + std::to_string(seat) + R"(,"outs":)" + std::to_string(outs) +
                 R"(,"odds":)" + std::to_string(odds) + R"(,"max":)" + std::to_string(max) +
                 R"(,"until":1767225660000,"cards":[)" + cards + "]}";
}
void PokerDealer::SetHold(double seconds) {
    std::lock_guard lock(mutex_);
    hold_ = seconds;
}
void PokerDealer::SetLinkDown(bool down) {
    std::lock_guard lock(mutex_);
    linkDown_ = down;
}

int PokerDealer::Joins() const {
    std::lock_guard lock(mutex_);
    return joins_;
}
bool PokerDealer::Seated() const {
    std::lock_guard lock(mutex_);
    return seated_;
}
int64_t PokerDealer::Balance() const {
    std::lock_guard lock(mutex_);
    return balance_;
}
int64_t PokerDealer::StackOf(int seat) const {
    std::lock_guard lock(mutex_);
    // seats_ is filled by SeatOthers; before that this answers 0 even when the player has coins in
    // stack_.
    if (seat < 0 || seat >= static_cast<int>(seats_.size())) return 0;
    return seats_[seat].stack;
}
int PokerDealer::Seq() const {
    std::lock_guard lock(mutex_);
    return seq_;
}
bool PokerDealer::HandOn() const {
    std::lock_guard lock(mutex_);
    return handOn_;
}
std::vector<PokerDealer::Sent> PokerDealer::SentTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Sent> out;
    for (const Sent& s : sent_)
        if (s.path == path) out.push_back(s);
    return out;
}
std::vector<std::string> PokerDealer::StateQueries() const {
    std::lock_guard lock(mutex_);
    return stateQueries_;
}

// Shortens poker paths, so "/api/poker/act" is kept as "act" while a path outside that root stays
// whole. SentTo compares with the stored form and must be asked for "act".
void PokerDealer::Record(const RecordedRequest& request) {
    const std::string root = "/api/poker/";
    const std::string path =
        request.path.rfind(root, 0) == 0 ? request.path.substr(root.size()) : request.path;
    sent_.push_back({path, request.query, request.body});
}

Reply PokerDealer::Lobby(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    const Stake& s = stake_;
    return Reply{.status = 200,
                 .body = std::string(R"({"enabled":)") + (enabled_ ? "true" : "false") + R"(,"balance":)" +
                         std::to_string(balance_) + R"(,"seated":")" + (seated_ ? "t1" : "") +
                         R"(","stakes":[{"id":")" + s.id + R"(","name":"Table","sb":)" +
                         std::to_string(s.sb) + R"(,"bb":)" + std::to_string(s.bb) + R"(,"minBuyIn":)" +
                         std::to_string(s.minBuyIn) + R"(,"maxBuyIn":)" + std::to_string(s.maxBuyIn) +
                         R"(,"seats":)" + std::to_string(s.seats) + R"(}],"sounds":[]})"};
}

Reply PokerDealer::Join(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    ++joins_;
    // The attempt has been counted and recorded by now, so tests see refused joins too, but no
    // coins have moved.
    if (refuseStatus_ > 0)
        return Reply{.status = refuseStatus_,
                     .body = R"({"error":"refused","message":")" + refuseMessage_ + R"("})"};
    std::smatch m;
    int64_t buyIn = 0;
    if (std::regex_search(request.body, m, std::regex(R"("buyIn":(\d+))"))) buyIn = std::stoll(m[1]);
    // A body without a readable buyIn leaves 0 and is refused here. With a balance of 1000, a
    // buy-in of 400 leaves 600 and puts 400 on the table.
    if (seated_ || buyIn <= 0 || buyIn > balance_)
        return Refused("bad_buyin", "That buy-in is not possible.");
    balance_ -= buyIn;
    stack_ = buyIn;
    seated_ = true;
    if (engine_) {
        seats_[MySeat] = Seat{.taken = true, .name = "ann", .stack = buyIn, .sitOut = playerSatOut_};
        // The seat holds the coins now; left in stack_ as well, they would be paid out twice by
        // Leave.
        stack_ = 0;
        Bump();
    }
    // A lost answer: the player is seated, the client never hears it.
    if (refuseStatus_ == 0) return Reply{.status = 200, .drop = true};
    return Reply{.status = 200, .body = R"({"table":"t1","seat":2,"again":false})"};
}

// The change is applied at the end of TableJson to the finished answer, so it alters what the
// client reads and not the table itself. It runs with mutex_ held, and the legacy state does not
// pass through it.
void PokerDealer::Tamper(std::function<void(Games::Poker::StateDto&)> change) {
    std::lock_guard lock(mutex_);
    tamper_ = std::move(change);
}

std::string PokerDealer::StateJson() const {
    std::lock_guard lock(mutex_);
    return engine_ ? TableJson(0) : LegacyStateJson();
}

// Writes one fixed scene whose numbers must agree with each other: 600 collected plus the bets of
// 100 from seats 0 and 5 make the pot of 800, and the player in seat 2, with no bet yet, has 100
// to call. The hand shows only while the player is seated.
std::string PokerDealer::LegacyStateJson() const {
    const Stake& s = stake_;
    const bool hand = hand_ && seated_;
    std::string seats;
    const char* names[] = {"Mia", "Leo", "", "Ivy", "", "Sam", "Ava", "Max", "Zoe", "Eli"};
    for (int i = 0; i < s.seats; ++i) {
        const bool me = i == 2 && seated_;
        // The bound comes before names[i] is read, as names has ten entries and a stake may have
        // more seats. An empty name marks a free seat, and seat 3 is free as well during a hand.
        const bool empty = !me && (i >= 10 || names[i][0] == '\0' || (hand && i == 3));
        const bool in = hand && !empty;
        const bool folded = in && i == 1;
        const int64_t bet = in && (i == 0 || i == 5) ? 100 : 0;
        const char* last = !in ? "" : (i == 0 ? "raise" : (i == 1 ? "fold" : (i == 5 ? "call" : "")));
        if (!seats.empty()) seats += ",";
        seats += R"({"seat":)" + std::to_string(i) + R"(,"avatar":)" + std::to_string(i + 1) +
                 R"(,"empty":)" + (empty ? "true" : "false") + R"(,"me":)" + (me ? "true" : "false") +
                 R"(,"inHand":)" + (in ? "true" : "false") + R"(,"folded":)" + (folded ? "true" : "false") +
                 R"(,"last":")" + last + R"(","sitOut":)" + (me && playerSatOut_ ? "true" : "false") +
                 R"(,"bet":)" + std::to_string(bet) + R"(,"name":")" +
                 (me ? "ann" : (empty ? "" : names[i])) + R"(","stack":)" +
                 std::to_string(me ? stack_ : (empty ? 0 : 1500 + 250 * i)) +
                 (me && hand ? R"(,"hole":["Qs","Qh"])" : "") + "}";
    }
    const std::string now = std::to_string(Now);
    std::string handJson, options;
    if (hand) {
        handJson = R"(,"hand":{"id":7,"toAct":2,"board":["Ah","Qd","7c"],"collected":600,"currentBet":100,)"
                   R"("turnEnd":1767225615000})";
        options = R"(,"options":{"seat":2,"check":false,"raise":true,"call":100,"minTo":200,"maxTo":)" +
                  std::to_string(stack_) + R"(,"pot":800,"currentBet":100})";
    }
    return std::string(R"({"seated":)") + (seated_ ? "true" : "false") + R"(,"now":)" + now + R"(,"seq":)" +
           std::to_string(seq_) + R"(,"button":)" + (hand ? "5" : "0") + R"(,"state":")" +
           (hand ? "" : "waiting") + R"(","table":{"id":"t1","seats":)" + std::to_string(s.seats) +
           R"(,"minPlayers":2,"turnSeconds":20,"sb":)" + std::to_string(s.sb) + R"(,"bb":)" +
           std::to_string(s.bb) + R"(,"maxBuyIn":)" + std::to_string(s.maxBuyIn) +
           R"(,"no":3,"number":3,"room":"1","emojis":)" + (emojis_ ? "true" : "false") +
           (layout_ ? R"(,"layout":)" + Kit::Json::Write(*layout_) : "") + R"(},"seats":[)" + seats + "]" +
           handJson + R"(,"me":{"seat":2,"stack":)" + std::to_string(stack_) + R"(,"balance":)" +
           std::to_string(balance_) + R"(,"pending":)" + std::to_string(pending_) + R"(,"sitOut":)" +
           (playerSatOut_ ? "true" : "false") + options + R"(},"events":)" + LegacyEventsJson() +
           (hand ? insurance_ : "") + "}";
}

Reply PokerDealer::State(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    // Noted before the link check, so polls made during an outage are listed too.
    stateQueries_.push_back(request.query);
    if (linkDown_) return Reply{.status = 503, .body = R"({"error":"unavailable"})"};
    const bool wait = request.query.find("wait=1") != std::string::npos;
    if (!engine_) return Reply{.status = 200, .body = LegacyStateJson(), .delaySeconds = wait ? hold_ : 0.0};
    // With seq_ at 12, a waiting poll with since=11 is answered at once and one with since=12 is
    // held. The body is written before the delay, so a held answer shows the table as it was when
    // the poll came in. The delay itself happens in FakeGameServer after this returns, with mutex_
    // free again.
    const int since = SinceOf(request.query);
    // News is answered at once; a poll that has seen everything is held.
    return Reply{
        .status = 200, .body = TableJson(since), .delaySeconds = wait && since >= seq_ ? hold_ : 0.0};
}

// ---- whole hands ----------------------------------------------------------------------------------

void PokerDealer::SeatOthers(const std::vector<Other>& others) {
    std::lock_guard lock(mutex_);
    // Copied before assign wipes the seats. The first call builds the player's seat from seated_
    // and stack_, later calls carry the existing seat over. stake_.seats must be greater than
    // MySeat, as the seat is written by index.
    const Seat me =
        engine_ ? seats_[MySeat] : Seat{.taken = seated_, .name = seated_ ? "ann" : "", .stack = stack_};
    engine_ = true;
    stack_ = 0;
    seats_.assign(static_cast<size_t>(stake_.seats), Seat{});
    seats_[MySeat] = me;
    for (const Other& o : others)
        if (o.seat >= 0 && o.seat < stake_.seats && o.seat != MySeat)
            seats_[o.seat] = Seat{.taken = true, .name = o.name, .stack = o.stack};
    Bump();
}

// Goes on after a scripted "wait". That word has already left the queue, so the same seat now
// makes its next scripted play, or the default one when the queue is empty.
void PokerDealer::Resume() {
    std::lock_guard lock(mutex_);
    if (handOn_) Advance();
}

// Counts from the next Deal, which leaves out seats that sit out; a hand already running keeps the
// player in.
void PokerDealer::SitPlayerOut(bool out) {
    std::lock_guard lock(mutex_);
    playerSatOut_ = out;
    if (engine_) seats_[MySeat].sitOut = out;
    Bump();
}

// Pays out as Leave does, but at the test's wish, so no request is recorded.
void PokerDealer::StandPlayerUp() {
    std::lock_guard lock(mutex_);
    if (engine_) {
        balance_ += seats_[MySeat].stack;
        seats_[MySeat] = Seat{};
    }
    balance_ += stack_;
    stack_ = 0;
    seated_ = false;
    Bump();
}

// Adds an event with the next sequence number. TableJson picks events by comparing that number
// with the client's since, so the numbers must keep rising. Callers fill in the returned entry
// before they add another.
EventDto& PokerDealer::Event(const std::string& kind) {
    EventDto& e = events_.emplace_back();
    e.seq = ++seq_;
    e.k = kind;
    e.at = Now;
    return e;
}

// An all-in seat has no more turns but still plays for the pot, so Live counts it and this does
// not.
bool PokerDealer::Actionable(int seat) const {
    const Seat& s = seats_[seat];
    return s.inHand && !s.folded && !s.allIn;
}

int PokerDealer::Live() const {
    int live = 0;
    for (const Seat& s : seats_) live += s.inHand && !s.folded;
    return live;
}

// Goes round the table from the seat after `from` and tries `from` itself last; -1 when no seat
// fits. With six seats, from 5 starts at 0, and from -1 starts at 0 too, which Advance uses to
// find the last live seat.
int PokerDealer::NextSeat(int from, bool actionable) const {
    const int n = static_cast<int>(seats_.size());
    for (int i = 1; i <= n; ++i) {
        const int s = ((from + i) % n + n) % n;
        if (seats_[s].inHand && !seats_[s].folded && (!actionable || !seats_[s].allIn)) return s;
    }
    return -1;
}

void PokerDealer::Deal(const HandPlan& plan) {
    std::lock_guard lock(mutex_);
    plan_ = plan;
    ++handId_;
    result_.reset();
    boardDealt_ = 0;
    collected_ = 0;
    insuranceOpen_ = insuranceDone_ = false;
    premium_ = 0;
    std::vector<int32_t> order;
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        s.bet = s.put = 0;
        s.folded = s.allIn = s.acted = false;
        s.last.clear();
        s.inHand = s.taken && !s.sitOut && s.stack > 0;
        if (s.inHand) order.push_back(static_cast<int32_t>(i));
    }
    button_ = plan.button;
    handOn_ = true;
    // The lookups need inHand set for all seats, hence after the loop. The results are used as
    // indexes, so at least one seat must be in play.
    const int sb = NextSeat(button_, false), bb = NextSeat(sb, false);
    EventDto& e = Event("hand");
    e.id = handId_;
    e.button = button_;
    e.seats = order;
    e.sbSeat = sb, e.bbSeat = bb;
    for (const auto& [seat, amount, word] :
         {std::tuple{sb, stake_.sb, "sb"}, std::tuple{bb, stake_.bb, "bb"}}) {
        Seat& s = seats_[seat];
        // A short stack posts what it has: 30 coins against a blind of 100 pay 30 and the seat is
        // all-in.
        const int64_t paid = std::min(amount, s.stack);
        s.stack -= paid, s.bet += paid, s.put += paid;
        s.allIn = s.stack == 0;
        s.last = word;
        e.blinds.push_back({seat, paid});
    }
    // The full blind is the price even when its seat paid less. Posting does not set acted, so the
    // big blind still gets a turn when the others just call.
    currentBet_ = stake_.bb;
    minRaise_ = stake_.bb;
    toAct_ = NextSeat(bb, true);
    Advance();
}

// `to` is the seat's whole bet for the street, not the coins added: with 50 already bet, a raise
// to 300 pays 250. Amounts are cut to the stack, and an action that uses it up is reported as
// "allin". A "check" pays nothing and just marks the seat as having acted.
void PokerDealer::Apply(int seat, const std::string& action, int64_t to) {
    Seat& s = seats_[seat];
    std::string word = action;
    auto pay = [&](int64_t amount) {
        amount = std::clamp<int64_t>(amount, 0, s.stack);
        s.stack -= amount, s.bet += amount, s.put += amount;
        s.allIn = s.stack == 0;
    };
    if (action == "fold") {
        s.folded = true;
    } else if (action == "call") {
        pay(currentBet_ - s.bet);
        if (s.allIn) word = "allin";
    } else if (action == "raise" || action == "allin") {
        if (action == "allin") to = s.bet + s.stack;
        to = std::min(to, s.bet + s.stack);
        // An all-in that does not pass the current bet is a short call and reopens nothing. A real
        // raise clears acted for the other seats, so they must answer it.
        if (to > currentBet_) {
            // Uses the old currentBet_, so it must come first: from 100, a raise to 300 makes the
            // step 200, and TableJson then offers 500 as the next minimum.
            minRaise_ = std::max(minRaise_, to - currentBet_);
            currentBet_ = to;
            for (size_t i = 0; i < seats_.size(); ++i)
                if (static_cast<int>(i) != seat) seats_[i].acted = false;
        }
        pay(to - s.bet);
        if (s.allIn) word = "allin";
    }
    s.acted = true;
    s.last = word;
    EventDto& e = Event("act");
    e.seat = seat;
    e.a = word;
    e.bet = s.bet;
}

bool PokerDealer::RoundClosed() const {
    for (size_t i = 0; i < seats_.size(); ++i)
        if (Actionable(static_cast<int>(i)) && (!seats_[i].acted || seats_[i].bet < currentBet_))
            return false;
    return true;
}

// Ends the betting of a street: bets move to collected_ and the per-street fields are reset.
// Calling it again before new bets changes no coins, which Advance relies on when it collects
// before NextStreet does so again.
void PokerDealer::CollectBets() {
    // The part of the highest bet that nobody matched goes back first.
    int top = -1;
    // Finds the two highest bets in one pass. Bets of 100, 500 and 300 end with 500 on top and 300
    // second, so 200 goes back and 900 - 200 = 700 is collected. Equal top bets return nothing.
    int64_t second = 0;
    for (size_t i = 0; i < seats_.size(); ++i) {
        const int64_t bet = seats_[i].bet;
        if (top < 0 || bet > seats_[top].bet) {
            if (top >= 0) second = std::max(second, seats_[top].bet);
            top = static_cast<int>(i);
        } else {
            second = std::max(second, bet);
        }
    }
    if (top >= 0 && seats_[top].bet > second) {
        Seat& s = seats_[top];
        const int64_t back = s.bet - second;
        // put shrinks along with the bet, as Showdown cuts the pots by it.
        s.bet -= back, s.put -= back, s.stack += back;
        if (s.stack > 0) s.allIn = false;
        EventDto& e = Event("return");
        e.seat = top;
        e.amount = back;
    }
    for (Seat& s : seats_) {
        collected_ += s.bet;
        s.bet = 0;
        s.acted = false;
    }
    currentBet_ = 0;
    minRaise_ = stake_.bb;
}

// Collects first, so a "return" event comes before the "street" event. A plan with fewer than five
// board cards deals what it has.
void PokerDealer::NextStreet() {
    CollectBets();
    const size_t n = boardDealt_ == 0 ? 3 : 1;
    EventDto& e = Event("street");
    for (size_t i = 0; i < n && boardDealt_ < plan_.board.size(); ++i)
        e.cards.push_back(plan_.board[boardDealt_++]);
    e.board.assign(plan_.board.begin(), plan_.board.begin() + static_cast<long>(boardDealt_));
    e.street = boardDealt_ == 3 ? "flop" : (boardDealt_ == 4 ? "turn" : "river");
    for (Seat& s : seats_)
        if (!s.allIn) s.last.clear();
    // CollectBets has cleared acted, so the street opens with the first seat after the button that
    // can still bet.
    toAct_ = NextSeat(button_, true);
}

void PokerDealer::RunOut() {
    while (boardDealt_ < 5 && boardDealt_ < plan_.board.size()) NextStreet();
    // Settled before the showdown and into the wallet, not the stack. A hit pays the premium back
    // plus the winnings, cut to whole coins: 100 at odds of 3.5 gives 450.
    if (premium_ > 0 && plan_.insurance) {
        EventDto& e = Event("insurance");
        e.seat = MySeat;
        e.hit = plan_.insurance->hit;
        e.paid = e.hit
                     ? premium_ + static_cast<int64_t>(static_cast<double>(premium_) * plan_.insurance->odds)
                     : 0;
        balance_ += e.paid;
    }
    Showdown();
}

// Moves the hand forward until it ends or needs someone. A pass settles a hand with one live seat,
// closes a street, or finds the next seat and plays its action; the 200 passes are an upper bound
// that stops the loop. It returns early for the player's turn, a scripted "wait" and an open
// insurance offer, and is called again to continue.
void PokerDealer::Advance() {
    for (int guard = 0; guard < 200; ++guard) {
        if (Live() <= 1) {
            // Collected first, so the last bets are in the pot. With blinds of 50 and 100 and all
            // others folding, the big blind gets 50 returned and then wins 100.
            CollectBets();
            const int winner = NextSeat(-1, false);
            PotDto pot;
            pot.amount = collected_;
            pot.winners = {{winner, collected_}};
            seats_[winner].stack += collected_;
            Finish(false, {pot});
            return;
        }
        if (RoundClosed()) {
            int actionable = 0;
            for (size_t i = 0; i < seats_.size(); ++i) actionable += Actionable(static_cast<int>(i));
            // Comes before the all-in test: with a full board there is nothing left to run out or
            // insure.
            if (boardDealt_ >= plan_.board.size() || boardDealt_ >= 5) {
                CollectBets();
                Showdown();
                return;
            }
            // With at most one seat able to bet, no more betting can follow and the rest of the
            // board is dealt in one go.
            if (actionable <= 1) {
                CollectBets();
                const bool mine = seats_[MySeat].inHand && !seats_[MySeat].folded;
                // No offer the player could not pay for: the wallet bounds its largest premium.
                if (plan_.insurance && !insuranceDone_ && mine && balance_ > 0) {
                    // The hand stays on with nobody to act until Insure calls RunOut.
                    // insuranceDone_ limits it to one answered offer per hand.
                    insuranceOpen_ = true;
                    toAct_ = -1;
                    Bump();
                    return;
                }
                RunOut();
                return;
            }
            NextStreet();
            continue;
        }
        // The next seat that still has to act, from the one whose turn it is.
        if (toAct_ < 0 || !Actionable(toAct_) ||
            (seats_[toAct_].acted && seats_[toAct_].bet >= currentBet_)) {
            const int n = static_cast<int>(seats_.size());
            // A toAct_ of -1 means no turn is set, so the search starts after the button.
            const int from = toAct_ < 0 ? button_ : toAct_;
            toAct_ = -1;
            for (int i = 1; i <= n; ++i) {
                const int s = ((from + i) % n + n) % n;
                if (Actionable(s) && (!seats_[s].acted || seats_[s].bet < currentBet_)) {
                    toAct_ = s;
                    break;
                }
            }
            if (toAct_ < 0) continue;
        }
        if (toAct_ == MySeat) {
            Bump();
            return;
        }
        // Plays are taken from plan_, the dealer's own copy, so the test's plan keeps them. An
        // empty queue means check, or call when there is a bet to match.
        std::deque<std::string>& plays = plan_.plays[toAct_];
        std::string play = seats_[toAct_].bet < currentBet_ ? "call" : "check";
        if (!plays.empty()) {
            play = plays.front();
            plays.pop_front();
        }
        if (play == "wait") {
            Bump();
            return;
        }
        int64_t to = 0;
        if (play.rfind("raise ", 0) == 0) {
            to = std::stoll(play.substr(6));
            play = "raise";
        }
        // A scripted check against a higher bet is played as a call.
        if (play == "check" && seats_[toAct_].bet < currentBet_) play = "call";
        Apply(toAct_, play, to);
    }
}

// Splits the coins into a main pot and side pots by what the live seats have put in. With 100, 300
// and 300 live and 50 folded, the levels are 100 and 300: the first pot is 350, the second 400.
// Folded coins count in the pots but make no level.
void PokerDealer::Showdown() {
    std::vector<int64_t> levels;
    for (const Seat& s : seats_)
        if (s.inHand && !s.folded) levels.push_back(s.put);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::vector<PotDto> pots;
    int64_t below = 0;
    for (const int64_t level : levels) {
        PotDto pot;
        for (const Seat& s : seats_) pot.amount += std::min(s.put, level) - std::min(s.put, below);
        // Cards are not compared: the first seat in plan_.ranking that is live and has paid up to
        // this level wins. A short all-in ranked first so takes the main pot, and the side pot
        // goes to the next.
        int winner = -1;
        for (const int seat : plan_.ranking)
            if (seat >= 0 && seat < static_cast<int>(seats_.size()) && seats_[seat].inHand &&
                !seats_[seat].folded && seats_[seat].put >= level) {
                winner = seat;
                break;
            }
        // Without a ranked seat the lowest live seat number wins. One is found, as the level came
        // from a live seat.
        if (winner < 0)
            for (size_t i = 0; i < seats_.size() && winner < 0; ++i)
                if (seats_[i].inHand && !seats_[i].folded && seats_[i].put >= level)
                    winner = static_cast<int>(i);
        below = level;
        if (pot.amount <= 0) continue;
        seats_[winner].stack += pot.amount;
        pot.winners.push_back({winner, pot.amount});
        pots.push_back(pot);
    }
    Finish(true, pots);
}

void PokerDealer::Finish(bool contested, std::vector<PotDto> pots) {
    ResultDto r;
    r.id = handId_;
    r.board.assign(plan_.board.begin(), plan_.board.begin() + static_cast<long>(boardDealt_));
    r.contested = contested;
    r.pots = std::move(pots);
    if (contested)
        for (size_t i = 0; i < seats_.size(); ++i) {
            const Seat& s = seats_[i];
            const auto hole = plan_.hole.find(static_cast<int>(i));
            if (!s.inHand || s.folded || hole == plan_.hole.end()) continue;
            ShownDto shown;
            shown.seat = static_cast<int32_t>(i);
            shown.hole = hole->second;
            shown.name = PokerHands::Describe(&hole->second, &r.board).value_or("");
            // The hole cards with the board cards that pair them, then the board's first cards up to five.
            shown.best = hole->second;
            // With Qs Qh on a board of Ah Qd 7c 2c 9s this adds Qd, and the next loop fills up
            // with Ah and 7c. The break keeps Qd from being added once per queen.
            for (const std::string& card : r.board)
                for (const std::string& own : hole->second)
                    if (!card.empty() && !own.empty() && card[0] == own[0] && shown.best.size() < 5) {
                        shown.best.push_back(card);
                        break;
                    }
            for (const std::string& card : r.board)
                if (shown.best.size() < 5 &&
                    std::find(shown.best.begin(), shown.best.end(), card) == shown.best.end())
                    shown.best.push_back(card);
            r.shown.push_back(shown);
        }
    // The pots are already paid at this point, while coins waiting in pending_ are not yet
    // included.
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].inHand) r.stacks.push_back({static_cast<int32_t>(i), seats_[i].stack, 0, 0});
    EventDto& e = Event("result");
    e.id = r.id;
    e.board = r.board;
    e.contested = r.contested;
    e.pots = r.pots;
    e.shown = r.shown;
    e.stacks = r.stacks;
    // Kept until the next Deal, so TableJson can show it between hands.
    result_ = r;
    handOn_ = false;
    toAct_ = -1;
    collected_ = 0;
    // Coins added during the hand join the stack once it is over.
    seats_[MySeat].stack += pending_;
    pending_ = 0;
}

Reply PokerDealer::Act(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    if (!engine_) {
        Bump();  // the table has moved on: a newer state follows
        return Ok();
    }
    const auto act = Kit::Json::Read<ActRequest>(request.body);
    if (!act) return Refused("bad_request", "That action could not be read.");
    // The hand number stops an action meant for an earlier hand. While insurance is open toAct_ is
    // -1, so actions are refused then too.
    if (!handOn_ || toAct_ != MySeat || act->hand != handId_)
        return Refused("not_your_turn", "It is not your turn.");
    Seat& me = seats_[MySeat];
    if (act->type == "check" && me.bet < currentBet_) return Refused("cannot_check", "You cannot check now.");
    if (act->type != "fold" && act->type != "check" && act->type != "call" && act->type != "raise" &&
        act->type != "allin")
        return Refused("bad_action", "That action is not possible.");
    Apply(MySeat, act->type, act->amount);
    // Runs the scripted seats before the answer is sent; the client learns their moves as events
    // from the state route.
    Advance();
    return Ok();
}

Reply PokerDealer::Insure(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    if (!engine_) return Ok();
    const auto insure = Kit::Json::Read<InsureRequest>(request.body);
    if (!insure || !insuranceOpen_ || !plan_.insurance)
        return Refused("no_offer", "There is no insurance offer.");
    insuranceOpen_ = false;
    insuranceDone_ = true;
    // Bounded by the offer and the wallet: asking 400 with a maximum of 500 and a balance of 300
    // pays 300. A premium of 0 declines, and the board runs out either way.
    premium_ = std::clamp<int64_t>(insure->premium, 0, std::min(plan_.insurance->max, balance_));
    if (premium_ > 0) {
        balance_ -= premium_;
        EventDto& e = Event("insured");
        e.seat = MySeat;
        e.premium = premium_;
    }
    RunOut();
    return Ok();
}

Reply PokerDealer::SitOutRequest(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    const auto on = Kit::Json::Read<OnRequest>(request.body);
    if (!on) return Refused("bad_request", "That request could not be read.");
    // Kept outside the seat as well, as Join builds a new seat from it.
    playerSatOut_ = on->on;
    if (engine_) seats_[MySeat].sitOut = on->on;
    Bump();
    return Ok();
}

// Turns the table into the client's state. `since` filters the events; the other fields are a full
// snapshot in each answer.
std::string PokerDealer::TableJson(int since) const {
    StateDto s;
    s.seated = seated_;
    s.now = Now;
    s.seq = seq_;
    s.button = button_;
    s.state = handOn_ ? "playing" : (result_ ? "between" : "waiting");
    TableInfoDto& t = s.table;
    t.id = "t1", t.no = 3, t.seats = stake_.seats, t.minPlayers = 2, t.turnSeconds = 20;
    t.sb = stake_.sb, t.bb = stake_.bb, t.minBuyIn = stake_.minBuyIn, t.maxBuyIn = stake_.maxBuyIn;
    s.table.room = "1";
    s.table.number = 3;
    s.table.emojis = emojis_;
    s.table.layout = layout_;
    std::vector<std::string> board(plan_.board.begin(), plan_.board.begin() + static_cast<long>(boardDealt_));
    int64_t bets = 0;
    for (const Seat& seat : seats_) bets += seat.bet;
    if (handOn_) {
        HandDto h;
        h.id = handId_;
        h.toAct = toAct_;
        h.board = board;
        h.collected = collected_;
        h.pot = collected_ + bets;
        h.currentBet = currentBet_;
        h.turnEnd = Now + 20000;
        s.hand = h;
    } else if (result_) {
        s.result = result_;
    }
    for (size_t i = 0; i < seats_.size(); ++i) {
        const Seat& seat = seats_[i];
        const bool me = static_cast<int>(i) == MySeat && seated_;
        SeatDto d;
        d.seat = static_cast<int32_t>(i);
        d.avatar = static_cast<int32_t>(i + 1);
        d.empty = !seat.taken;
        d.me = me;
        d.name = seat.name;
        d.stack = seat.stack;
        d.bet = seat.bet;
        // The seat's own flag lasts until the next Deal, so it counts here while a hand or its
        // result is on show.
        d.inHand = seat.inHand && (handOn_ || result_);
        d.folded = seat.folded;
        d.allIn = seat.allIn;
        d.sitOut = seat.sitOut;
        d.last = handOn_ ? seat.last : "";
        d.cards = d.inHand && !seat.folded ? 2 : 0;
        const auto hole = plan_.hole.find(static_cast<int>(i));
        if (hole != plan_.hole.end() && seat.inHand) {
            // Other seats' cards appear after a contested hand, and not for seats that folded; the
            // player's own are sent during the hand too.
            const bool shown = result_ && !handOn_ && result_->contested && !seat.folded;
            if (me || shown) d.hole = hole->second;
            if (shown) d.best = PokerHands::Describe(&hole->second, &result_->board).value_or("");
        }
        s.seats.push_back(d);
    }
    if (seated_) {
        const Seat& mine = seats_[MySeat];
        MeDto me;
        me.seat = MySeat, me.stack = mine.stack, me.balance = balance_, me.sitOut = mine.sitOut;
        me.pending = pending_;
        if (handOn_ && toAct_ == MySeat) {
            OptionsDto o;
            o.seat = MySeat;
            // With a current bet of 300, 100 already bet and a stack of 150, the call is cut to
            // 150, maxTo is 250, and minTo is lowered to 250 as well. No raise is offered, since
            // the call takes the whole stack; it also needs another seat that can still act.
            o.call = std::min(currentBet_ - mine.bet, mine.stack);
            o.check = mine.bet >= currentBet_;
            bool others = false;
            for (size_t i = 0; i < seats_.size(); ++i)
                others |= static_cast<int>(i) != MySeat && Actionable(static_cast<int>(i));
            o.maxTo = mine.bet + mine.stack;
            o.raise = others && mine.stack > o.call;
            o.minTo = std::min(currentBet_ + minRaise_, o.maxTo);
            o.pot = collected_ + bets;
            o.currentBet = currentBet_;
            o.bet = currentBet_ == 0;
            me.options = o;
        }
        s.me = me;
    }
    for (const EventDto& e : events_)
        if (e.seq > since) s.events.push_back(e);
    if (insuranceOpen_ && plan_.insurance) {
        const Insurance& i = *plan_.insurance;
        InsuranceDto& o = s.insurance.emplace();
        o.seat = MySeat, o.outs = static_cast<int32_t>(i.cards.size()), o.odds = i.odds;
        // A minute from the table's clock, which stands still: each hand's offer a millisecond later, as
        // the screen tells a new offer from the one it has answered by its deadline.
        o.max = std::min(i.max, balance_), o.pot = collected_, o.cards = i.cards;
        o.until = Now + 60000 + handId_;
    }
    // Last, so the change sees and can overrule the finished state.
    if (tamper_) tamper_(s);
    return Kit::Json::Write(s);
}

}  // namespace TestSupport

#include "tests/support/PokerDealer.h"

#include <regex>

namespace TestSupport {

PokerDealer::PokerDealer(FakeGameServer& server) : server_(server) {
    server_.On("GET", "/api/poker/lobby", [this](const RecordedRequest&) { return Lobby(); });
    server_.On("POST", "/api/poker/join", [this](const RecordedRequest& r) { return Join(r); });
    server_.On("GET", "/api/poker/state", [this](const RecordedRequest& r) { return State(r); });
    server_.On("POST", "/api/poker/leave", [this](const RecordedRequest&) {
        std::lock_guard lock(mutex_);
        balance_ += stack_;
        stack_ = 0;
        seated_ = false;
        return Reply{.status = 200, .body = R"({"ok":true})"};
    });
    server_.On("GET", "/api/wallet", [this](const RecordedRequest&) {
        std::lock_guard lock(mutex_);
        return Reply{.status = 200, .body = R"({"balance":)" + std::to_string(balance_) + R"(,"history":[]})"};
    });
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
void PokerDealer::SetInsuranceOffer(int seat, int64_t max, float odds, int outs) {
    std::lock_guard lock(mutex_);
    const char* deck[] = {"2c", "3c", "4c", "5c", "6c", "8c", "9c", "Tc", "Jc", "Kc", "2d", "3d", "4d", "5d", "6d"};
    std::string cards;
    for (int i = 0; i < outs && i < 15; ++i) cards += std::string(i ? "," : "") + "\"" + deck[i] + "\"";
    insurance_ = R"(,"insurance":{"seat":)" + std::to_string(seat) + R"(,"outs":)" + std::to_string(outs) +
                 R"(,"odds":)" + std::to_string(odds) + R"(,"max":)" + std::to_string(max) +
                 R"(,"until":1767225660000,"cards":[)" + cards + "]}";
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

Reply PokerDealer::Lobby() {
    std::lock_guard lock(mutex_);
    const Stake& s = stake_;
    return Reply{.status = 200,
                 .body = std::string(R"({"enabled":)") + (enabled_ ? "true" : "false") +
                         R"(,"balance":)" + std::to_string(balance_) + R"(,"seated":")" + (seated_ ? "t1" : "") +
                         R"(","stakes":[{"id":")" + s.id + R"(","name":"Table","sb":)" + std::to_string(s.sb) +
                         R"(,"bb":)" + std::to_string(s.bb) + R"(,"minBuyIn":)" + std::to_string(s.minBuyIn) +
                         R"(,"maxBuyIn":)" + std::to_string(s.maxBuyIn) + R"(,"seats":)" + std::to_string(s.seats) +
                         R"(}],"sounds":[]})"};
}

Reply PokerDealer::Join(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    ++joins_;
    if (refuseStatus_ > 0)
        return Reply{.status = refuseStatus_, .body = R"({"error":"refused","message":")" + refuseMessage_ + R"("})"};
    std::smatch m;
    int64_t buyIn = 0;
    if (std::regex_search(request.body, m, std::regex(R"("buyIn":(\d+))"))) buyIn = std::stoll(m[1]);
    if (seated_ || buyIn <= 0 || buyIn > balance_)
        return Reply{.status = 400, .body = R"({"error":"bad_buyin","message":"That buy-in is not possible."})"};
    balance_ -= buyIn;
    stack_ = buyIn;
    seated_ = true;
    // A lost answer: the player is seated, the client never hears it.
    if (refuseStatus_ == 0) return Reply{.status = 200, .drop = true};
    return Reply{.status = 200, .body = R"({"table":"t1","seat":2,"again":false})"};
}

std::string PokerDealer::StateJson() const {
    const Stake& s = stake_;
    const bool hand = hand_ && seated_;
    std::string seats;
    const char* names[] = {"Mia", "Leo", "", "Ivy", "", "Sam", "Ava", "Max", "Zoe", "Eli"};
    for (int i = 0; i < s.seats; ++i) {
        const bool me = i == 2 && seated_;
        const bool empty = !me && (i >= 10 || names[i][0] == '\0' || (hand && i == 3));
        const bool in = hand && !empty;
        const bool folded = in && i == 1;
        const int64_t bet = in && (i == 0 || i == 5) ? 100 : 0;
        const char* last = !in ? "" : (i == 0 ? "raise" : (i == 1 ? "fold" : (i == 5 ? "call" : "")));
        if (!seats.empty()) seats += ",";
        seats += R"({"seat":)" + std::to_string(i) + R"(,"avatar":)" + std::to_string(i + 1) + R"(,"empty":)" +
                 (empty ? "true" : "false") + R"(,"me":)" + (me ? "true" : "false") + R"(,"inHand":)" +
                 (in ? "true" : "false") + R"(,"folded":)" + (folded ? "true" : "false") + R"(,"last":")" + last +
                 R"(","bet":)" + std::to_string(bet) + R"(,"name":")" + (me ? "ann" : (empty ? "" : names[i])) +
                 R"(","stack":)" + std::to_string(me ? stack_ : (empty ? 0 : 1500 + 250 * i)) +
                 (me && hand ? R"(,"hole":["Qs","Qh"])" : "") + "}";
    }
    const std::string now = "1767225600000";
    std::string handJson, options;
    if (hand) {
        handJson = R"(,"hand":{"id":7,"toAct":2,"board":["Ah","Qd","7c"],"collected":600,"currentBet":100,)"
                   R"("turnEnd":1767225615000})";
        options = R"(,"options":{"seat":2,"check":false,"raise":true,"call":100,"minTo":200,"maxTo":)" +
                  std::to_string(stack_) + R"(,"pot":800,"currentBet":100})";
    }
    return std::string(R"({"seated":)") + (seated_ ? "true" : "false") + R"(,"now":)" + now +
           R"(,"seq":1,"button":)" + (hand ? "5" : "0") + R"(,"state":")" + (hand ? "" : "waiting") +
           R"(","table":{"id":"t1","seats":)" + std::to_string(s.seats) +
           R"(,"minPlayers":2,"turnSeconds":20,"sb":)" + std::to_string(s.sb) + R"(,"bb":)" + std::to_string(s.bb) +
           R"(,"maxBuyIn":)" + std::to_string(s.maxBuyIn) + R"(,"no":3,"number":3,"room":"1"},"seats":[)" + seats +
           "]" + handJson + R"(,"me":{"seat":2,"stack":)" + std::to_string(stack_) + R"(,"balance":)" +
           std::to_string(balance_) + options + R"(},"events":[])" + (hand ? insurance_ : "") + "}";
}

Reply PokerDealer::State(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    const bool wait = request.query.find("wait=1") != std::string::npos;
    return Reply{.status = 200, .body = StateJson(), .delaySeconds = wait ? 1.0 : 0.0};
}

}  // namespace TestSupport

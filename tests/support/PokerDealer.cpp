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
    std::string seats;
    const char* names[] = {"Mia", "Leo", "", "Ivy", "", "Sam", "Ava", "Max", "Zoe", "Eli"};
    for (int i = 0; i < s.seats; ++i) {
        const bool me = i == 2 && seated_;
        const bool empty = !me && (i >= 10 || names[i][0] == '\0');
        if (!seats.empty()) seats += ",";
        seats += R"({"seat":)" + std::to_string(i) + R"(,"avatar":)" + std::to_string(i + 1) + R"(,"empty":)" +
                 (empty ? "true" : "false") + R"(,"me":)" + (me ? "true" : "false") + R"(,"name":")" +
                 (me ? "ann" : (empty ? "" : names[i])) + R"(","stack":)" +
                 std::to_string(me ? stack_ : (empty ? 0 : 1500 + 250 * i)) + "}";
    }
    return std::string(R"({"seated":)") + (seated_ ? "true" : "false") +
           R"(,"now":1767225600000,"seq":1,"button":0,"state":"waiting","table":{"id":"t1","seats":)" +
           std::to_string(s.seats) + R"(,"minPlayers":2,"turnSeconds":20,"sb":)" + std::to_string(s.sb) +
           R"(,"bb":)" + std::to_string(s.bb) + R"(,"maxBuyIn":)" + std::to_string(s.maxBuyIn) +
           R"(,"no":3,"number":3,"room":"1"},"seats":[)" + seats + R"(],"me":{"seat":2,"stack":)" +
           std::to_string(stack_) + R"(,"balance":)" + std::to_string(balance_) + R"(},"events":[]})";
}

Reply PokerDealer::State(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    const bool wait = request.query.find("wait=1") != std::string::npos;
    return Reply{.status = 200, .body = StateJson(), .delaySeconds = wait ? 1.0 : 0.0};
}

}  // namespace TestSupport

// The dealer's side actions: adding coins (pending while a hand is on), emoji (echoed as the
// table's event), the hand history and the statistics; and the table's features and events.
#include <regex>

#include "kit/json/Json.h"
#include "tests/support/PokerDealer.h"

namespace TestSupport {

using namespace Games::Poker;

// The two POST handlers record what the player sent and then change the table; the two GET
// handlers only return text stored by the setters and record nothing. Each takes mutex_ itself, so
// none may be called with it held.
void PokerDealer::ServeSideActions() {
    Route("POST", "/api/poker/topup", &PokerDealer::TopUp);
    Route("POST", "/api/poker/emoji", &PokerDealer::Emoji);
    Route("GET", "/api/poker/history", &PokerDealer::History);
    Route("GET", "/api/poker/stats", &PokerDealer::Stats);
}

Reply PokerDealer::TopUp(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    const auto asked = Kit::Json::Read<CoinsRequest>(request.body);
    const int64_t coins = asked ? asked->coins : 0;
    // A reference, so the addition below lands in the seat's stack in whole hands, or in stack_
    // otherwise.
    int64_t& stack = engine_ ? seats_[MySeat].stack : stack_;
    const bool during = engine_ ? handOn_ : hand_;
    // Pending coins count towards the cap: with maxBuyIn 4000, a stack of 3000 and 600 pending,
    // 400 more passes and 500 is refused. An unreadable body counts as 0 coins and is refused too.
    if (!seated_ || coins <= 0 || coins > balance_ || stack + pending_ + coins > stake_.maxBuyIn)
        return Reply{.status = 400,
                     .body = R"({"error":"bad_amount","message":"That amount is not possible."})",
                     .delaySeconds = topUpDelay_};
    // The balance pays at once, even when the coins stay pending during a hand, so they can't be
    // spent twice.
    balance_ -= coins;
    (during ? pending_ : stack) += coins;
    Bump();
    return Reply{
        .status = 200,
        .body = R"({"stack":)" + std::to_string(stack) + R"(,"pending":)" + std::to_string(pending_) + "}",
        .delaySeconds = topUpDelay_};
}

Reply PokerDealer::Emoji(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    Record(request);
    const auto asked = Kit::Json::Read<EmojiRequest>(request.body);
    if (!asked) return Reply{.status = 400, .body = R"({"error":"bad_request"})"};
    EventDto& e = Event("emoji");
    e.seat = MySeat;
    e.id = asked->id;
    return Reply{.status = 200, .body = R"({"ok":true})"};
}

Reply PokerDealer::History(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    return Reply{.status = 200, .body = R"({"hands":[)" + history_ + "]}"};
}

Reply PokerDealer::Stats(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    return Reply{.status = 200, .body = stats_.empty() ? std::string("{}") : stats_};
}

// Takes no lock, so the caller must hold mutex_. With no events the result is "[]".
std::string PokerDealer::LegacyEventsJson() const {
    std::string out = "[";
    for (const EventDto& e : events_) out += (out.size() > 1 ? "," : "") + Kit::Json::Write(e);
    return out + "]";
}

void PokerDealer::SetTableFeatures(bool emojis, std::optional<LayoutDto> layout) {
    std::lock_guard lock(mutex_);
    emojis_ = emojis;
    layout_ = std::move(layout);
    Bump();
}
void PokerDealer::AddEvent(EventDto event) {
    std::lock_guard lock(mutex_);
    EventDto& e = Event(event.k);
    // The assignment below overwrites the whole record, so the number Event gave is kept first and
    // put back after.
    const int32_t seq = e.seq;
    e = std::move(event);
    e.seq = seq;
    e.at = Now;
}
void PokerDealer::SetHistory(const std::string& hands) {
    std::lock_guard lock(mutex_);
    history_ = hands;
}
void PokerDealer::SetStats(const std::string& stats) {
    std::lock_guard lock(mutex_);
    stats_ = stats;
}
// Applies to refused top-ups as well as accepted ones.
void PokerDealer::SetTopUpDelay(double seconds) {
    std::lock_guard lock(mutex_);
    topUpDelay_ = seconds;
}

}  // namespace TestSupport

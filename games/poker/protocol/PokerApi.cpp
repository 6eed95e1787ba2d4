/*
 * Turns each table action into one Backend request whose path starts at Root, and wraps the
 * caller's callback to fit what Backend expects. Plain passes the result on, Typed also parses a
 * record, and Bounded checks the parsed record against PokerBounds first. Lobby, state and history
 * answers go through Bounded; join, top-up and stats answers go through Typed. No state is kept
 * here between calls.
 */
#include "games/poker/protocol/PokerApi.h"

#include "games/poker/protocol/PokerBounds.h"
#include "games/poker/protocol/PokerText.h"
#include "kit/core/Log.h"
#include "platform/services/Backend.h"

namespace Games::Poker {

namespace {

using Korvessa::Services::Backend;

std::string PathOf(const char* name) { return std::string(PokerApi::Root) + name; }

template <typename T>
Korvessa::Services::BackendDone Typed(PokerReply<T> done) {
    // A failed call and an unreadable body both end in an empty record, so the caller tells them
    // apart by the result. An empty done is allowed and ignored.
    return [done = std::move(done)](const BackendResult& result) {
        if (!done) return;
        std::optional<T> record;
        if (result.Ok()) record = result.Parse<T>();
        done(result, std::move(record));
    };
}

// An answer with a count beyond its bound is refused before anything is built from it: the caller
// gets no record and a message for the player, as for any answer it cannot read.
template <typename T>
Korvessa::Services::BackendDone Bounded(const char* what, PokerReply<T> done) {
    // The callback keeps what as a bare pointer until the answer arrives, so it must point to text
    // that lives that long, as the literals passed here do.
    return [what, done = std::move(done)](const BackendResult& result) {
        if (!done) return;
        std::optional<T> record;
        if (result.Ok()) record = result.Parse<T>();
        if (record)
            if (const auto beyond = PokerBounds::Beyond(*record)) {
                Kit::Log::Warning(std::string("[Poker] ") + what + " answer refused: " + *beyond);
                // The result is const, so a copy carries the new message. Nothing else in it
                // changes, so a refusal shows by the missing record, not by the status.
                BackendResult refused = result;
                refused.Message = PokerText::T("The table sent an answer that cannot be shown.");
                done(refused, std::nullopt);
                return;
            }
        done(result, std::move(record));
    };
}

Korvessa::Services::BackendDone Plain(PokerDone done) {
    return [done = std::move(done)](const BackendResult& result) {
        if (done) done(result);
    };
}

}  // namespace

void PokerApi::Lobby(PokerReply<LobbyDto> done) {
    Backend::Get(PathOf("lobby"), Bounded("lobby", std::move(done)));
}

void PokerApi::Join(const std::string& stake, int64_t buyIn, PokerReply<JoinDto> done) {
    Backend::Post(PathOf("join"), JoinRequest{stake, buyIn}, Typed(std::move(done)));
}

std::string PokerApi::StatePath(int32_t since, bool wait) {
    // A since of 42 with wait gives "/api/poker/state?since=42&wait=1".
    std::string path = PathOf("state") + "?since=" + std::to_string(since);
    if (wait) path += "&wait=1";
    return path;
}

void PokerApi::State(int32_t since, bool wait, PokerReply<StateDto> done) {
    Backend::Get(StatePath(since, wait), Bounded("state", std::move(done)));
}

void PokerApi::Act(int32_t hand, const std::string& type, int64_t amount, PokerDone done) {
    Backend::Post(PathOf("act"), ActRequest{hand, type, amount}, Plain(std::move(done)));
}

void PokerApi::Leave(PokerDone done) {
    Backend::Post(PathOf("leave"), OnRequest{false}, Plain(std::move(done)));
}

void PokerApi::SitOut(bool on, PokerDone done) {
    Backend::Post(PathOf("sitout"), OnRequest{on}, Plain(std::move(done)));
}

void PokerApi::TopUp(int64_t coins, PokerReply<TopUpDto> done) {
    Backend::Post(PathOf("topup"), CoinsRequest{coins}, Typed(std::move(done)));
}

void PokerApi::Insure(int64_t premium, PokerDone done) {
    Backend::Post(PathOf("insure"), InsureRequest{premium}, Plain(std::move(done)));
}

void PokerApi::Emoji(int32_t id, PokerDone done) {
    Backend::Post(PathOf("emoji"), EmojiRequest{id, -1}, Plain(std::move(done)));
}

void PokerApi::History(PokerReply<HistoryDto> done) {
    Backend::Get(PathOf("history"), Bounded("history", std::move(done)));
}

void PokerApi::Stats(PokerReply<StatsDto> done) { Backend::Get(PathOf("stats"), Typed(std::move(done))); }

bool PokerApi::LeavesAfterHand(const BackendResult& result) {
    // The body is searched as text, not parsed, so only this exact spelling without a space
    // counts; a failed call gives false whatever its body says.
    return result.Ok() && result.Text.find("\"after\":true") != std::string::npos;
}

}  // namespace Games::Poker

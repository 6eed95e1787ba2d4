/*
 * Exchanges rounds with the server through posts with callbacks, backed by a stored queue. Start
 * asks for a round and passes on its seed; Report builds the settle request and gives it to Send,
 * which queues it when the network or the server fails. Flush, run on sign-in, reloads that queue
 * and puts the current account's entries through Send again, so a repeated failure returns them to
 * the queue. A report stays tied to the account that was signed in when it was made.
 */
#include "games/racing/engine/RoundSync.h"

#include "kit/core/Event.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WalletSync.h"

namespace Games::HorseRacing {

KIT_JSON_RECORD(RoundSyncPending, items)
KIT_JSON_RECORD(RoundSyncEntry, account, body)

namespace {

using namespace Korvessa::Services;

Kit::Subscription& SignedInHook() {
    static Kit::Subscription subscription;
    return subscription;
}

// Empty when nobody is signed in. The id is copied, so callbacks can keep it after the profile
// changes.
std::optional<std::string> CurrentAccount() {
    const PlayerProfile* profile = PlatformServices::Auth().Current();
    return profile ? std::optional<std::string>(profile->Id()) : std::nullopt;
}

}  // namespace

void RoundSync::Hook() {
    SignedInHook() = Backend::SignedIn().Subscribe([] { Flush(); });
}

void RoundSync::Reset() { SignedInHook().Reset(); }

KIT_STATIC_RESET(RoundSync::Reset);

void RoundSync::Start(const RaceConfiguration& configuration, StartDone done, bool mayRetry) {
    if (!Backend::Enabled()) {
        if (done) done(true, std::nullopt, 0);
        return;
    }
    const ReqStart request{
        configuration.GameId(), configuration.RaceId(), configuration.Stake(),
        ReqPick{configuration.SelectedHorse().Number(), configuration.SelectedHorse().Name()}};
    Backend::Post(
        "/api/rounds/start", request,
        [configuration, done = std::move(done), mayRetry](const BackendResult& result) {
            // One retry: the second call passes mayRetry as false, so another network error is not
            // retried. It uses the same configuration and so repeats the same race id.
            if (result.NetworkError && mayRetry) {
                Start(configuration, done, false);
                return;
            }
            if (!result.Ok()) {
                if (done) done(false, result.Message, 0);
                return;
            }
            const auto answer = result.Parse<ApiRoundResult>();
            std::optional<RaceSeed> seed;
            if (answer) {
                // The balance is applied even when the caller gave no callback or the seed cannot
                // be read.
                if (answer->balance) WalletSync::ApplyBalance(*answer->balance);
                seed = RaceSeed::Parse(answer->seed);
            }
            if (!done) return;
            // A successful status is not enough: without a readable seed the start is reported as
            // failed.
            if (seed) {
                done(true, std::nullopt, seed->Value());
            } else {
                done(false, std::string(NotUnderstood), 0);
            }
        },
        true);
}

void RoundSync::Report(const std::optional<RaceConfiguration>& configuration,
                       const RaceSettlementRecordPtr& record, Answered answered) {
    if (!configuration || !record || !Backend::Enabled()) return;
    ReqSettle request;
    request.raceId = configuration->RaceId();
    request.position = record->Position();
    for (const auto& finish : record->FinishOrder()) {
        request.finishOrder.push_back(
            {finish.Position, finish.HorseNumber, finish.HorseName, static_cast<float>(finish.FinishTime)});
    }
    Send(Kit::Json::Write(request), CurrentAccount(), std::move(answered));
}

void RoundSync::Send(const std::string& json, const std::optional<std::string>& account, Answered answered) {
    Backend::Post(
        "/api/rounds/settle", json,
        [json, account, answered = std::move(answered)](const BackendResult& result) {
            // Only these outcomes are queued, under the account captured when the report was sent
            // and not whoever is signed in by now. The answered callback is not called for them.
            if (result.NetworkError || result.Status >= 500) {
                Queue(json, account);  // never lost to the network or a server fault
                return;
            }
            if (result.Ok()) {
                if (const auto answer = result.Parse<ApiRoundResult>()) {
                    if (answer->balance) WalletSync::ApplyBalance(*answer->balance);
                    if (answer->round && answered) answered(*answer);
                }
                return;
            }
            Kit::Log::Warning("RoundSync: the server did not accept a result: " +
                              result.Message.value_or(""));
            // A refused report is logged and not queued, and the wallet is pulled instead. 401 is
            // the status for a request without valid credentials, and no pull is made then.
            if (result.Status != 401) WalletSync::Pull();
        },
        true);
}

// Reads the whole queue, appends and writes it back, so entries keep their order. Each entry is
// JSON text inside the queue's own JSON, which lets Flush drop one unreadable entry and keep the
// others.
void RoundSync::Queue(const std::string& json, const std::optional<std::string>& account) {
    RoundSyncPending pending = Load();
    pending.items.push_back(Kit::Json::Write(RoundSyncEntry{account, json}));
    Save(pending);
}

// Missing and unreadable text both count as an empty queue.
RoundSyncPending RoundSync::Load() {
    const std::string text = PlatformServices::Store().GetString(PendingKey, "");
    if (text.empty()) return {};
    return Kit::Json::Read<RoundSyncPending>(text).value_or(RoundSyncPending{});
}

void RoundSync::Save(const RoundSyncPending& pending) {
    PlatformServices::Store().SetString(PendingKey, Kit::Json::Write(pending));
}

void RoundSync::Flush() {
    if (!Backend::Enabled()) return;
    const RoundSyncPending pending = Load();
    if (pending.items.empty()) return;
    const auto account = CurrentAccount();
    RoundSyncPending kept;
    std::vector<std::string> toSend;
    for (const auto& item : pending.items) {
        const auto entry = Kit::Json::Read<RoundSyncEntry>(item);
        if (!entry) continue;  // unreadable: dropped
        if (entry->account != account) {
            // Kept as the original text, so another account's entry is stored again unchanged.
            kept.items.push_back(item);
        } else {
            toSend.push_back(entry->body);
        }
    }
    // The queue is written before any answer can re-queue an entry.
    Save(kept);
    for (const auto& body : toSend) Send(body, account, nullptr);
}

}  // namespace Games::HorseRacing

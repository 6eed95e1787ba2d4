#include "platform/services/WalletSync.h"

#include <cstdint>
#include <string>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerClock.h"

namespace Korvessa::Services {

namespace {

struct State {
    bool chipsMode = false;
    int64_t newestServerTime = 0;
};

State& S() {
    static State state;
    return state;
}

LocalWalletService* Local() { return dynamic_cast<LocalWalletService*>(&PlatformServices::Wallet()); }

std::optional<std::string> CurrentAccount() {
    const PlayerProfile* current = PlatformServices::Auth().Current();
    if (!current) return std::nullopt;
    return current->Id();
}

// An answer of an ended session, or of another account than the one signed in now, is not ours; nor is
// one sent for the other mode (chips or coins) than the one in force now.
bool Foreign(const std::optional<std::string>& sentFor, bool sentInChipsMode) {
    if (Backend::AnswerFromEndedSession() || CurrentAccount() != sentFor) {
        Kit::Log::Info("WalletSync: dropped a balance for an account that is no longer signed in");
        return true;
    }
    if (S().chipsMode != sentInChipsMode) {
        Kit::Log::Info("WalletSync: dropped a balance pulled for the other mode");
        return true;
    }
    return false;
}

}  // namespace

KIT_STATIC_RESET(WalletSync::Reset);

void WalletSync::Reset() { S() = State{}; }

bool WalletSync::ChipsMode() { return S().chipsMode; }
void WalletSync::SetChipsMode(bool chips) { S().chipsMode = chips; }

void WalletSync::Pull(std::function<void(bool)> done, std::optional<int64_t> knownBalance) {
    const std::optional<std::string> sentFor = CurrentAccount();
    if (S().chipsMode) {
        Backend::Get("/api/chips", [done, sentFor](const BackendResult& result) {
            const std::optional<ApiChips> chips = result.Ok() ? result.Parse<ApiChips>() : std::nullopt;
            if (!chips || !chips->chips || Foreign(sentFor, true)) {
                if (done) done(false);
                return;
            }
            ApplyBalance(*chips->chips);
            if (done) done(true);
        });
        return;
    }
    Backend::Get("/api/wallet?limit=200", [done, sentFor, knownBalance](const BackendResult& result) {
        if (Foreign(sentFor, false)) {
            if (done) done(false);
            return;
        }
        const std::optional<ApiWallet> wallet = result.Ok() ? result.Parse<ApiWallet>() : std::nullopt;
        // Without its balance the answer is not a state to mirror: it would read as 0.
        if (wallet && wallet->balance) {
            Apply(*wallet);
            if (done) done(true);
            return;
        }
        if (knownBalance) ApplyBalance(*knownBalance);
        if (done) done(false);
    });
}

void WalletSync::Apply(const ApiWallet& wallet) {
    LocalWalletService* local = Local();
    if (!local || !wallet.balance) return;
    std::vector<WalletTransaction> ledger;
    ledger.reserve(wallet.history.size());
    for (auto it = wallet.history.rbegin(); it != wallet.history.rend(); ++it) {
        const WalletTransactionType type =
            it->delta < 0 ? WalletTransactionType::Debit : WalletTransactionType::Credit;
        ledger.push_back(WalletTransaction::FromServer(type, it->delta, it->balanceAfter, it->reason,
                                                       "srv:" + std::to_string(it->id), it->at));
    }
    local->ApplyServerState(*wallet.balance, std::move(ledger));
}

void WalletSync::ApplyBalance(int64_t balance) {
    if (Backend::AnswerFromEndedSession()) {
        Kit::Log::Info("WalletSync: dropped a balance for an account that is no longer signed in");
        return;
    }
    if (LocalWalletService* local = Local()) local->ApplyServerState(balance, std::nullopt);
}

void WalletSync::ApplyBalance(int64_t balance, int64_t serverTime) {
    // A time far beyond the clock's estimate cannot order anything: as a mark it would hold back every
    // later balance. Such an answer counts as one without a time, and so does a mark left far ahead
    // (the clock stepped back since).
    const int64_t now = ServerClock::NowMs();
    const int64_t latest =
        now > INT64_MAX - ServerClock::MaxJumpMs ? INT64_MAX : now + ServerClock::MaxJumpMs;
    if (S().newestServerTime > latest) S().newestServerTime = 0;
    if (serverTime > latest) serverTime = 0;
    if (serverTime > 0) {
        if (serverTime < S().newestServerTime) return;
        if (Backend::AnswerFromEndedSession()) return ApplyBalance(balance);  // dropped there, time untouched
        S().newestServerTime = serverTime;
    }
    ApplyBalance(balance);
}

}  // namespace Korvessa::Services

/*
 * Keeps one account's balance and ledger in memory and writes both to the key-value store after
 * each change. Public operations first call LoadAccount, which swaps the figures when the
 * signed-in account has changed, so the private helpers can rely on the right account being
 * loaded. Spending and crediting share one path: validate, look for an earlier entry with the same
 * request id, then apply, save and announce. A failed save undoes the change, and a server state
 * bypasses those checks and overwrites the figures.
 */
#include "platform/services/LocalWalletService.h"

#include <limits>
#include <stdexcept>

#include "kit/json/Json.h"

namespace Korvessa::Services {

namespace {

struct StoredEntry {
    std::string id;
    // Saved as the number of the WalletTransactionType, so renumbering that enum would change the
    // meaning of ledgers already stored.
    int32_t type = 0;
    int64_t delta = 0;
    int64_t balanceAfter = 0;
    std::string reason;
    std::string requestId;
    int64_t timestampUtcTicks = 0;
};
KIT_JSON_DECLARE(StoredEntry);
KIT_JSON_RECORD(StoredEntry, id, type, delta, balanceAfter, reason, requestId, timestampUtcTicks)

struct StoredLedger {
    std::vector<StoredEntry> items;
};
KIT_JSON_DECLARE(StoredLedger);
KIT_JSON_RECORD(StoredLedger, items)

std::string BalanceKey(const std::string& account) { return "wallet." + account + ".balance"; }
std::string HistoryKey(const std::string& account) { return "wallet." + account + ".history"; }

}  // namespace

LocalWalletService::LocalWalletService(std::shared_ptr<IKeyValueStore> store,
                                       AccountIdProvider accountIdProvider)
    : store_(std::move(store)), provider_(std::move(accountIdProvider)) {
    if (!store_) throw std::invalid_argument("store");
    if (!provider_) throw std::invalid_argument("accountIdProvider");
}

std::string LocalWalletService::WriteLedger(const std::vector<WalletTransaction>& ledger) {
    StoredLedger stored;
    stored.items.reserve(ledger.size());
    for (const WalletTransaction& e : ledger)
        stored.items.push_back({e.Id(), static_cast<int32_t>(e.Type()), e.Delta(), e.BalanceAfter(),
                                e.Reason(), e.RequestId(), e.TimestampUtcTicks()});
    return Kit::Json::Write(stored);
}

// Absent means the text was empty or could not be read; a stored ledger without entries comes back
// as an empty vector instead.
std::optional<std::vector<WalletTransaction>> LocalWalletService::ReadLedger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::optional<StoredLedger> stored = Kit::Json::Read<StoredLedger>(text);
    if (!stored) return std::nullopt;
    std::vector<WalletTransaction> ledger;
    ledger.reserve(stored->items.size());
    for (StoredEntry& e : stored->items)
        ledger.push_back(WalletTransaction::Restore(
            std::move(e.id), static_cast<WalletTransactionType>(e.type), e.delta, e.balanceAfter,
            std::move(e.reason), std::move(e.requestId), e.timestampUtcTicks));
    return ledger;
}

void LocalWalletService::LoadAccount() {
    const std::string* id = provider_();
    // With an id, there is nothing to do if it is the loaded one; without an id, if no account is
    // loaded. Figures in memory therefore survive repeated calls.
    if (id ? account_ == *id : !account_) return;
    account_ = id ? std::optional<std::string>(*id) : std::nullopt;
    // Cleared before anything is loaded, so signing out leaves a zero balance and an empty ledger.
    // History depends on this, as it does not test account_.
    balance_ = 0;
    ledger_.clear();
    if (!account_) return;
    // The presence of the key decides, not its value: an account that has spent down to 0 still
    // has the key and gets no second grant.
    if (!store_->HasKey(BalanceKey(*account_))) {
        // New on this device: every account starts with the same grant until a server state replaces it.
        balance_ = WalletDefaults::StartingBalance;
        ledger_.emplace_back(WalletTransactionType::Credit, WalletDefaults::StartingBalance,
                             WalletDefaults::StartingBalance, "Starting balance", "starting-balance");
        Save();
        return;
    }
    balance_ = store_->GetLong(BalanceKey(*account_), 0);
    // A missing or unreadable history becomes an empty ledger, while the balance read above is
    // kept.
    ledger_ =
        ReadLedger(store_->GetString(HistoryKey(*account_), "")).value_or(std::vector<WalletTransaction>{});
}

bool LocalWalletService::Save() {
    // One durable write for both, so a crash can never keep a new balance without the entry that
    // records its request id (a retry would then move the points again).
    return store_->SetStrings(
        {{BalanceKey(*account_), std::to_string(balance_)}, {HistoryKey(*account_), WriteLedger(ledger_)}});
}

// Drops entries from the front, the oldest: with 201 entries, one goes. FindRequest searches this
// same ledger, so a request id is recognised only while its entry is among those kept.
void LocalWalletService::Trim() {
    if (ledger_.size() > MaxHistoryEntries)
        ledger_.erase(ledger_.begin(),
                      ledger_.begin() + static_cast<std::ptrdiff_t>(ledger_.size() - MaxHistoryEntries));
}

const WalletTransaction* LocalWalletService::FindRequest(std::string_view requestId) const {
    // An empty id never matches, so operations without a request id are each carried out. The
    // returned pointer is valid only until ledger_ changes.
    if (requestId.empty()) return nullptr;
    for (const WalletTransaction& e : ledger_)
        if (e.RequestId() == requestId) return &e;
    return nullptr;
}

int64_t LocalWalletService::Balance() {
    LoadAccount();
    return account_ ? balance_ : 0;
}

std::vector<WalletTransaction> LocalWalletService::History() {
    LoadAccount();
    return {ledger_.rbegin(), ledger_.rend()};
}

bool LocalWalletService::CanAfford(int64_t amount) {
    LoadAccount();
    return amount > 0 && account_ && balance_ >= amount;
}

// With a balance of 100, spending 30 under id "a" records a delta of -30 and leaves 70. Sending
// "a" again returns that first entry with the current balance and the repeat flag true, and takes
// nothing.
WalletResult LocalWalletService::TrySpend(int64_t amount, std::string_view reason,
                                          std::string_view requestId) {
    LoadAccount();
    if (!account_) return WalletResult::Fail(WalletError::NoAccount, 0);
    if (amount <= 0) return WalletResult::Fail(WalletError::InvalidAmount, balance_);
    // A repeat is answered before the funds test: the first spend already took the points.
    if (const WalletTransaction* earlier = FindRequest(requestId))
        return WalletResult::Ok(*earlier, balance_, true);
    if (balance_ < amount) return WalletResult::Fail(WalletError::InsufficientFunds, balance_);
    return Apply(WalletTransactionType::Debit, -amount, reason, requestId);
}

WalletResult LocalWalletService::Credit(int64_t amount, std::string_view reason, std::string_view requestId) {
    LoadAccount();
    if (!account_) return WalletResult::Fail(WalletError::NoAccount, 0);
    // The limit is tested by subtraction because balance_ + amount could itself overflow. The
    // amount <= 0 test must come first: it keeps the subtraction within range.
    if (amount <= 0 || balance_ > std::numeric_limits<int64_t>::max() - amount)
        return WalletResult::Fail(WalletError::InvalidAmount, balance_);
    if (const WalletTransaction* earlier = FindRequest(requestId))
        return WalletResult::Ok(*earlier, balance_, true);
    return Apply(WalletTransactionType::Credit, amount, reason, requestId);
}

// Expects a loaded account and an amount already checked by the caller; delta is signed, negative
// for a debit.
WalletResult LocalWalletService::Apply(WalletTransactionType type, int64_t delta, std::string_view reason,
                                       std::string_view requestId) {
    const int64_t balanceBefore = balance_;
    // The whole ledger is copied because Trim may remove the oldest entry, which taking the new
    // one off again would not bring back.
    std::vector<WalletTransaction> ledgerBefore = ledger_;
    balance_ += delta;
    ledger_.emplace_back(type, delta, balance_, reason, requestId);
    WalletTransaction entry = ledger_.back();
    Trim();
    if (!Save()) {
        // Not on disk, so not done: a restart would forget it while the caller went on as if paid.
        balance_ = balanceBefore;
        ledger_ = std::move(ledgerBefore);
        return WalletResult::Fail(WalletError::NotSaved, balance_);
    }
    // Raised only after the save succeeded, so listeners are not told of a balance that is then
    // rolled back.
    balanceChanged_.Raise(balance_);
    return WalletResult::Ok(std::move(entry), balance_, false);
}

// LoadAccount may first give a new account its starting grant; the server balance then replaces
// it. Without a ledger the local entries stay, so they need not add up to the new balance. The
// event is raised even when the balance is the same.
void LocalWalletService::ApplyServerState(int64_t balance,
                                          std::optional<std::vector<WalletTransaction>> ledgerOldestFirst) {
    LoadAccount();
    if (!account_) return;
    balance_ = balance;
    if (ledgerOldestFirst) {
        ledger_ = std::move(*ledgerOldestFirst);
        Trim();
    }
    Save();
    balanceChanged_.Raise(balance_);
}

}  // namespace Korvessa::Services

#pragma once
// LocalWalletService: the per-account balance and ledger on the device, in the key-value store
// ("wallet.<account>.balance" and ".history"). It follows the signed-in account: the provider is asked for
// the account id at every operation. With a server it mirrors the server's figures (WalletSync).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/IWalletService.h"
#include "platform/services/KeyValueStore.h"

namespace Korvessa::Services {

class LocalWalletService : public IWalletService {
public:
    // The signed-in account's id where its owner keeps it, or null: asked at every operation, so it
    // is compared there rather than copied.
    using AccountIdProvider = std::function<const std::string*()>;
    static constexpr std::size_t MaxHistoryEntries = 200;

    // Both are required (std::invalid_argument naming the missing one).
    LocalWalletService(std::shared_ptr<IKeyValueStore> store, AccountIdProvider accountIdProvider);

    int64_t Balance() override;
    std::vector<WalletTransaction> History() override;
    Kit::Event<int64_t>& BalanceChanged() override { return balanceChanged_; }
    bool CanAfford(int64_t amount) override;
    WalletResult TrySpend(int64_t amount, std::string_view reason, std::string_view requestId) override;
    WalletResult Credit(int64_t amount, std::string_view reason, std::string_view requestId) override;

    // Puts a server state into the current account; without a ledger only the balance changes.
    void ApplyServerState(int64_t balance, std::optional<std::vector<WalletTransaction>> ledgerOldestFirst);

    // The account whose figures are loaded (absent when nobody is signed in).
    const std::optional<std::string>& LoadedAccount() const { return account_; }

    // The stored ledger form: {"items":[...]} oldest first.
    static std::string WriteLedger(const std::vector<WalletTransaction>& ledger);
    static std::optional<std::vector<WalletTransaction>> ReadLedger(const std::string& text);

private:
    void LoadAccount();
    bool Save();
    const WalletTransaction* FindRequest(std::string_view requestId) const;
    WalletResult Apply(WalletTransactionType type, int64_t delta, std::string_view reason,
                       std::string_view requestId);
    void Trim();

    std::shared_ptr<IKeyValueStore> store_;
    AccountIdProvider provider_;
    std::optional<std::string> account_;
    int64_t balance_ = 0;
    std::vector<WalletTransaction> ledger_;  // oldest first
    Kit::Event<int64_t> balanceChanged_;
};

}  // namespace Korvessa::Services

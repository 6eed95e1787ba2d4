#pragma once
// The points wallet of the signed-in account. Every spend and credit carries a request id: repeating a
// call with the same id changes nothing and answers the first outcome.

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/core/Event.h"
#include "platform/services/WalletTransaction.h"

namespace Korvessa::Services {

class IWalletService {
public:
    virtual ~IWalletService() = default;
    // The signed-in account's balance; 0 when nobody is signed in.
    virtual int64_t Balance() = 0;
    // A copy of the ledger, newest first; empty when nobody is signed in.
    virtual std::vector<WalletTransaction> History() = 0;
    // Raised with the new balance after it changed and was saved.
    virtual Kit::Event<int64_t>& BalanceChanged() = 0;
    virtual bool CanAfford(int64_t amount) = 0;
    virtual WalletResult TrySpend(int64_t amount, std::string_view reason, std::string_view requestId) = 0;
    virtual WalletResult Credit(int64_t amount, std::string_view reason, std::string_view requestId) = 0;
};

}  // namespace Korvessa::Services

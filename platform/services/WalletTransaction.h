#pragma once
// One entry of the points ledger, and the outcome of a spend or credit.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvessa::Services {

enum class WalletTransactionType : int32_t { Credit = 0, Debit = 1, DevReset = 2 };

// NotSaved: the device store refused the write, so nothing changed.
enum class WalletError : int32_t {
    None = 0,
    InvalidAmount = 1,
    InsufficientFunds = 2,
    NoAccount = 3,
    NotSaved = 4
};

struct WalletDefaults {
    static constexpr int64_t StartingBalance = 100;
};

// 100 ns ticks since 0001-01-01 UTC.
using UtcTicks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
using UtcTime = std::chrono::time_point<std::chrono::system_clock, UtcTicks>;

class WalletTransaction {
public:
    static constexpr int64_t UnixEpochTicks = 621355968000000000LL;

    // A new entry with a new id, stamped with the current UTC time.
    WalletTransaction(WalletTransactionType type, int64_t delta, int64_t balanceAfter,
                      std::string_view reason, std::string_view requestId);
    // Like the constructor; the time is the server's when unixMilliseconds > 0.
    static WalletTransaction FromServer(WalletTransactionType type, int64_t delta, int64_t balanceAfter,
                                        std::string_view reason, std::string_view requestId,
                                        int64_t unixMilliseconds);
    // An entry exactly as it was stored.
    static WalletTransaction Restore(std::string id, WalletTransactionType type, int64_t delta,
                                     int64_t balanceAfter, std::string reason, std::string requestId,
                                     int64_t timestampUtcTicks);

    const std::string& Id() const { return id_; }
    WalletTransactionType Type() const { return type_; }
    int64_t Delta() const { return delta_; }
    int64_t BalanceAfter() const { return balanceAfter_; }
    const std::string& Reason() const { return reason_; }
    const std::string& RequestId() const { return requestId_; }
    int64_t TimestampUtcTicks() const { return timestampUtcTicks_; }
    UtcTime TimestampUtc() const;

    friend bool operator==(const WalletTransaction&, const WalletTransaction&) = default;

private:
    WalletTransaction() = default;

    std::string id_;
    WalletTransactionType type_ = WalletTransactionType::Credit;
    int64_t delta_ = 0;
    int64_t balanceAfter_ = 0;
    std::string reason_;
    std::string requestId_;
    int64_t timestampUtcTicks_ = 0;
};

struct WalletResult {
    bool Success = false;
    WalletError Error = WalletError::None;
    std::optional<WalletTransaction> Transaction;
    int64_t Balance = 0;
    bool IsReplay = false;

    static WalletResult Ok(WalletTransaction transaction, int64_t balance, bool isReplay) {
        return {true, WalletError::None, std::move(transaction), balance, isReplay};
    }
    static WalletResult Fail(WalletError error, int64_t balance) {
        return {false, error, std::nullopt, balance, false};
    }
};

}  // namespace Korvessa::Services

/*
 * Creates ledger entries in three ways and converts their time. The constructor makes a new id and
 * takes the device's time; FromServer builds on it and then replaces the time if the server's is
 * usable. Restore takes over stored values unchanged.
 */
#include "platform/services/WalletTransaction.h"

#include "kit/core/Guid.h"
#include "kit/core/Time.h"

namespace Korvessa::Services {

WalletTransaction::WalletTransaction(WalletTransactionType type, int64_t delta, int64_t balanceAfter,
                                     std::string_view reason, std::string_view requestId)
    : id_(Kit::Guid::New().ToString()),
      type_(type),
      delta_(delta),
      balanceAfter_(balanceAfter),
      reason_(reason),
      requestId_(requestId),
      timestampUtcTicks_(Kit::Time::UtcNowTicks()) {}

WalletTransaction WalletTransaction::FromServer(WalletTransactionType type, int64_t delta,
                                                int64_t balanceAfter, std::string_view reason,
                                                std::string_view requestId, int64_t unixMilliseconds) {
    WalletTransaction entry(type, delta, balanceAfter, reason, requestId);
    // Beyond about year 29000 the ticks would overflow: such a time is the server's fault; keep ours.
    constexpr int64_t maxMs = (INT64_MAX - UnixEpochTicks) / 10000;
    // One millisecond is 10000 ticks, so 1000 ms gives UnixEpochTicks + 10000000. Zero, negative
    // or too large times keep the constructor's stamp.
    if (unixMilliseconds > 0 && unixMilliseconds <= maxMs)
        entry.timestampUtcTicks_ = UnixEpochTicks + unixMilliseconds * 10000;
    return entry;
}

WalletTransaction WalletTransaction::Restore(std::string id, WalletTransactionType type, int64_t delta,
                                             int64_t balanceAfter, std::string reason, std::string requestId,
                                             int64_t timestampUtcTicks) {
    // The private default constructor draws no new id and reads no clock, as every field is
    // overwritten below.
    WalletTransaction entry;
    entry.id_ = std::move(id);
    entry.type_ = type;
    entry.delta_ = delta;
    entry.balanceAfter_ = balanceAfter;
    entry.reason_ = std::move(reason);
    entry.requestId_ = std::move(requestId);
    entry.timestampUtcTicks_ = timestampUtcTicks;
    return entry;
}

UtcTime WalletTransaction::TimestampUtc() const {
    // Ticks count from year 1 but system_clock from 1970, so the epoch is subtracted; earlier
    // times come out negative.
    return UtcTime(UtcTicks(timestampUtcTicks_ - UnixEpochTicks));
}

}  // namespace Korvessa::Services

#pragma once
// WalletSync: keeps the device wallet in line with the server. Pull fetches balance and ledger (or the
// open chips game's chips); ApplyBalance takes the balances of live answers, ordered by server time.
// An answer that arrives after its session ended (sign-out, another account) is dropped, never written
// into the wallet of whoever is signed in now; so is a pull answered after the chips mode changed.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/services/ApiRecords.h"

namespace Korvessa::Services {

class WalletSync {
public:
    // Fetches the server's state; in wallet mode a failed pull applies knownBalance when given.
    static void Pull(std::function<void(bool ok)> done = nullptr,
                     std::optional<int64_t> knownBalance = std::nullopt);
    // Puts a wallet answer (history newest first) into the device wallet.
    static void Apply(const ApiWallet& wallet);
    // Sets the device balance from the server, keeping the ledger.
    static void ApplyBalance(int64_t balance);
    // The same, ignored when serverTime (epoch ms, > 0) is older than the newest applied; a time more
    // than ServerClock::MaxJumpMs beyond the clock's estimate counts as none.
    static void ApplyBalance(int64_t balance, int64_t serverTime);

    static bool ChipsMode();
    static void SetChipsMode(bool chips);

    static void Reset();
};

}  // namespace Korvessa::Services

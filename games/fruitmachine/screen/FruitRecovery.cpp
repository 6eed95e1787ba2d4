/*
 * Holds one process-wide subscription to the sign-in signal; when it fires with a profile present,
 * left-over rounds are settled against the wallet and store.
 */
#include "games/fruitmachine/screen/FruitRecovery.h"

#include "games/fruitmachine/rules/FruitMachineSession.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/PlatformServices.h"

namespace Games::FruitMachine {

using Korvessa::Services::Backend;
using Korvessa::Services::PlatformServices;

namespace {

Kit::Subscription& SignedIn() {
    static Kit::Subscription subscription;
    return subscription;
}

std::optional<std::string> CurrentAccount() {
    const auto* profile = PlatformServices::Auth().Current();
    return profile ? std::optional<std::string>(profile->Id()) : std::nullopt;
}

}  // namespace

void FruitRecovery::Hook() {
    SignedIn() = Backend::SignedIn().Subscribe([] {
        // SettleLeftOver gets the CurrentAccount function rather than an id, so it can ask again
        // who is signed in; with nobody signed in it is not called.
        if (!CurrentAccount()) return;
        FruitMachineSession::SettleLeftOver(PlatformServices::Wallet(), PlatformServices::Store(),
                                            CurrentAccount);
    });
}

void FruitRecovery::Reset() { SignedIn().Reset(); }

KIT_STATIC_RESET(FruitRecovery::Reset);

}  // namespace Games::FruitMachine

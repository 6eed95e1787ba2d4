/*
 * Holds the three shared services in one static State and builds each when it is first asked for.
 * Auth and Wallet both draw on StoreShared, so by default they work on the same store, and the
 * wallet finds its account by asking Auth.
 */
#include "platform/services/PlatformServices.h"

#include "kit/core/StaticResets.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"

namespace Korvessa::Services {

namespace {

struct State {
    std::shared_ptr<IKeyValueStore> store;
    std::shared_ptr<IAuthService> auth;
    std::shared_ptr<IWalletService> wallet;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

KIT_STATIC_RESET(PlatformServices::Reset);

void PlatformServices::Reset() { S() = State{}; }

std::shared_ptr<IKeyValueStore> PlatformServices::StoreShared() {
    State& s = S();
    if (!s.store) s.store = std::make_shared<PreferencesKeyValueStore>();
    return s.store;
}

IKeyValueStore& PlatformServices::Store() { return *StoreShared(); }

IAuthService& PlatformServices::Auth() {
    State& s = S();
    if (!s.auth) {
        std::shared_ptr<IKeyValueStore> store = StoreShared();
        // Decided once, when the service is made; a later change of the setting has no effect
        // until Reset.
        if (ServerSettings::Enabled())
            s.auth = std::make_shared<ServerAuthService>(std::move(store));
        else
            s.auth = std::make_shared<LocalAuthService>(std::move(store));
    }
    return *s.auth;
}

IWalletService& PlatformServices::Wallet() {
    State& s = S();
    if (!s.wallet) {
        // Auth() is called at each lookup rather than captured, so a wallet already made follows
        // an account service put in by Override.
        s.wallet = std::make_shared<LocalWalletService>(StoreShared(), []() -> const std::string* {
            const PlayerProfile* current = PlatformServices::Auth().Current();
            return current ? &current->Id() : nullptr;
        });
    }
    return *s.wallet;
}

// A service already made keeps the store it was built with, so a new store must be given before
// the first Auth() or Wallet(), or after Reset.
void PlatformServices::Override(std::shared_ptr<IKeyValueStore> store, std::shared_ptr<IAuthService> auth,
                                std::shared_ptr<IWalletService> wallet) {
    State& s = S();
    if (store) s.store = std::move(store);
    if (auth) s.auth = std::move(auth);
    if (wallet) s.wallet = std::move(wallet);
}

}  // namespace Korvessa::Services

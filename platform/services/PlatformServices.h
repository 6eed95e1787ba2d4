#pragma once
// PlatformServices: the locator of the key-value store, the account service and the wallet, each made on
// first use and kept for the process. The wallet follows the account service's current account.

#include <memory>

#include "platform/services/IAuthService.h"
#include "platform/services/IWalletService.h"
#include "platform/services/KeyValueStore.h"

namespace Korvessa::Services {

class PlatformServices {
public:
    // A PreferencesKeyValueStore on first use.
    static IKeyValueStore& Store();
    static std::shared_ptr<IKeyValueStore> StoreShared();
    // ServerAuthService when a server is configured, else LocalAuthService; made with Store().
    static IAuthService& Auth();
    // A LocalWalletService on Store() whose account is Auth()'s current profile.
    static IWalletService& Wallet();

    // Puts each given instance in place of the current one; nullptr changes nothing.
    static void Override(std::shared_ptr<IKeyValueStore> store = nullptr,
                         std::shared_ptr<IAuthService> auth = nullptr,
                         std::shared_ptr<IWalletService> wallet = nullptr);
    // Forgets all three; the next use makes them again.
    static void Reset();
};

}  // namespace Korvessa::Services

#pragma once
// LocalAuthService: offline accounts. A name signs in as "local-<name>" (the same name gives the same
// wallet); a guest gets a new id, and so a new wallet, every time.

#include <memory>

#include "platform/services/IAuthService.h"
#include "platform/services/KeyValueStore.h"

namespace Korvessa::Services {

class LocalAuthService : public IAuthService {
public:
    static constexpr int MinNameLength = 2;  // UTF-16 units
    static constexpr int MaxNameLength = 16;

    explicit LocalAuthService(std::shared_ptr<IKeyValueStore> store);

    PlayerProfile* Current() override { return current_ ? &*current_ : nullptr; }
    const PlayerProfile* Current() const override { return current_ ? &*current_ : nullptr; }
    std::string LastUsedName() const override;
    bool TrySignIn(const std::string& displayName, std::optional<PlayerProfile>& profile,
                   std::optional<std::string>& error) override;
    std::optional<PlayerProfile> SignInAsGuest() override;
    void SignOut() override { current_.reset(); }

    // The account id of a trimmed name: lower case, runs of spaces joined by "-", after "local-".
    static std::string AccountIdForName(const std::string& trimmedName);

private:
    std::shared_ptr<IKeyValueStore> store_;
    std::optional<PlayerProfile> current_;
};

}  // namespace Korvessa::Services

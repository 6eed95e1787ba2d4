#pragma once
// The account service: server accounts when a server is configured, else name-only local accounts.

#include <optional>
#include <string>

#include "platform/services/PlayerProfile.h"

namespace Korvessa::Services {

class IAuthService {
public:
    static constexpr const char* LastNameKey = "auth.lastName";

    virtual ~IAuthService() = default;
    virtual bool IsSignedIn() const { return Current() != nullptr; }
    // The signed-in account, or nullptr. The avatar picker writes its Avatar and Photo.
    virtual PlayerProfile* Current() = 0;
    virtual const PlayerProfile* Current() const = 0;
    // "auth.lastName", or empty.
    virtual std::string LastUsedName() const = 0;
    // Name-only sign-in: the profile on success, else the error for the player.
    virtual bool TrySignIn(const std::string& displayName, std::optional<PlayerProfile>& profile,
                           std::optional<std::string>& error) = 0;
    virtual std::optional<PlayerProfile> SignInAsGuest() = 0;
    virtual void SignOut() = 0;
};

}  // namespace Korvessa::Services

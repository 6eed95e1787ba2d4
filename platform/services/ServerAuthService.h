#pragma once
// ServerAuthService: server accounts. Sign-in and registration with user name and password, resume of the
// stored session, sign-out; the bearer token lives with Backend (secret store), never here. The password
// is kept nowhere: it exists only in the request body.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "platform/services/IAuthService.h"
#include "platform/services/KeyValueStore.h"

namespace Korvessa::Services {

class ServerAuthService : public IAuthService, public Kit::Trackable {
public:
    using Done = std::function<void(bool ok, std::optional<std::string> error)>;
    using RegisterDone = std::function<void(bool ok, std::optional<std::string> message, bool pending)>;

    static constexpr const char* SignInFailed = "Could not sign in.";
    static constexpr const char* RegisterFailed = "Could not create the account.";

    explicit ServerAuthService(std::shared_ptr<IKeyValueStore> store);

    // "srv-" followed by the server's user id.
    static std::string AccountId(int32_t serverId);

    PlayerProfile* Current() override { return current_ ? &*current_ : nullptr; }
    const PlayerProfile* Current() const override { return current_ ? &*current_ : nullptr; }
    std::string LastUsedName() const override;
    // Always fails: server accounts need a password.
    bool TrySignIn(const std::string& displayName, std::optional<PlayerProfile>& profile,
                   std::optional<std::string>& error) override;
    std::optional<PlayerProfile> SignInAsGuest() override { return std::nullopt; }
    void SignOut() override;

    void Login(const std::string& username, const std::string& password, Done done);
    void Register(const std::string& username, const std::string& password, const std::string& code,
                  bool adult, RegisterDone done);
    // The short form: answered exactly like sign-in, on "/api/register".
    void Register(const std::string& username, const std::string& password, Done done);
    void Resume(Done done);

    // Raised after a session expiry has been handled.
    Kit::Event<>& SessionEnded() { return sessionEnded_; }

private:
    void SignInWith(const std::string& path, const std::string& username, const std::string& password,
                    Done done);
    // Takes a signed-in answer's user: token (when given), last name, profile, then a wallet pull.
    void Adopt(const struct ApiUser& user, const std::optional<std::string>& token,
               std::function<void()> then);
    void OnSessionExpired();

    std::shared_ptr<IKeyValueStore> store_;
    std::optional<PlayerProfile> current_;
    Kit::Event<> sessionEnded_;
    Kit::Subscription expiry_;
};

}  // namespace Korvessa::Services

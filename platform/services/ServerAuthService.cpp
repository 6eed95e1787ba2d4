/*
 * Keeps the signed-in profile here and the token in Backend. Sign-in and registration post
 * credentials, Resume asks about the stored token, and answers that carry a user meet in Adopt,
 * which fills in the session and pulls the wallet before reporting back. Sign-out and an expired
 * session empty both. Answers arrive later through callbacks, which hold the service weakly
 * because it may be gone by then.
 */
#include "platform/services/ServerAuthService.h"

#include <stdexcept>

#include "kit/text/Template.h"
#include "kit/text/Utf8.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/WalletSync.h"

namespace Korvessa::Services {

ServerAuthService::ServerAuthService(std::shared_ptr<IKeyValueStore> store) : store_(std::move(store)) {
    // store_ is used without a null check from here on, so a missing store is refused at
    // construction.
    if (!store_) throw std::invalid_argument("store");
    expiry_ = Backend::SessionExpired().Subscribe([weak = Kit::Weak<ServerAuthService>(this)] {
        if (weak) weak->OnSessionExpired();
    });
}

std::string ServerAuthService::AccountId(int32_t serverId) { return "srv-" + std::to_string(serverId); }

std::string ServerAuthService::LastUsedName() const { return store_->GetString(LastNameKey, ""); }

bool ServerAuthService::TrySignIn(const std::string&, std::optional<PlayerProfile>& profile,
                                  std::optional<std::string>& error) {
    profile.reset();
    error = "Please sign in with your username and password.";
    return false;
}

void ServerAuthService::SignOut() {
    // The logout has to go out before the token is cleared: afterwards this test would fail and
    // the server would not be told. Its answer is not waited for.
    if (Backend::Enabled() && !Backend::Token().empty()) Backend::Post("/api/logout", std::nullopt, nullptr);
    Backend::SetToken("");
    current_.reset();
}

// The profile is emptied before the event is raised, so subscribers already see Current() as null.
void ServerAuthService::OnSessionExpired() {
    Backend::SetToken("");
    current_.reset();
    sessionEnded_.Raise();
}

void ServerAuthService::Adopt(const ApiUser& user, const std::optional<std::string>& token,
                              std::function<void()> then) {
    // Resume passes no token, which leaves the stored token and the last used name as they are.
    if (token) {
        Backend::SetToken(*token);
        store_->SetString(LastNameKey, user.username);
    }
    current_.emplace(AccountId(user.id), user.username, false, user.playerId, user.avatar, user.photo);
    // The continuation runs whether or not the pull succeeded: a wallet failure does not undo the
    // sign-in.
    WalletSync::Pull([then = std::move(then)](bool) { then(); }, user.balance);
}

void ServerAuthService::Login(const std::string& username, const std::string& password, Done done) {
    SignInWith("/api/login", username, password, std::move(done));
}

void ServerAuthService::Register(const std::string& username, const std::string& password, Done done) {
    SignInWith("/api/register", username, password, std::move(done));
}

void ServerAuthService::SignInWith(const std::string& path, const std::string& username,
                                   const std::string& password, Done done) {
    // Spaces around the name are dropped, while the password goes out exactly as typed.
    ReqCredentials body{std::string(Kit::Text::Trim(username)), password};
    Backend::Post(
        path, body,
        [weak = Kit::Weak<ServerAuthService>(this), done = std::move(done)](const BackendResult& result) {
            const std::optional<ApiLogin> login = result.Ok() ? result.Parse<ApiLogin>() : std::nullopt;
            // A user without a token would look signed in while every later call goes out unsigned.
            if (weak && login && login->user && !login->token.empty()) {
                weak->Adopt(*login->user, login->token, [done] {
                    if (done) done(true, std::nullopt);
                });
                return;
            }
            // Reached for a failed request, an unreadable answer, one without user or token, and a
            // service destroyed meanwhile.
            if (done) done(false, result.Message.value_or(SignInFailed));
        },
        false);
}

void ServerAuthService::Register(const std::string& username, const std::string& password,
                                 const std::string& code, bool adult, RegisterDone done) {
    // The code is trimmed and upper-cased, so " ab12 " is sent as "AB12".
    ReqRegister body{std::string(Kit::Text::Trim(username)), password,
                     Kit::Text::ToUpperInvariant(Kit::Text::Trim(code)), adult};
    const std::string sentName = body.username;
    Backend::Post(
        "/api/register", body,
        [weak = Kit::Weak<ServerAuthService>(this), done = std::move(done),
         sentName](const BackendResult& result) {
            const std::optional<ApiLogin> login = result.Ok() ? result.Parse<ApiLogin>() : std::nullopt;
            // Pending is tested first: ok is then true although this answer signs nobody in and
            // sets no token. Callers must read the third argument before treating ok as a sign-in.
            if (weak && login && login->pending) {
                weak->store_->SetString(LastNameKey, sentName);
                if (done) done(true, login->message, true);
                return;
            }
            if (weak && login && login->user && !login->token.empty()) {
                weak->Adopt(*login->user, login->token, [done] {
                    if (done) done(true, std::nullopt, false);
                });
                return;
            }
            if (done) done(false, result.Message.value_or(RegisterFailed), false);
        },
        false);
}

void ServerAuthService::Resume(Done done) {
    if (Backend::Token().empty()) {
        if (done) done(false, std::nullopt);
        return;
    }
    Backend::Get("/api/me", [weak = Kit::Weak<ServerAuthService>(this),
                             done = std::move(done)](const BackendResult& result) {
        // Signed out or in again meanwhile: the answer is about a session that is gone.
        if (Backend::AnswerFromEndedSession()) {
            // Going on would let the old answer overwrite a newer session's profile or clear its
            // token.
            if (done) done(false, std::nullopt);
            return;
        }
        const std::optional<ApiMe> me = result.Ok() ? result.Parse<ApiMe>() : std::nullopt;
        if (weak && me && me->user) {
            weak->Adopt(*me->user, std::nullopt, [done] {
                if (done) done(true, std::nullopt);
            });
            return;
        }
        // Only a server that answered may end the session; a network failure keeps the token for a later try.
        if (!result.NetworkError) Backend::SetToken("");
        // An error text is passed only for a network failure; a session the server turned down
        // ends without one, like having no token at all.
        if (done) done(false, result.NetworkError ? result.Message : std::nullopt);
    });
}

}  // namespace Korvessa::Services

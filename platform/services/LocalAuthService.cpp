/*
 * Signs players in without a server: a typed name is trimmed, measured and turned into a
 * repeatable account id, while a guest gets a fresh one. Both paths replace the one current
 * profile held in memory. Only the name path writes to the store, and what it keeps is the name,
 * not the session.
 */
#include "platform/services/LocalAuthService.h"

#include <stdexcept>

#include "kit/core/Guid.h"
#include "kit/core/Random.h"
#include "kit/text/Template.h"
#include "kit/text/Utf8.h"

namespace Korvessa::Services {

LocalAuthService::LocalAuthService(std::shared_ptr<IKeyValueStore> store) : store_(std::move(store)) {
    if (!store_) throw std::invalid_argument("store");
}

std::string LocalAuthService::LastUsedName() const { return store_->GetString(LastNameKey, ""); }

// "Ann  Lee" with two spaces gives "local-ann-lee": the second space yields an empty piece, which
// the end > start test skips.
std::string LocalAuthService::AccountIdForName(const std::string& trimmedName) {
    const std::string lower = Kit::Text::ToLowerInvariant(trimmedName);
    std::string id = "local-";
    bool first = true;
    std::size_t start = 0;
    while (start <= lower.size()) {
        std::size_t end = lower.find(' ', start);
        if (end == std::string::npos) end = lower.size();
        if (end > start) {
            if (!first) id += '-';
            id.append(lower, start, end - start);
            first = false;
        }
        start = end + 1;
    }
    return id;
}

bool LocalAuthService::TrySignIn(const std::string& displayName, std::optional<PlayerProfile>& profile,
                                 std::optional<std::string>& error) {
    // Cleared before the checks, so a refused name hands back no profile; current_ is untouched
    // and an earlier sign-in stays in force.
    profile.reset();
    const std::string name(Kit::Text::Trim(displayName));
    // A character outside the basic plane counts as two units, so a single emoji can meet the
    // minimum.
    const std::size_t length = Kit::Text::Utf16Length(name);
    if (length < static_cast<std::size_t>(MinNameLength)) {
        error = Kit::Text::Format("Name must be at least {0} characters.", MinNameLength);
        return false;
    }
    if (length > static_cast<std::size_t>(MaxNameLength)) {
        error = Kit::Text::Format("Name must be at most {0} characters.", MaxNameLength);
        return false;
    }
    current_.emplace(AccountIdForName(name), name, false, "", 0, 0);
    profile = current_;
    store_->SetString(LastNameKey, name);
    error.reset();
    return true;
}

std::optional<PlayerProfile> LocalAuthService::SignInAsGuest() {
    const int32_t number = Kit::Random::Range(1000, 10000);
    // The shown number may repeat between guests; the Guid keeps their accounts apart. LastNameKey
    // is not written, so the remembered name stays.
    current_.emplace("guest-" + Kit::Guid::New().ToString(), "Guest" + std::to_string(number), true, "", 0,
                     0);
    return current_;
}

}  // namespace Korvessa::Services

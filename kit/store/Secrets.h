#pragma once
// Secrets: protected storage for a few secrets by name (the session token). The desktop's Secret
// Service through libsecret when one answers within a short time; otherwise a file in the
// DataFolder that only the user can read, encrypted (AES-256-GCM) with a per-install key kept in
// another file. Secret values are never logged.

#include <optional>
#include <string>
#include <string_view>

namespace Kit::Store {

enum class SecretBackend {
    Automatic,      // the Secret Service when it answers, else the file
    SecretService,  // only the Secret Service (operations fail without one)
    File,           // only the encrypted file (tests use this)
};

class Secrets {
public:
    static void UseBackend(SecretBackend backend);
    // The backend in use: SecretService or File once Automatic has probed.
    static SecretBackend ActiveBackend();

    static std::optional<std::string> Get(std::string_view name);
    // Durable when it returns true.
    static bool Set(std::string_view name, std::string_view value);
    // True when the secret is gone (also when there was none).
    static bool Delete(std::string_view name);

    // Forgets the probe, so the next call looks again (the DataFolder may have changed).
    static void Close();
    static void Reset();
};

}  // namespace Kit::Store

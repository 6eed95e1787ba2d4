#pragma once
// The two secret backends behind Secrets (internal to kit/store).

#include <optional>
#include <string>
#include <string_view>

namespace Kit::Store::Detail {

// Encrypted file in the DataFolder: "secrets.dat", its key in "secrets.key" (both 0600).
struct SecretFile {
    // ok false when the store could not be read at all; value empty when the name is not stored.
    struct Lookup {
        bool ok = false;
        std::optional<std::string> value;
    };
    static Lookup Get(std::string_view name);
    static bool Set(std::string_view name, std::string_view value);
    static bool Delete(std::string_view name);
};

// The desktop's Secret Service over D-Bus.
struct SecretService {
    // True when a Secret Service answers within about a second and a half.
    static bool Answers();
    static SecretFile::Lookup Get(std::string_view name);
    static bool Set(std::string_view name, std::string_view value);
    static bool Delete(std::string_view name);
};

}  // namespace Kit::Store::Detail

#pragma once
// DataFolder: where the device's stored files live. By default $XDG_DATA_HOME/korvessa (or
// ~/.local/share/korvessa); the app's --data DIR sets another one at start.

#include <filesystem>

namespace Kit::Store {

class DataFolder {
public:
    // The folder in use (not created yet by this call).
    static std::filesystem::path Path();
    // Uses the given folder from now on; the stores close their files and reopen them there.
    static void Set(std::filesystem::path folder);
    // Creates the folder (only the user may enter it) when missing; false when that fails.
    static bool Ensure();
    // The default folder again.
    static void Reset();
};

}  // namespace Kit::Store

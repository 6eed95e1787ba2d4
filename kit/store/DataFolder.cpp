/*
 * Works out the folder that holds the stored files, creates it on request and lets the app swap it
 * for another. One optional path is the only state: while it is empty, the folder is worked out
 * from the environment on each call. Changing it closes both stores first, so that their next use
 * opens files in the new place.
 */
#include "kit/store/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/store/Preferences.h"
#include "kit/store/Secrets.h"

namespace Kit::Store {
namespace {

std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

std::filesystem::path DefaultFolder() {
    // A relative value is passed over, as the XDG rules ask; HOME gets the same test below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "korvessa";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || *home != '/') return std::filesystem::temp_directory_path() / "korvessa";
    return std::filesystem::path(home) / ".local" / "share" / "korvessa";
}

}  // namespace

std::filesystem::path DataFolder::Path() { return Chosen() ? *Chosen() : DefaultFolder(); }

void DataFolder::Set(std::filesystem::path folder) {
    Preferences::Close();
    Secrets::Close();
    Chosen() = std::filesystem::absolute(folder);
}

bool DataFolder::Ensure() {
    const std::filesystem::path folder = Path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    // create_directories also answers false when the folder exists by now, so a second look tells
    // that from a failure.
    if (!std::filesystem::create_directories(folder, error) && !std::filesystem::is_directory(folder)) {
        Log::Error("DataFolder: cannot create " + folder.string() + ": " + error.message());
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    return true;
}

void DataFolder::Reset() {
    Preferences::Close();
    Secrets::Close();
    Chosen().reset();
}

KIT_STATIC_RESET(Kit::Store::DataFolder::Reset);

}  // namespace Kit::Store

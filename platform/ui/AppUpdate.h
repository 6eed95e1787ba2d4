#pragma once
// AppUpdate: compares the installed version with the one the operator's server offers and, when
// they differ, lays a prompt over the boot screen: "update" when the server's is newer, "replace"
// (download, remove this app, install the download) when it is older. The prompt has no close
// button; it leaves with the boot screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/json/Json.h"

namespace Kit::UI {
class Element;
}

namespace Korvessa::UI {

struct ApkInfo {
    std::string version;
    int64_t size = 0;
    std::string url;
};
KIT_JSON_DECLARE(ApkInfo);

// The answer of "/api/brand" as far as the prompt reads it.
struct BrandAnswer {
    std::optional<ApkInfo> apk;
};
KIT_JSON_DECLARE(BrandAnswer);

class AppUpdate {
public:
    static constexpr const char* ApkPath = "/download/app.apk";
    // The prompt's cover element.
    static constexpr const char* PromptName = "app-update";

    // Asks the server for its version (without a token) and shows the prompt on root when it
    // differs from the installed one; nothing offline or without a root.
    static void Check(Kit::UI::Element* root);
    // Negative, zero or positive as server is older than, equal to or newer than installed; zero
    // when either cannot be read as a version.
    static int Compare(std::string_view server, std::string_view installed);
    static bool IsNewer(std::string_view server, std::string_view installed) {
        return Compare(server, installed) > 0;
    }
    // Dotted integers, at least two: " 1.007.x " reads "1.7.0".
    static std::string Normalise(std::optional<std::string_view> version);
    static void Show(Kit::UI::Element* root, const std::string& version, bool older);
    // The app's page in the system settings; this platform has none, so it only says so.
    static void OpenAppSettings();
};

}  // namespace Korvessa::UI

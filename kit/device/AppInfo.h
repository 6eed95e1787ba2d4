#pragma once
// AppInfo: what the platform tells the app about itself: the address it was launched with
// (a deep link; from the command line on the desktop) and the installed version text.

#include <string>

namespace Kit::Device {

class AppInfo {
public:
    // The launch address ("" when none).
    static const std::string& LaunchUrl();
    static void SetLaunchUrl(std::string url);
    // The version this build installs, e.g. "0.1.0".
    static std::string Version();
    static void Reset();
};

}  // namespace Kit::Device

#pragma once
// Browser: opens a web address in the system's browser. Only absolute http and https
// addresses with a host and no spaces or control characters are opened, and never through a
// shell (SDL_OpenURL). Until the app installs the system opener (and in every test) addresses
// are only recorded.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kit::Device {

class Browser {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True when the address was handed to the browser.
    static bool OpenUrl(std::string_view url);
    static bool IsOpenable(std::string_view url);
    // The system's browser through SDL.
    static void UseSystemBrowser();
    static void SetOpener(Opener opener);
    // Addresses opened since the last reset (what tests look at).
    static const std::vector<std::string>& Opened();
    static void Reset();
};

}  // namespace Kit::Device

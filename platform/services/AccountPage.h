#pragma once
// AccountPage: opens the operator's web account page (load, withdraw, requests, help, profile) in the
// browser through a one-time link from the server.

#include <functional>
#include <string>

#include "kit/json/Json.h"

namespace Korvessa::Services {

class AccountPage {
public:
    // Answer of POST "/api/account/link".
    struct Link {
        std::string url;
    };

    // Opens the page on the given tab; failed (may be empty) gets the player's message.
    static void Open(const std::string& tab, std::function<void(const std::string& message)> failed);
    // Opens url in the browser when it is not empty (http and https only).
    static void OpenUrl(const std::string& url);
    // This build never runs inside a browser.
    static bool IsOpen() { return false; }
    static bool IsAndroidBrowser() { return false; }
};
KIT_JSON_DECLARE(AccountPage::Link);

}  // namespace Korvessa::Services

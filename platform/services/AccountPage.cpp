/*
 * Fetches a fresh link from the server for each visit, then hands it to the device browser. Open
 * ends in OpenUrl or in the failed callback with a message.
 */
#include "platform/services/AccountPage.h"

#include "kit/core/Log.h"
#include "kit/device/Browser.h"
#include "platform/services/Backend.h"

namespace Korvessa::Services {

KIT_JSON_RECORD(AccountPage::Link, url)

void AccountPage::OpenUrl(const std::string& url) {
    if (url.empty()) return;
    // The browser opener refuses anything but absolute http and https addresses.
    if (!Kit::Device::Browser::OpenUrl(url))
        Kit::Log::Warning("AccountPage: refused to open an address that is not http or https");
}

void AccountPage::Open(const std::string& tab, std::function<void(const std::string&)> failed) {
    if (!Backend::Enabled()) {
        if (failed) failed("This needs a connection to the server.");
        return;
    }
    Backend::Post("/api/account/link", std::nullopt, [tab, failed](const BackendResult& result) {
        const std::optional<Link> link = result.Ok() ? result.Parse<Link>() : std::nullopt;
        if (link && !link->url.empty()) {
            // The tab is joined with "&", so the server's url must already carry a query: one
            // ending in "?t=1" with tab "help" ends in "?t=1&tab=help". An empty tab leaves the
            // url untouched.
            OpenUrl(tab.empty() ? link->url : link->url + "&tab=" + tab);
            return;
        }
        if (failed) failed(result.Message.value_or("Could not open the page. Try again."));
    });
}

}  // namespace Korvessa::Services

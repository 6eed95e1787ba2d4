/*
 * Checks an address, records it, then passes it to the opener if one is set. OpenUrl drives this
 * and reports the opener's result; UseSystemBrowser and SetOpener replace the same opener, so the
 * last call wins. Reset drops both the opener and the record.
 */
#include "kit/device/Browser.h"

#include <SDL.h>

#include <cctype>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

namespace Kit::Device {
namespace {

struct State {
    Browser::Opener opener;  // none: record only
    std::vector<std::string> opened;
};

State& S() {
    static State state;
    return state;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool Browser::IsOpenable(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // 0x20 and below covers the space and the control characters; 0x7F is DEL.
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    }
    // A host must follow the scheme.
    return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool Browser::OpenUrl(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("Browser: refused to open an address that is not http or https.");
        return false;
    }
    State& s = S();
    // Recorded before the opener runs, so Opened() also lists addresses it failed to open.
    s.opened.emplace_back(url);
    if (!s.opener) return true;
    return s.opener(std::string(url));
}

void Browser::UseSystemBrowser() {
    S().opener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Warning(std::string("Browser: could not open the address: ") + SDL_GetError());
        return false;
    };
}

void Browser::SetOpener(Opener opener) { S().opener = std::move(opener); }

const std::vector<std::string>& Browser::Opened() { return S().opened; }

void Browser::Reset() {
    S().opener = nullptr;
    S().opened.clear();
}

}  // namespace Kit::Device

KIT_STATIC_RESET(Kit::Device::Browser::Reset);

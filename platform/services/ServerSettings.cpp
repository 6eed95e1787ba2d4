/*
 * Works out which server address the app talks to. The packaged resource is read once into a State
 * that the functions share, and its main address decides whether there is a server at all. BaseUrl
 * answers that address, or a stored choice that is still among the Candidates. Choose and Remember
 * write the preferences that a later start reads back. Each candidate passes through Clean and
 * then IsAcceptable, in that order.
 */
#include "platform/services/ServerSettings.h"

#include <algorithm>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"
#include "kit/store/Preferences.h"
#include "kit/text/Utf8.h"

namespace Korvessa::Services {

// The settings resource. Outside the anonymous namespace, as records are: the mapping defines a writer
// too, and an internal one that nothing calls is dropped with a warning.
struct ServerSettingsData {
    std::string baseUrl;
    std::string webBaseUrl;
    std::vector<std::string> servers;
};
KIT_JSON_DECLARE(ServerSettingsData);
KIT_JSON_RECORD(ServerSettingsData, baseUrl, webBaseUrl, servers)

namespace {

struct State {
    bool read = false;
    std::optional<std::string> baseUrl;
    std::optional<std::string> webBaseUrl;
    std::vector<std::string> servers;
    std::optional<std::string> chosen;  // absent until first needed; empty when none
    std::optional<std::string> overrideUrl;
    bool useOverride = false;
    bool warnedInsecure = false;
};

State& S() {
    static State state;
    return state;
}

void ReadResource() {
    State& s = S();
    if (s.read) return;
    // Set before loading, so a missing or unreadable resource is not tried again; baseUrl then
    // stays absent and BaseUrl answers empty.
    s.read = true;
    const std::optional<std::string> text = Kit::Resources::LoadText(ServerSettings::ResourcePath);
    if (!text) return;
    const std::optional<ServerSettingsData> data = Kit::Json::Read<ServerSettingsData>(*text);
    if (!data) {
        Kit::Log::Warning("ServerSettings: the settings resource is not readable; running offline");
        return;
    }
    s.baseUrl = data->baseUrl;
    s.webBaseUrl = data->webBaseUrl;
    s.servers = data->servers;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    std::size_t at = 0;
    while (true) {
        std::size_t end = host.find('.', at);
        if (end == std::string_view::npos) end = host.size();
        const std::string_view part = host.substr(at, end - at);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (end == host.size()) break;
        at = end + 1;
    }
    return parts == 4 && first == 127;
}

// Compares after cleaning, so two spellings that differ only in a final slash count as one; the
// first keeps its place.
void AddAccepted(std::vector<std::string>& list, std::string_view url) {
    std::string cleaned = ServerSettings::Clean(url);
    if (!ServerSettings::IsAcceptable(cleaned)) return;
    if (std::find(list.begin(), list.end(), cleaned) != list.end()) return;
    list.push_back(std::move(cleaned));
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // With <= the text after the last newline gets its turn even when empty: "a\n" yields "a" and
    // "". AddAccepted drops the empty line.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string Preference(const char* key) { return Kit::Store::Preferences::GetString(key, ""); }

void StorePreference(const char* key, const std::string& value) {
    Kit::Store::Preferences::SetString(key, value);
    Kit::Store::Preferences::Save();
}

}  // namespace

KIT_STATIC_RESET(ServerSettings::Reset);

// A fresh State also drops the test override and the chosen address, so the resource and the
// preferences are read anew when next needed.
void ServerSettings::Reset() { S() = State{}; }

std::string ServerSettings::Clean(std::optional<std::string_view> url) {
    if (!url) return "";
    // Trimming comes first, since a blank at the end would hide the slashes before it: " host// "
    // becomes "host".
    std::string_view t = Kit::Text::Trim(*url);
    while (!t.empty() && t.back() == '/') t.remove_suffix(1);
    return std::string(t);
}

bool ServerSettings::IsAcceptable(std::string_view url) {
    std::string_view rest;
    bool secure = false;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
        secure = true;
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The authority ends at the path, query or fragment; user information before "@" is not the host.
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    // The last "@" counts: in localhost@example the host is example, and loopback is judged on
    // that.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host holds colons of its own, so it is cut at the bracket and not at the
    // first colon: [::1]:8080 gives [::1].
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return false;
    if (secure) return true;
    const std::string lower = Lower(host);
    return lower == "localhost" || lower == "[::1]" || IsLoopbackIpv4(lower);
}

std::vector<std::string> ServerSettings::Candidates() {
    ReadResource();
    const State& s = S();
    std::vector<std::string> list;
    if (s.baseUrl) AddAccepted(list, *s.baseUrl);
    for (const std::string& server : s.servers) AddAccepted(list, server);
    const std::string stored = Preference(ListKey);
    if (!stored.empty())
        for (const std::string& line : SplitLines(stored)) AddAccepted(list, line);
    return list;
}

std::string ServerSettings::BaseUrl() {
    State& s = S();
    if (s.useOverride) return s.overrideUrl.value_or("");
    ReadResource();
    const std::string main = Clean(s.baseUrl);
    if (main.empty()) return "";
    if (!IsAcceptable(main)) {
        // An address that would send passwords in the clear is no server at all.
        if (!s.warnedInsecure)
            Kit::Log::Warning("ServerSettings: ignoring a server address that is neither https nor loopback");
        s.warnedInsecure = true;
        return "";
    }
    // Settled on first need and then kept, so the address changes later only through Choose, Reset
    // or the override. A stored choice that is no longer a candidate is ignored, though the
    // preference itself stays as it was.
    if (!s.chosen) {
        std::string chosen = Clean(Preference(ChosenKey));
        const std::vector<std::string> candidates = Candidates();
        if (chosen.empty() || std::find(candidates.begin(), candidates.end(), chosen) == candidates.end())
            chosen.clear();
        s.chosen = std::move(chosen);
    }
    return s.chosen->empty() ? main : *s.chosen;
}

// Filling chosen here means BaseUrl no longer looks at the preference. An empty url clears the
// choice, which brings back the main address.
void ServerSettings::Choose(std::string_view url) {
    std::string cleaned = Clean(url);
    S().chosen = cleaned;
    StorePreference(ChosenKey, cleaned);
}

// An absent or empty list leaves the stored one alone, but a list without one acceptable address
// joins to "" and empties it.
void ServerSettings::Remember(const std::optional<std::vector<std::string>>& servers) {
    if (!servers || servers->empty()) return;
    std::vector<std::string> kept;
    for (const std::string& server : *servers) {
        std::string cleaned = Clean(server);
        if (IsAcceptable(cleaned)) kept.push_back(std::move(cleaned));
    }
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) joined += (i ? "\n" : "") + kept[i];
    if (joined != Preference(ListKey)) StorePreference(ListKey, joined);
}

bool ServerSettings::HasOverride() { return S().useOverride; }

// The override is answered as given, without Clean or IsAcceptable. The other state is untouched,
// so switching it off brings the usual answer back.
void ServerSettings::ForceForTests(std::optional<std::string> baseUrl, bool useOverride) {
    S().overrideUrl = std::move(baseUrl);
    S().useOverride = useOverride;
}

}  // namespace Korvessa::Services

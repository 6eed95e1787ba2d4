#pragma once
// ServerSettings: the base address of every server call, from the packaged resource "ServerSettings"
// ({"baseUrl", "webBaseUrl", "servers"}) and the last probe's choice. An empty base address is the
// app's offline mode. Only https servers, or http ones on the loopback interface (tests, local
// development), are ever used: passwords and the token must not cross the network in the clear.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvessa::Services {

class ServerSettings {
public:
    static constexpr const char* ResourcePath = "ServerSettings";
    static constexpr const char* ChosenKey = "server.chosen";
    static constexpr const char* ListKey = "server.list";

    // The base address, never ending in "/"; empty when no server is configured.
    static std::string BaseUrl();
    // A server is configured; fixed for the process.
    static bool Enabled() { return !BaseUrl().empty(); }
    // The addresses that may be probed, in order, without duplicates (rebuilt on every call).
    static std::vector<std::string> Candidates();
    // Makes the cleaned address the remembered choice and stores it under "server.chosen".
    static void Choose(std::string_view url);
    // Stores the operator's further servers under "server.list" (one per line) when they differ.
    static void Remember(const std::optional<std::vector<std::string>>& servers);

    static bool HasOverride();
    // While on, BaseUrl answers baseUrl (empty when absent) and nothing is probed.
    static void ForceForTests(std::optional<std::string> baseUrl, bool useOverride);

    // White space removed from both ends, then every "/" at the end.
    static std::string Clean(std::optional<std::string_view> url);
    // An https address, or an http one whose host is on the loopback interface.
    static bool IsAcceptable(std::string_view cleanedUrl);

    static void Reset();
};

}  // namespace Korvessa::Services

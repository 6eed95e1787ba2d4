#pragma once
// RemoteConfig: the operator's configuration from GET "/api/config", over built-in defaults so that
// the app works offline and before the first answer. Apply validates and normalises an answer into
// plain settings, hands the parts that belong elsewhere to their services (text overrides and
// currency words to Loc, the server list to ServerSettings, the site name and logo to Brand) and
// raises Changed when a new configuration took effect. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Event.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/GameRules.h"

namespace Korvessa::Services {

class RemoteConfig {
public:
    static constexpr const char* MaintenanceText = "The game is being updated. Please come back soon.";
    static constexpr const char* UnavailableSuffix = " is not available right now.";

    // ---- settings (built-in defaults until an answer is applied) ----
    static bool Loaded();
    static bool Maintenance();
    static const std::string& MaintenanceMessage();
    static const std::string& Announcement();
    static bool RegistrationOpen();
    static int32_t MinPasswordLength();
    static bool ChipsEnabled();
    static int32_t ChipsPerCoin();
    static const std::string& CurrencyName();
    static const std::string& CurrencyPlural();
    static const std::string& CurrencyZh();
    static int32_t CoinsPerUsd();
    static bool InviteOnly();
    static const std::string& AppUrl();
    static const std::string& FruitBackground();
    static const std::string& FruitLight();
    static const std::optional<ApiFruitFx>& FruitFx();
    static const std::string& FruitBgStyle();
    static bool ShowAppSection();
    static const std::string& HomeBackground();
    static const std::string& HomeBackgroundPicture();
    static const std::string& AppAccent();
    static const std::string& AppTone();
    static const std::string& LoginBackgroundPicture();
    static const std::string& HorseLobbyBackground();
    static const std::string& DogLobbyBackground();
    static const std::vector<std::string>& HomeOrder();
    static const std::vector<std::string>& HomeHidden();
    static const std::vector<std::string>& HomeHiddenText();
    static bool LeaderboardEnabled();
    // The operator's ten horse names; none unless the configuration listed exactly ten.
    static const std::optional<std::vector<std::string>>& HorseNames();
    static const std::optional<std::vector<std::string>>& DogNames();

    // The built-in stakes 10, 25, 50, 100 and payouts 1st 2/1, 2nd 3/2, 3rd 5/4.
    static const std::vector<int64_t>& DefaultStakes();
    static const std::vector<GameRules::PayoutEntry>& DefaultPayouts();

    // Raised after an answer that differs from the last applied one has been applied.
    static Kit::Event<>& Changed();

    // Fetches (without the token) and applies the configuration; done (may be empty) gets true when a
    // good answer was received and applied. Offline it answers false at once, inside the call.
    static void Refresh(std::function<void(bool)> done = nullptr);
    // Applies one parsed answer.
    static void Apply(const ApiConfig& config);

    // The configured rules of the game; default rules (named by the id) for a game not listed.
    static std::shared_ptr<const GameRules> For(std::string_view gameId);
    static std::vector<int64_t> StakesFor(std::string_view gameId) { return For(gameId)->Stakes(); }
    // The last applied answer listed this game id.
    static bool Knows(std::string_view gameId);
    static bool IsEnabled(std::string_view gameId);
    // Why the game cannot be played now (English), or the empty text when it can.
    static std::string BlockedReason(std::string_view gameId);
    // The game's chips-per-coin rate; 0 when none.
    static int32_t ExchangeRate(std::string_view gameId);
    // The game's picture address for "tile", "tileWide" or "banner" (any other slot reads "tile").
    static std::string ArtUrl(std::string_view gameId, std::string_view slot);
    // Every non-empty picture address of the art list, in order, duplicates kept.
    static std::vector<std::string> AllArtUrls();

    // Splits at every comma and drops the empty pieces; the pieces stay as sent.
    static std::vector<std::string> SplitList(std::string_view text);

    // Process-start state: every setting at its default, no games, art or rates, no last answer,
    // no subscribers.
    static void Reset();
};

}  // namespace Korvessa::Services

/*
 * Keeps the operator's configuration in one process-wide State that the getters and game queries
 * read. Refresh fetches and parses an answer, and Apply writes it over the current values, passes
 * some parts to other services and raises Changed last, so subscribers read a finished state. Many
 * fields keep their previous value when the answer leaves them blank, so the state can depend on
 * earlier answers as well as the latest. Game queries go through For, which falls back to default
 * rules for an unlisted game.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <limits>
#include <map>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerSettings.h"

namespace Korvessa::Services {

namespace {

struct State {
    bool loaded = false;
    bool maintenance = false;
    std::string maintenanceMessage;
    std::string announcement;
    bool registrationOpen = true;
    int32_t minPasswordLength = 6;
    bool chipsEnabled = false;
    int32_t chipsPerCoin = 1;
    std::string currencyName = "Coin";
    std::string currencyPlural = "Coins";
    std::string currencyZh = "金币";
    int32_t coinsPerUsd = 100;
    bool inviteOnly = false;
    std::string appUrl;
    std::string fruitBackground;
    std::string fruitLight;
    std::optional<ApiFruitFx> fruitFx;
    std::string fruitBgStyle = "rays";
    bool showAppSection = false;
    std::string homeBackground;
    std::string homeBackgroundPicture;
    std::string appAccent = "gold";
    std::string appTone = "midnight";
    std::string loginBackgroundPicture;
    std::string horseLobbyBackground = "#1d3557";
    std::string dogLobbyBackground = "#163f52";
    std::vector<std::string> homeOrder;
    std::vector<std::string> homeHidden;
    std::vector<std::string> homeHiddenText;
    bool leaderboardEnabled = false;
    std::optional<std::vector<std::string>> horseNames;
    std::optional<std::vector<std::string>> dogNames;

    // Shared ownership lets a caller go on using the rules it holds after Apply clears the map.
    // std::less<> allows a lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<const GameRules>, std::less<>> games;
    std::vector<ApiArt> art;
    std::vector<ApiRate> rates;
    // The last applied configuration written back as JSON, kept only for comparison with the next
    // one.
    std::optional<std::string> lastAnswer;
};

State& S() {
    static State state;
    return state;
}

Kit::Event<>& ChangedEvent() {
    static Kit::Event<> event;
    return event;
}

// All or nothing: a list of nine or eleven names gives no names at all, so readers that find a
// list can count on ten entries.
std::optional<std::vector<std::string>> TenNames(const std::vector<std::string>& names) {
    if (names.size() != 10) return std::nullopt;
    return names;
}

// A server fraction whose numerator times the game's largest stake passes 64 bits would make
// GameRules::Payout throw on the operator's data; such an entry is dropped here instead.
std::vector<GameRules::PayoutEntry> SafePayouts(const ApiGame& game, const std::vector<int64_t>& stakes) {
    // Starting at 1 keeps the division below valid when every stake is zero.
    int64_t largest = 1;
    for (int64_t stake : stakes) {
        // The smallest 64-bit value has no positive counterpart, and negating it would overflow,
        // so the largest value stands in for its magnitude.
        const int64_t magnitude = stake == std::numeric_limits<int64_t>::min()
                                      ? std::numeric_limits<int64_t>::max()
                                  : stake < 0 ? -stake
                                              : stake;
        largest = std::max(largest, magnitude);
    }
    std::vector<GameRules::PayoutEntry> payouts;
    for (const ApiPayout& p : game.payoutList) {
        // Dividing the limit avoids the very overflow being tested for. With a largest stake of
        // 100, a numerator up to 92233720368547758 passes and the next one up is dropped. Entries
        // with a numerator or denominator of zero or less are not judged here and go on to
        // GameRules as sent.
        if (p.num > 0 && p.den > 0 && p.num > std::numeric_limits<int64_t>::max() / largest) {
            Kit::Log::Warning("RemoteConfig: ignored the payout of place " + std::to_string(p.position) +
                              " of \"" + game.id + "\": " + std::to_string(p.num) + " times the stake " +
                              std::to_string(largest) + " does not fit in 64 bits");
            continue;
        }
        payouts.emplace_back(p.position, p.num, p.den);
    }
    return payouts;
}

std::string OrDefault(const std::string& value, const char* fallback) {
    return value.empty() ? fallback : value;
}

}  // namespace

KIT_STATIC_RESET(RemoteConfig::Reset);

void RemoteConfig::Reset() {
    // Subscribers go first and nothing is raised, so nobody is told about the return to defaults.
    ChangedEvent().Clear();
    S() = State{};
}

// The getters that return a reference expose the live member of State: its content changes with a
// later Apply or Reset, so copy whatever must stay fixed.
bool RemoteConfig::Loaded() { return S().loaded; }
bool RemoteConfig::Maintenance() { return S().maintenance; }
const std::string& RemoteConfig::MaintenanceMessage() { return S().maintenanceMessage; }
const std::string& RemoteConfig::Announcement() { return S().announcement; }
bool RemoteConfig::RegistrationOpen() { return S().registrationOpen; }
int32_t RemoteConfig::MinPasswordLength() { return S().minPasswordLength; }
bool RemoteConfig::ChipsEnabled() { return S().chipsEnabled; }
int32_t RemoteConfig::ChipsPerCoin() { return S().chipsPerCoin; }
const std::string& RemoteConfig::CurrencyName() { return S().currencyName; }
const std::string& RemoteConfig::CurrencyPlural() { return S().currencyPlural; }
const std::string& RemoteConfig::CurrencyZh() { return S().currencyZh; }
int32_t RemoteConfig::CoinsPerUsd() { return S().coinsPerUsd; }
bool RemoteConfig::InviteOnly() { return S().inviteOnly; }
const std::string& RemoteConfig::AppUrl() { return S().appUrl; }
const std::string& RemoteConfig::FruitBackground() { return S().fruitBackground; }
const std::string& RemoteConfig::FruitLight() { return S().fruitLight; }
const std::optional<ApiFruitFx>& RemoteConfig::FruitFx() { return S().fruitFx; }
const std::string& RemoteConfig::FruitBgStyle() { return S().fruitBgStyle; }
bool RemoteConfig::ShowAppSection() { return S().showAppSection; }
const std::string& RemoteConfig::HomeBackground() { return S().homeBackground; }
const std::string& RemoteConfig::HomeBackgroundPicture() { return S().homeBackgroundPicture; }
const std::string& RemoteConfig::AppAccent() { return S().appAccent; }
const std::string& RemoteConfig::AppTone() { return S().appTone; }
const std::string& RemoteConfig::LoginBackgroundPicture() { return S().loginBackgroundPicture; }
const std::string& RemoteConfig::HorseLobbyBackground() { return S().horseLobbyBackground; }
const std::string& RemoteConfig::DogLobbyBackground() { return S().dogLobbyBackground; }
const std::vector<std::string>& RemoteConfig::HomeOrder() { return S().homeOrder; }
const std::vector<std::string>& RemoteConfig::HomeHidden() { return S().homeHidden; }
const std::vector<std::string>& RemoteConfig::HomeHiddenText() { return S().homeHiddenText; }
bool RemoteConfig::LeaderboardEnabled() { return S().leaderboardEnabled; }
const std::optional<std::vector<std::string>>& RemoteConfig::HorseNames() { return S().horseNames; }
const std::optional<std::vector<std::string>>& RemoteConfig::DogNames() { return S().dogNames; }

const std::vector<int64_t>& RemoteConfig::DefaultStakes() {
    static const std::vector<int64_t> stakes{10, 25, 50, 100};
    return stakes;
}

const std::vector<GameRules::PayoutEntry>& RemoteConfig::DefaultPayouts() {
    // Each entry is place, numerator, denominator, in the order SafePayouts also uses.
    static const std::vector<GameRules::PayoutEntry> payouts{{1, 2, 1}, {2, 3, 2}, {3, 5, 4}};
    return payouts;
}

Kit::Event<>& RemoteConfig::Changed() { return ChangedEvent(); }

std::vector<std::string> RemoteConfig::SplitList(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // A missing comma is clamped to the text's end, which moves start past the size and ends the
    // loop. For "a,,b" start goes 0, 2, 3, 5: it yields "a", skips the empty piece at 2 and yields
    // "b".
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) pieces.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

void RemoteConfig::Refresh(std::function<void(bool)> done) {
    if (!Backend::Enabled()) {
        if (done) done(false);
        return;
    }
    Backend::Get(
        "/api/config",
        [done = std::move(done)](const BackendResult& result) {
            // A failed or unreadable answer leaves the current settings in place. done runs after
            // Apply and so sees the new values; it also gets true for an answer identical to the
            // last one, for which Changed is not raised.
            std::optional<ApiConfig> config = result.Ok() ? result.Parse<ApiConfig>() : std::nullopt;
            if (config) Apply(*config);
            if (done) done(config.has_value());
        },
        /*authorised=*/false);
}

void RemoteConfig::Apply(const ApiConfig& config) {
    State& s = S();

    // Text overrides are refreshed by every answer, also an unchanged one. A null entry reads as
    // an all-empty one and is left out.
    std::vector<ApiText> texts;
    for (const ApiText& t : config.texts)
        if (!t.k.empty() || !t.en.empty() || !t.zh.empty()) texts.push_back(t);
    Korvessa::Core::Loc::SetOverrides(texts);

    // The parsed configuration is compared, not the raw body, so a mere difference in whitespace
    // counts as unchanged. The early return skips everything below, including the event.
    std::string answer = Kit::Json::Write(config);
    if (s.loaded && s.lastAnswer == answer) return;
    s.lastAnswer = std::move(answer);
    // Emptied first so that a game the operator has delisted goes back to the default rules.
    s.games.clear();

    // An answer without runnerNames keeps the names already held, while a list of the wrong length
    // removes them.
    if (config.runnerNames) {
        s.horseNames = TenNames(config.runnerNames->horse);
        s.dogNames = TenNames(config.runnerNames->dog);
    }

    for (const ApiGame& game : config.games) {
        if (game.id.empty()) continue;
        // Missing and empty stake lists both fall back to the defaults.
        std::vector<int64_t> stakes = game.stakes && !game.stakes->empty() ? *game.stakes : DefaultStakes();
        // This must come before stakes is moved into the rules below, since the overflow limit
        // depends on them.
        std::vector<GameRules::PayoutEntry> payouts = SafePayouts(game, stakes);
        // If an id is listed twice, the later entry replaces the earlier one.
        s.games[game.id] = std::make_shared<const GameRules>(game.id, game.name, game.enabled, game.message,
                                                             std::move(stakes), payouts);
    }
    s.art = config.art;
    s.rates = config.gameRates;

    s.maintenance = config.maintenance;
    s.maintenanceMessage = config.maintenanceMessage;
    s.announcement = config.announcement;
    s.registrationOpen = config.registrationOpen;
    // Zero or less keeps the current length, not the built-in one: after an 8, a 0 leaves 8.
    if (config.minPasswordLength > 0) s.minPasswordLength = config.minPasswordLength;
    s.chipsEnabled = config.chipsEnabled;
    // Never below 1, so a zero or negative value from the server becomes 1.
    s.chipsPerCoin = std::max<int32_t>(1, config.chipsPerCoin);
    if (config.currency) {
        const ApiCurrency& c = *config.currency;
        // Each blank word keeps its current value, so an operator can change one form without
        // resending the others.
        if (!c.name.empty()) s.currencyName = c.name;
        if (!c.plural.empty()) s.currencyPlural = c.plural;
        if (!c.zh.empty()) s.currencyZh = c.zh;
        if (c.coinsPerUsd > 0) s.coinsPerUsd = c.coinsPerUsd;
    }
    s.inviteOnly = config.inviteOnly;
    s.appUrl = config.appUrl;
    s.fruitBackground = config.fruitBackground;
    s.fruitLight = config.fruitLight;
    s.fruitFx = config.fruitFx;
    // An empty style, accent or tone returns to the built-in choice, whatever the previous answer
    // had set.
    s.fruitBgStyle = OrDefault(config.fruitBgStyle, "rays");
    s.showAppSection = config.showAppSection;
    s.homeBackground = config.homeBg;
    s.homeBackgroundPicture = config.homeBgPicture;
    s.appAccent = OrDefault(config.appAccent, "gold");
    s.appTone = OrDefault(config.appTone, "midnight");
    s.loginBackgroundPicture = config.loginBgPicture;
    s.horseLobbyBackground = config.horseLobbyBg;
    s.dogLobbyBackground = config.dogLobbyBg;
    s.homeOrder = SplitList(config.homeOrder);
    s.homeHidden = SplitList(config.homeHide);
    s.homeHiddenText = SplitList(config.homeHideText);
    s.leaderboardEnabled = config.leaderboardEnabled;

    ServerSettings::Remember(config.servers);
    Brand::Apply(config.siteName, config.logoUrl, config.siteNameZh);
    // Passes the stored words, in which blanks have already been filled, and not the raw ones from
    // the answer.
    if (config.currency) Korvessa::Core::Loc::SetCurrency(s.currencyName, s.currencyPlural, s.currencyZh);

    // Set only now, together with the event, so that a handler finds every setting and service
    // already updated.
    s.loaded = true;
    ChangedEvent().Raise();
}

// Never returns null. An unlisted game gets a fresh, enabled set of rules on each call, so it
// stays playable offline and before the first answer.
std::shared_ptr<const GameRules> RemoteConfig::For(std::string_view gameId) {
    const auto& games = S().games;
    if (const auto it = games.find(gameId); it != games.end()) return it->second;
    const std::string id(gameId);
    return std::make_shared<const GameRules>(id, id, true, "", DefaultStakes(), DefaultPayouts());
}

bool RemoteConfig::Knows(std::string_view gameId) { return S().games.contains(gameId); }

bool RemoteConfig::IsEnabled(std::string_view gameId) { return !S().maintenance && For(gameId)->Enabled(); }

// Maintenance outranks the game's own state. A disabled game gives its own message if it has one,
// else its name with the suffix: "Derby" becomes "Derby is not available right now."
std::string RemoteConfig::BlockedReason(std::string_view gameId) {
    const State& s = S();
    if (s.maintenance) return s.maintenanceMessage.empty() ? MaintenanceText : s.maintenanceMessage;
    const auto rules = For(gameId);
    if (rules->Enabled()) return "";
    if (!rules->Message().empty()) return rules->Message();
    return rules->Name() + UnavailableSuffix;
}

int32_t RemoteConfig::ExchangeRate(std::string_view gameId) {
    // Entries with a rate of zero or less are passed over, so a later positive one for the same
    // game still counts.
    for (const ApiRate& rate : S().rates)
        if (rate.game == gameId && rate.rate > 0) return rate.rate;
    return 0;
}

std::string RemoteConfig::ArtUrl(std::string_view gameId, std::string_view slot) {
    for (const ApiArt& art : S().art) {
        // The first entry for the game decides: if its picture for the slot is empty, the result
        // is empty and later entries are not consulted.
        if (art.game != gameId) continue;
        if (slot == "banner") return art.banner;
        if (slot == "tileWide") return art.tileWide;
        return art.tile;
    }
    return "";
}

std::vector<std::string> RemoteConfig::AllArtUrls() {
    std::vector<std::string> urls;
    for (const ApiArt& art : S().art)
        for (const std::string* url : {&art.tile, &art.tileWide, &art.banner})
            if (!url->empty()) urls.push_back(*url);
    return urls;
}

}  // namespace Korvessa::Services

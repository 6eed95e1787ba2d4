/*
 * Checks how the server's configuration is fetched, compared, applied and read back, and which
 * value each getter gives when a field is missing, empty, zero or malformed. Some tests send JSON
 * through a fake server and step frames until the refresh answers; others parse it and apply it
 * directly. An applied answer also reaches the text overrides, the brand and the server list. The
 * change event is raised when the content differs from the last answer, while a failed refresh
 * leaves the earlier values in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Log.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using Korvessa::Core::Loc;
using TestSupport::Reply;

namespace {

const std::vector<int64_t> kDefaultStakes{10, 25, 50, 100};

// What a game gets when the server has said nothing about it: its id serves as name, it is
// enabled, and places 1 to 3 pay 2, 3/2 and 5/4 times the stake.
void ExpectDefaultRules(const GameRules& rules, const std::string& id) {
    EXPECT_EQ(rules.Id(), id);
    EXPECT_EQ(rules.Name(), id);
    EXPECT_TRUE(rules.Enabled());
    EXPECT_EQ(rules.Message(), "");
    EXPECT_EQ(rules.Stakes(), kDefaultStakes);
    EXPECT_EQ(rules.MultiplierFor(1), GameRules::Fraction(2, 1));
    EXPECT_EQ(rules.MultiplierFor(2), GameRules::Fraction(3, 2));
    EXPECT_EQ(rules.MultiplierFor(3), GameRules::Fraction(5, 4));
    EXPECT_EQ(rules.Payouts().size(), 3u);
}

std::optional<ApiConfig> Parse(const std::string& json) { return Kit::Json::Read<ApiConfig>(json); }

// Skips the network and applies parsed JSON at once. As in other helpers, a failed assertion
// returns from here and not from the test.
void ApplyJson(const std::string& json) {
    auto config = Parse(json);
    ASSERT_TRUE(config) << json;
    RemoteConfig::Apply(*config);
}

}  // namespace

class RemoteConfigTest : public testing::Test {
protected:
    void SetUp() override { PlatformServices::Override(store); }

    std::optional<bool> Refresh() {
        // Stays empty until the callback runs, so a refresh that never answers returns an empty
        // value, which equals neither true nor false.
        std::optional<bool> got;
        RemoteConfig::Refresh([&](bool ok) { got = ok; });
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got;
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

TEST_F(RemoteConfigTest, OfflineTheDefaultsHoldAndRefreshAnswersFalseAtOnce) {
    ServerSettings::ForceForTests(std::nullopt, true);
    // No frames are stepped before the check, so the answer must have been given during the call.
    std::optional<bool> got;
    RemoteConfig::Refresh([&](bool ok) { got = ok; });
    EXPECT_EQ(got, false);  // inside the call

    ExpectDefaultRules(*RemoteConfig::For("poker"), "poker");
    EXPECT_TRUE(RemoteConfig::IsEnabled("poker"));
    EXPECT_EQ(RemoteConfig::BlockedReason("poker"), "");
    EXPECT_FALSE(RemoteConfig::Knows("poker"));
    EXPECT_FALSE(RemoteConfig::Loaded());
    EXPECT_EQ(RemoteConfig::MinPasswordLength(), 6);
    EXPECT_TRUE(RemoteConfig::RegistrationOpen());
    EXPECT_EQ(RemoteConfig::AppAccent(), "gold");
    EXPECT_EQ(RemoteConfig::AppTone(), "midnight");
    EXPECT_EQ(RemoteConfig::FruitBgStyle(), "rays");
    EXPECT_EQ(RemoteConfig::HorseLobbyBackground(), "#1d3557");
    EXPECT_EQ(RemoteConfig::DogLobbyBackground(), "#163f52");
    EXPECT_EQ(RemoteConfig::CurrencyName(), "Coin");
    EXPECT_EQ(RemoteConfig::CurrencyZh(), "金币");
    EXPECT_EQ(RemoteConfig::CoinsPerUsd(), 100);
    EXPECT_EQ(RemoteConfig::ChipsPerCoin(), 1);
    EXPECT_EQ(RemoteConfig::ExchangeRate("fruit-machine"), 0);
    EXPECT_EQ(RemoteConfig::ArtUrl("poker", "tile"), "");
}

TEST_F(RemoteConfigTest, RefreshFetchesWithoutTheTokenAndAppliesTheAnswer) {
    TestSupport::FakeGameServer server;
    ServerSettings::ForceForTests(server.BaseUrl(), true);
    Backend::SetToken("secret-token");
    // Mixes usable values with null, empty, zero and repeated ones, so that a single answer
    // exercises the fallback of many getters. The checks below take them group by group.
    server.On("GET", "/api/config", Reply{.body = R"({
        "texts":[{"k":"PLAY","en":"Go on","zh":"来"},null],
        "games":[{"id":"horse-racing","name":"Horses","enabled":true,"stakes":[5,5,1],
                  "payoutList":[{"position":2,"num":3,"den":2},{"position":1,"num":3,"den":1}]},
                 {"id":"poker","name":"Poker","message":"Closed for tonight"},
                 {"id":"fishing","name":"Fishing","enabled":true,"stakes":[],"payoutList":[]},
                 {"id":"","name":"nameless","enabled":true}],
        "currency":{"name":"Star","plural":"","zh":"星","coinsPerUsd":0},
        "minPasswordLength":0,"chipsPerCoin":0,"registrationOpen":false,
        "appAccent":"","appTone":"ocean","fruitBgStyle":"",
        "homeOrder":"poker,,fishing, horse-racing,","homeHide":"dice",
        "gameRates":[{"game":"fruit-machine","rate":0},{"game":"fruit-machine","rate":5}],
        "art":[{"game":"poker","tile":"/a.png","tileWide":"","banner":"http://cdn/b.png"},
               {"game":"poker","tile":"/ignored.png"},{"game":"dice","tileWide":"/w.png"}],
        "runnerNames":{"horse":["a","b","c","d","e","f","g","h","i","j"],"dog":["x"]},
        "maintenance":false,"announcement":"Hello","unknownField":{"deep":[1,2]}})"});

    int changed = 0;
    // Subscribed before the refresh, and the handle is kept in a local so that the subscription
    // lasts through the test.
    auto sub = RemoteConfig::Changed().Subscribe([&] { ++changed; });
    EXPECT_EQ(Refresh(), true);
    EXPECT_EQ(changed, 1);

    const auto requests = server.RequestsTo("/api/config");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));

    const auto horses = RemoteConfig::For("horse-racing");
    EXPECT_EQ(horses->Name(), "Horses");
    EXPECT_EQ(horses->Stakes(), (std::vector<int64_t>{5, 5, 1}));  // as sent: no sorting or de-duplication
    // The server listed place 2 before place 1, yet the description starts with place 1, whose 3/1
    // is written as x3.
    EXPECT_EQ(horses->Describe().front(), (std::pair<std::string, std::string>{"1st", "x3"}));
    EXPECT_EQ(RemoteConfig::For("horse-racing"), horses);  // the same object until the next answer
    EXPECT_TRUE(RemoteConfig::Knows("horse-racing"));
    // The entry with an empty id was dropped, although it was enabled and had a name.
    EXPECT_FALSE(RemoteConfig::Knows(""));

    // Listed without "enabled": switched off, with its message.
    EXPECT_FALSE(RemoteConfig::IsEnabled("poker"));
    EXPECT_EQ(RemoteConfig::BlockedReason("poker"), "Closed for tonight");
    // Empty stakes fall back; an empty payout list pays nothing.
    const auto fishing = RemoteConfig::For("fishing");
    EXPECT_EQ(fishing->Stakes(), kDefaultStakes);
    EXPECT_TRUE(fishing->Describe().empty());
    // No place has a multiplier, so even first place with a stake of 100 pays 0. This differs from
    // a missing list, which brings the default payouts.
    EXPECT_EQ(fishing->Payout(100, 1), 0);
    // A game not listed still plays with the defaults.
    ExpectDefaultRules(*RemoteConfig::For("dice"), "dice");

    // Zero counts as not set for both numbers, so they keep 6 and 1, while the false for
    // registration is taken as sent.
    EXPECT_EQ(RemoteConfig::MinPasswordLength(), 6);
    EXPECT_EQ(RemoteConfig::ChipsPerCoin(), 1);
    EXPECT_FALSE(RemoteConfig::RegistrationOpen());
    EXPECT_EQ(RemoteConfig::AppAccent(), "gold");
    EXPECT_EQ(RemoteConfig::AppTone(), "ocean");
    EXPECT_EQ(RemoteConfig::FruitBgStyle(), "rays");
    // Split at commas with empty pieces dropped, but spaces are kept: the last id still has its
    // leading blank and would not match the plain id.
    EXPECT_EQ(RemoteConfig::HomeOrder(), (std::vector<std::string>{"poker", "fishing", " horse-racing"}));
    EXPECT_EQ(RemoteConfig::HomeHidden(), (std::vector<std::string>{"dice"}));
    EXPECT_EQ(RemoteConfig::Announcement(), "Hello");
    EXPECT_EQ(RemoteConfig::HorseLobbyBackground(), "");  // missing after an answer: empty
    // The first entry for this game has rate 0 and is passed over, so the second one gives 5.
    EXPECT_EQ(RemoteConfig::ExchangeRate("fruit-machine"), 5);

    EXPECT_EQ(RemoteConfig::ArtUrl("poker", "tile"), "/a.png");  // the first entry of a game decides
    EXPECT_EQ(RemoteConfig::ArtUrl("poker", "banner"), "http://cdn/b.png");
    EXPECT_EQ(RemoteConfig::ArtUrl("poker", "tileWide"), "");
    // This game has a wide picture only, and a slot name that is not known gives empty text.
    EXPECT_EQ(RemoteConfig::ArtUrl("dice", "anything"), "");
    // Lists addresses in the order of the entries and leaves out empty ones. It also holds the
    // second poker entry, which the lookup by game ignores.
    EXPECT_EQ(RemoteConfig::AllArtUrls(),
              (std::vector<std::string>{"/a.png", "http://cdn/b.png", "/ignored.png", "/w.png"}));

    // The ten horse names are accepted. The dog list has one name and is refused on its own,
    // without spoiling the other.
    ASSERT_TRUE(RemoteConfig::HorseNames());
    EXPECT_EQ(RemoteConfig::HorseNames()->front(), "a");
    EXPECT_FALSE(RemoteConfig::DogNames());

    // Currency words: empty ones keep their value, and Loc gets the result.
    EXPECT_EQ(RemoteConfig::CurrencyName(), "Star");
    // The plural was sent empty and keeps its default, even though the singular beside it has
    // changed.
    EXPECT_EQ(RemoteConfig::CurrencyPlural(), "Coins");
    EXPECT_EQ(RemoteConfig::CoinsPerUsd(), 100);
    EXPECT_EQ(Loc::CurrencyOne(), "Star");
    EXPECT_EQ(Loc::CurrencyZh(), "星");
    EXPECT_EQ(Loc::Override("PLAY"), "Go on");
}

TEST_F(RemoteConfigTest, AnUnchangedAnswerRaisesChangedOnceButStillCompletesTrue) {
    TestSupport::FakeGameServer server;
    ServerSettings::ForceForTests(server.BaseUrl(), true);
    server.On("GET", "/api/config",
              Reply{.body = R"({"announcement":"A","texts":[{"k":"X","en":"Y","zh":"Z"}]})"});
    int changed = 0;
    auto sub = RemoteConfig::Changed().Subscribe([&] { ++changed; });
    EXPECT_EQ(Refresh(), true);
    // Unknown members play no part in the comparison.
    server.On("GET", "/api/config",
              Reply{.body = R"({"extra":1,"announcement":"A","texts":[{"k":"X","en":"Y","zh":"Z"}]})"});
    // Emptied by hand between the two answers, so the text found at the end can only come from the
    // second one.
    Loc::SetOverrides({});
    EXPECT_EQ(Refresh(), true);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Loc::Override("X"), "Y");  // the text overrides are refreshed by every answer
}

TEST_F(RemoteConfigTest, AFailedOrUnreadableAnswerChangesNothing) {
    TestSupport::FakeGameServer server;
    ServerSettings::ForceForTests(server.BaseUrl(), true);
    // Both values differ from the defaults, so falling back to the defaults after a failure would
    // show as clearly as taking the bad answer.
    server.On("GET", "/api/config", Reply{.body = R"({"announcement":"kept","minPasswordLength":8})"});
    ASSERT_EQ(Refresh(), true);
    int changed = 0;
    auto sub = RemoteConfig::Changed().Subscribe([&] { ++changed; });
    // An error status with a readable body, text that is not JSON, an empty body, and valid JSON
    // with a wrong type. One bad field is enough to refuse the whole answer.
    for (const Reply& bad :
         {Reply{.status = 500, .body = R"({"announcement":"no"})"}, Reply{.body = "not json"},
          Reply{.body = ""}, Reply{.body = R"({"minPasswordLength":"eight"})"}}) {
        server.On("GET", "/api/config", bad);
        EXPECT_EQ(Refresh(), false) << bad.body;
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(RemoteConfig::Announcement(), "kept");
    EXPECT_EQ(RemoteConfig::MinPasswordLength(), 8);
}

TEST_F(RemoteConfigTest, MaintenanceBlocksEveryGameWithItsMessage) {
    // One game is enabled by name and the other is not listed, which would also leave it enabled.
    // Both are blocked, so maintenance outranks the setting of the game.
    ApplyJson(R"({"maintenance":true,"games":[{"id":"poker","enabled":true}]})");
    for (const char* game : {"poker", "dice"}) {
        EXPECT_FALSE(RemoteConfig::IsEnabled(game));
        EXPECT_EQ(RemoteConfig::BlockedReason(game), "The game is being updated. Please come back soon.");
    }
    ApplyJson(R"({"maintenance":true,"maintenanceMessage":"Back at six"})");
    EXPECT_EQ(RemoteConfig::BlockedReason("poker"), "Back at six");
    // This answer has no maintenance field, which ends the maintenance. The game is listed without
    // "enabled" and without a message, so the reason is built from its name.
    ApplyJson(R"({"games":[{"id":"poker","name":"Texas"}]})");
    EXPECT_EQ(RemoteConfig::BlockedReason("poker"), "Texas is not available right now.");
}

TEST_F(RemoteConfigTest, RunnerNamesNeedExactlyTenAndStayWithoutRunnerNames) {
    const std::string ten = R"(["1","2","3","4","5","6","7","8","9","10"])";
    ApplyJson(R"({"runnerNames":{"horse":)" + ten + R"(,"dog":)" + ten + "}}");
    ASSERT_TRUE(RemoteConfig::DogNames());
    // An answer that says nothing about names leaves both lists alone. One that does is judged
    // list by list: the nine horse names below clear the earlier ten, while the dogs keep a full
    // list.
    ApplyJson(R"({"announcement":"no names"})");
    EXPECT_TRUE(RemoteConfig::HorseNames());
    EXPECT_TRUE(RemoteConfig::DogNames());
    ApplyJson(R"({"runnerNames":{"horse":["1","2","3","4","5","6","7","8","9"],"dog":)" + ten + "}}");
    EXPECT_FALSE(RemoteConfig::HorseNames());
    EXPECT_TRUE(RemoteConfig::DogNames());
}

TEST_F(RemoteConfigTest, APayoutFractionThatCouldOverflowIsIgnoredWithAWarning) {
    // Opened before the configuration is applied, since the warning is logged at that point.
    Kit::LogCapture log;
    // 1e18 times the largest stake 100 passes 64 bits; 9e16 times 100 does not.
    ApplyJson(R"({"games":[{"id":"horse-racing","enabled":true,"stakes":[10,100],"payoutList":[
        {"position":1,"num":1000000000000000000,"den":1},{"position":2,"num":90000000000000000,"den":1}]}]})");
    const auto rules = RemoteConfig::For("horse-racing");
    // The refused fraction reads as 0/1, so the place pays nothing, while place 2 of the same game
    // keeps its multiplier.
    EXPECT_EQ(rules->MultiplierFor(1), GameRules::Fraction(0, 1));
    EXPECT_EQ(rules->Payout(100, 1), 0);
    // The largest payout kept here is 9e18, just under the signed 64-bit limit of about 9.22e18.
    EXPECT_EQ(rules->Payout(100, 2), 9000000000000000000LL);
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "horse-racing"));
    // Without stakes the default stakes bound the fraction.
    ApplyJson(
        R"({"games":[{"id":"dice","enabled":true,"payoutList":[{"position":1,"num":9223372036854775807,"den":3}]}]})");
    // Divided by 3 the numerator would be smaller, but the stake is multiplied in first, and
    // already 10 times this largest 64-bit value overflows. The bound therefore looks at the
    // product before the division.
    EXPECT_EQ(RemoteConfig::For("dice")->MultiplierFor(1), GameRules::Fraction(0, 1));
    for (int64_t stake : RemoteConfig::StakesFor("dice"))
        EXPECT_NO_THROW(RemoteConfig::For("dice")->Payout(stake, 1));
}

TEST_F(RemoteConfigTest, ApplyHandsTheSiteNameToBrandAndTheServersToTheServerList) {
    ApplyJson(R"({"siteName":"  Lucky  ","siteNameZh":"幸运","servers":["https://b.example.com/"]})");
    EXPECT_EQ(Brand::Name(), "Lucky");
    EXPECT_EQ(store->GetString(Brand::ChineseKey, ""), "幸运");
    EXPECT_EQ(PlatformServices::Store().GetString(ServerSettings::ListKey, "?"),
              "?");  // goes to the preferences
    const auto candidates = ServerSettings::Candidates();
    // The address was sent with a trailing slash and is listed without it.
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "https://b.example.com"), candidates.end());
}

/*
 * Holds the API records to their JSON form in both directions. Server text goes through
 * Kit::Json::Read, whose result tests false when the text doesn't fit the record; a good result is
 * then checked member by member. Records going the other way pass through Kit::Json::Write and are
 * compared as exact text or, by way of Keys, as a list of member names. Names and order are part
 * of those checks, so renaming or moving a checked field fails here. The tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/json/Dynamic.h"
#include "platform/services/ApiRecords.h"

using namespace Korvessa::Services;

namespace {

// Gives the member names of the outermost object as they stand in the text, so {"b":1,"a":{"c":2}}
// yields b, a and leaves out c. Plain nlohmann::json sorts its keys by name and would hide a moved
// field. Text that isn't JSON makes parse throw, which fails the calling test.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> keys;
    // Parse keeps member order only in the ordered flavour; walk the text instead.
    const auto doc = nlohmann::ordered_json::parse(text);
    for (const auto& item : doc.items()) keys.push_back(item.key());
    return keys;
}

}  // namespace

TEST(ApiRecordsTest, LoginAnswerReadsUserAndIgnoresUnknownMembers) {
    // Unknown members are tried at both depths: extra sits inside user, x beside it. The photo
    // number is larger than 2147483647, so it needs a 64-bit field to come back whole.
    const auto login = Kit::Json::Read<ApiLogin>(
        R"({"token":"t-1","user":{"id":17,"playerId":"P017","username":"ann","role":"player","avatar":3,)"
        R"("photo":9000000000,"balance":250,"hasWithdrawPassword":true,"extra":[1,2]},"pending":false,"x":{}})");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->token, "t-1");
    ASSERT_TRUE(login->user);
    EXPECT_EQ(login->user->id, 17);
    EXPECT_EQ(login->user->playerId, "P017");
    EXPECT_EQ(login->user->photo, 9000000000LL);
    EXPECT_EQ(login->user->balance, 250);
    EXPECT_TRUE(login->user->hasWithdrawPassword);
    // Neither status nor message is in the text. A missing text member leaves an empty string and
    // doesn't fail the read.
    EXPECT_EQ(login->user->status, "");
    EXPECT_EQ(login->message, "");
}

TEST(ApiRecordsTest, AbsentRecordsAndArraysStayAbsent) {
    const auto login = Kit::Json::Read<ApiLogin>(R"({"pending":true,"message":"wait"})");
    ASSERT_TRUE(login);
    // A record member that is missing from the text tests false, so code using it must check
    // before it follows the arrow.
    EXPECT_FALSE(login->user);
    EXPECT_TRUE(login->pending);

    const auto game = Kit::Json::Read<ApiGame>(R"({"id":"horse-racing","enabled":true})");
    ASSERT_TRUE(game);
    // stakes can tell a missing array from an empty one: no value here, a value holding zero items
    // in the next read. payoutList is checked as a plain list, where a missing array looks the
    // same as an empty one.
    EXPECT_FALSE(game->stakes.has_value());
    EXPECT_TRUE(game->payoutList.empty());
    const auto empty = Kit::Json::Read<ApiGame>(R"({"id":"horse-racing","stakes":[]})");
    // The outer result is tested first because following the arrow on an empty one is undefined.
    ASSERT_TRUE(empty && empty->stakes);
    EXPECT_TRUE(empty->stakes->empty());

    const auto timer = Kit::Json::Read<ApiLiveGameTimer>(
        R"({"gameId":"dog-racing","running":{"seq":4,"startsAt":10,"endsAt":20}})");
    ASSERT_TRUE(timer);
    // The two rounds of a timer are independent: running can be present while open is missing.
    EXPECT_FALSE(timer->open);
    ASSERT_TRUE(timer->running);
    EXPECT_EQ(timer->running->endsAt, 20);
}

TEST(ApiRecordsTest, WalletAndRoundsReadFromServerShapes) {
    // The second history item leaves out kind and gameId, so items of one list may carry different
    // members. The first has a negative delta and a time in milliseconds too large for 32 bits.
    const auto wallet = Kit::Json::Read<ApiWallet>(
        R"({"balance":480,"history":[{"id":9,"delta":-20,"balanceAfter":480,"kind":"bet","reason":"Horse racing stake",)"
        R"("gameId":"horse-racing","at":1767225600000},{"id":8,"delta":400,"balanceAfter":500,"reason":"Top-up","at":1}]})");
    ASSERT_TRUE(wallet);
    ASSERT_EQ(wallet->history.size(), 2u);
    EXPECT_EQ(wallet->history[0].delta, -20);
    EXPECT_EQ(wallet->history[0].at, 1767225600000LL);
    EXPECT_EQ(wallet->history[1].kind, "");

    const auto result = Kit::Json::Read<ApiRoundResult>(
        R"({"round":{"raceId":"r-1","stake":10,"pick":{"number":3,"name":"Blaze"},"status":"settled"},)"
        R"("balance":90,"seed":"18446744073709551615","finishOrder":[{"position":1,"number":3,"name":"Blaze","time":61.25}]})");
    ASSERT_TRUE(result && result->round && result->round->pick);
    EXPECT_EQ(result->round->pick->name, "Blaze");
    // The seed is 2^64 - 1, which fits neither a signed 64-bit integer nor, exactly, a double.
    // Carried as text it keeps each digit.
    EXPECT_EQ(result->seed, "18446744073709551615");
    ASSERT_EQ(result->finishOrder.size(), 1u);
    EXPECT_FLOAT_EQ(result->finishOrder[0].time, 61.25f);
}

TEST(ApiRecordsTest, BrokenInputReadsAsNothing) {
    // One bad member anywhere must empty the whole result; a half-filled login is never handed
    // out. In the truncated row the token is complete before the cut, yet it is lost too. The
    // range rows sit past the limits: 2147483648 is one more than a signed 32-bit integer holds,
    // and the photo value is ten times the signed 64-bit maximum.
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not json", "<html>502 Bad Gateway</html>"},
        {"truncated", R"({"token":"t","user":{"id":1)"},
        {"array instead of record", R"([1,2,3])"},
        {"text where a number goes", R"({"user":{"id":"17"}})"},
        {"user id beyond 32 bits", R"({"user":{"id":2147483648}})"},
        {"photo beyond 64 bits", R"({"user":{"photo":92233720368547758070}})"},
        {"fraction where an integer goes", R"({"user":{"avatar":1.5}})"},
        {"record where text goes", R"({"token":{"a":1}})"},
        {"number where a record goes", R"({"user":5})"},
        {"empty", ""},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed name tells which row it
    // was.
    for (const Case& c : cases) EXPECT_FALSE(Kit::Json::Read<ApiLogin>(c.text)) << c.name;
}

TEST(ApiRecordsTest, RequestsWriteEveryFieldInDeclaredOrder) {
    // code is left unset and must still be written, as an empty string. The quote inside the
    // password checks escaping: the raw literal expects a backslash before it.
    ReqRegister reg;
    reg.username = "ann";
    reg.password = "p\"w";
    reg.adult = true;
    EXPECT_EQ(Kit::Json::Write(reg), R"({"username":"ann","password":"p\"w","code":"","adult":true})");

    ReqSettle settle;
    settle.raceId = "r-9";
    settle.position = 2;
    // The braces fill the members by position, so this line depends on their declared order as
    // much as the expected text does. 60.5 has an exact binary form and prints without stray
    // digits.
    settle.finishOrder.push_back({1, 4, "Comet", 60.5f});
    EXPECT_EQ(
        Kit::Json::Write(settle),
        R"({"raceId":"r-9","position":2,"finishOrder":[{"position":1,"number":4,"name":"Comet","time":60.5}]})");
}

TEST(ApiRecordsTest, KeysNamedAsOnTheWire) {
    // Default-constructed records still write their keys, which is why fixed positions can be
    // checked without filling anything in.
    EXPECT_EQ(Keys(Kit::Json::Write(ApiRoundResult{}))[0], "round");
    EXPECT_EQ(Keys(Kit::Json::Write(ApiLiveGameTimer{}))[2], "open");
    EXPECT_EQ(Keys(Kit::Json::Write(ApiError{}))[0], "error");
    EXPECT_EQ(Keys(Kit::Json::Write(ReqFinish{})).back(), "time");
    EXPECT_EQ(Keys(Kit::Json::Write(ApiFinish{})).back(), "time");

    // Vector equality compares length as well as order, so a field added to ApiConfig needs its
    // name added here at the same position.
    const std::vector<std::string> config = {"texts",
                                             "servers",
                                             "appAccent",
                                             "appTone",
                                             "homeBgPicture",
                                             "loginBgPicture",
                                             "games",
                                             "runnerNames",
                                             "maintenance",
                                             "maintenanceMessage",
                                             "announcement",
                                             "registrationOpen",
                                             "minPasswordLength",
                                             "leaderboardEnabled",
                                             "currency",
                                             "chipsEnabled",
                                             "chipsPerCoin",
                                             "inviteOnly",
                                             "requireAdult",
                                             "requireApproval",
                                             "siteName",
                                             "siteNameZh",
                                             "fruitBackground",
                                             "fruitLight",
                                             "horseLobbyBg",
                                             "dogLobbyBg",
                                             "homeBg",
                                             "homeOrder",
                                             "homeHide",
                                             "showAppSection",
                                             "fruitBgStyle",
                                             "fruitFx",
                                             "gameRates",
                                             "homeHideText",
                                             "art",
                                             "logoUrl",
                                             "appUrl"};
    EXPECT_EQ(Keys(Kit::Json::Write(ApiConfig{})), config);
}

TEST(ApiRecordsTest, ConfigReadsNestedRecords) {
    // Reads two levels down: a payout line inside a game inside the config. Most settings are left
    // out on purpose, as a partial config must still read.
    const auto config = Kit::Json::Read<ApiConfig>(
        R"({"servers":["https://b.example"],"games":[{"id":"poker","enabled":false,"message":"Closed today",)"
        R"("payoutList":[{"position":1,"num":3,"den":2}]}],"currency":{"name":"gem","plural":"gems","zh":"宝石"},)"
        R"("minPasswordLength":8,"gameRates":[{"game":"fruit-machine","rate":10}],"logoUrl":"/logo.png"})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->servers, std::vector<std::string>{"https://b.example"});
    ASSERT_EQ(config->games.size(), 1u);
    EXPECT_EQ(config->games[0].payoutList[0].den, 2);
    ASSERT_TRUE(config->currency);
    EXPECT_EQ(config->currency->zh, "宝石");
    EXPECT_FALSE(config->runnerNames);
    EXPECT_EQ(config->gameRates[0].rate, 10);
}

#pragma once
// The platform's wire records: requests the app sends (Req...) and answers it reads (Api...).
// Field names are the JSON keys; fields are in wire order. Members that the server may leave out
// and whose absence means something of its own are std::optional.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/json/Json.h"

namespace Korvessa::Services {

// Error body of any failed call.
struct ApiError {
    std::optional<std::string> error;    // machine-readable code ("seat_taken", "maintenance" ...)
    std::optional<std::string> message;  // a sentence for the player
};
KIT_JSON_DECLARE(ApiError);

// ---- Accounts ----

struct ReqCredentials {
    std::string username;
    std::string password;
};
KIT_JSON_DECLARE(ReqCredentials);

struct ReqRegister {
    std::string username;
    std::string password;
    std::string code;  // invite code, trimmed and upper-cased; empty when none
    bool adult = false;
};
KIT_JSON_DECLARE(ReqRegister);

struct ApiUser {
    int32_t id = 0;
    std::string playerId;
    std::string username;
    std::string role;
    std::string status;
    int32_t avatar = 0;
    int64_t photo = 0;
    std::optional<int64_t> balance;  // absent: nothing known to fall back on when a pull fails
    bool hasWithdrawPassword = false;
};
KIT_JSON_DECLARE(ApiUser);

struct ApiLogin {
    std::string token;
    std::optional<ApiUser> user;
    bool pending = false;
    std::string message;
};
KIT_JSON_DECLARE(ApiLogin);

struct ApiMe {
    std::optional<ApiUser> user;
    bool maintenance = false;
    std::string announcement;
};
KIT_JSON_DECLARE(ApiMe);

struct ReqPassword {
    std::string oldPassword;
    std::string newPassword;
};
KIT_JSON_DECLARE(ReqPassword);

struct ReqWithdrawPassword {
    std::string newPassword;
    std::string confirmPassword;
    std::string password;
};
KIT_JSON_DECLARE(ReqWithdrawPassword);

// ---- Operator configuration ----

struct ApiText {
    std::string k;
    std::string en;
    std::string zh;
};
KIT_JSON_DECLARE(ApiText);

struct ApiPayout {
    int32_t position = 0;
    int64_t num = 0;
    int64_t den = 0;
};
KIT_JSON_DECLARE(ApiPayout);

struct ApiGame {
    std::string id;
    std::string name;
    bool enabled = false;
    std::optional<std::vector<int64_t>> stakes;  // absent means the built-in default stakes
    std::vector<ApiPayout> payoutList;
    int32_t fieldSize = 0;
    std::string message;
};
KIT_JSON_DECLARE(ApiGame);

struct ApiRunnerNames {
    std::vector<std::string> horse;
    std::vector<std::string> dog;
};
KIT_JSON_DECLARE(ApiRunnerNames);

struct ApiCurrency {
    std::string name;
    std::string plural;
    std::string zh;
    int32_t coinsPerUsd = 0;
};
KIT_JSON_DECLARE(ApiCurrency);

struct ApiFruitFx {
    int32_t stars = 0;
    int32_t meteors = 0;
    int32_t sparkles = 0;
    int32_t coins = 0;
    int32_t fireworks = 0;
    int32_t speed = 0;
};
KIT_JSON_DECLARE(ApiFruitFx);

struct ApiRate {
    std::string game;
    int32_t rate = 0;
};
KIT_JSON_DECLARE(ApiRate);

struct ApiArt {
    std::string game;
    std::string tile;
    std::string tileWide;
    std::string banner;
};
KIT_JSON_DECLARE(ApiArt);

struct ApiConfig {
    std::vector<ApiText> texts;
    std::vector<std::string> servers;
    std::string appAccent;
    std::string appTone;
    std::string homeBgPicture;
    std::string loginBgPicture;
    std::vector<ApiGame> games;
    std::optional<ApiRunnerNames> runnerNames;
    bool maintenance = false;
    std::string maintenanceMessage;
    std::string announcement;
    bool registrationOpen = false;
    int32_t minPasswordLength = 0;
    bool leaderboardEnabled = false;
    std::optional<ApiCurrency> currency;
    bool chipsEnabled = false;
    int32_t chipsPerCoin = 0;
    bool inviteOnly = false;
    bool requireAdult = false;
    bool requireApproval = false;
    std::string siteName;
    std::string siteNameZh;
    std::string fruitBackground;
    std::string fruitLight;
    std::string horseLobbyBg;
    std::string dogLobbyBg;
    std::string homeBg;
    std::string homeOrder;
    std::string homeHide;
    bool showAppSection = false;
    std::string fruitBgStyle;
    std::optional<ApiFruitFx> fruitFx;
    std::vector<ApiRate> gameRates;
    std::string homeHideText;
    std::vector<ApiArt> art;
    std::string logoUrl;
    std::string appUrl;
};
KIT_JSON_DECLARE(ApiConfig);

// ---- Wallet and points exchange ----

struct ApiTx {
    int64_t id = 0;
    int64_t delta = 0;
    int64_t balanceAfter = 0;
    std::string kind;
    std::string reason;
    std::string gameId;
    int64_t at = 0;  // epoch ms
};
KIT_JSON_DECLARE(ApiTx);

struct ApiWallet {
    std::optional<int64_t> balance;  // absent: the answer cannot be mirrored
    std::vector<ApiTx> history;      // newest first
};
KIT_JSON_DECLARE(ApiWallet);

struct ApiChips {
    int64_t coins = 0;
    std::optional<int64_t> chips;  // absent: the answer cannot be mirrored
    int32_t rate = 0;
    bool enabled = false;
    bool locked = false;
    std::string game;
    bool exchange = false;
};
KIT_JSON_DECLARE(ApiChips);

// ---- Rounds ----

struct ApiPick {
    int32_t number = 0;
    std::string name;
};
KIT_JSON_DECLARE(ApiPick);

struct ApiRound {
    int64_t id = 0;
    std::string gameId;
    std::string gameName;
    std::string raceId;
    int64_t stake = 0;
    std::optional<ApiPick> pick;
    std::string status;
    int32_t position = 0;
    int64_t payout = 0;
    int64_t net = 0;
    std::string result;
    int64_t startedAt = 0;
    int64_t settledAt = 0;
};
KIT_JSON_DECLARE(ApiRound);

struct ApiGameTotals {
    std::string gameId;
    int32_t rounds = 0;
    int32_t wins = 0;
    int32_t podium = 0;
    int64_t payout = 0;
    int64_t net = 0;
};
KIT_JSON_DECLARE(ApiGameTotals);

struct ApiRoundList {
    std::vector<ApiRound> rounds;
    std::vector<ApiGameTotals> totals;
    std::vector<ApiGameTotals> week;
};
KIT_JSON_DECLARE(ApiRoundList);

struct ApiResume {
    std::vector<ApiRound> rounds;
    std::optional<int64_t> balance;  // absent: keep the last known figure
};
KIT_JSON_DECLARE(ApiResume);

struct ReqPick {
    int32_t number = 0;
    std::string name;
};
KIT_JSON_DECLARE(ReqPick);

struct ReqStart {
    std::string gameId;
    std::string raceId;
    int64_t stake = 0;
    ReqPick pick;
};
KIT_JSON_DECLARE(ReqStart);

struct ReqFinish {
    int32_t position = 0;
    int32_t number = 0;
    std::string name;
    float time = 0;  // seconds of race time
};
KIT_JSON_DECLARE(ReqFinish);

struct ReqSettle {
    std::string raceId;
    int32_t position = 0;
    std::vector<ReqFinish> finishOrder;
};
KIT_JSON_DECLARE(ReqSettle);

struct ApiFinish {
    int32_t position = 0;
    int32_t number = 0;
    std::string name;
    float time = 0;
};
KIT_JSON_DECLARE(ApiFinish);

struct ApiRoundResult {
    std::optional<ApiRound> round;
    std::optional<int64_t> balance;  // absent: the answer says nothing about the wallet
    bool replay = false;
    std::string seed;  // unsigned 64-bit in decimal
    std::vector<ApiFinish> finishOrder;
};
KIT_JSON_DECLARE(ApiRoundResult);

// ---- Live state ----

// Read from every polled answer beside the poller's own record.
struct ApiServerTime {
    int64_t serverTime = 0;  // epoch ms
};
KIT_JSON_DECLARE(ApiServerTime);

struct ApiLiveOpen {
    int32_t seq = 0;
    int64_t closesAt = 0;
};
KIT_JSON_DECLARE(ApiLiveOpen);

struct ApiLiveShow {
    int32_t seq = 0;
    int64_t startsAt = 0;
    int64_t endsAt = 0;
};
KIT_JSON_DECLARE(ApiLiveShow);

struct ApiLiveGameTimer {
    std::string gameId;
    bool enabled = false;
    std::optional<ApiLiveOpen> open;     // absent outside the betting phase
    std::optional<ApiLiveShow> running;  // absent outside the running phase
};
KIT_JSON_DECLARE(ApiLiveGameTimer);

struct ApiLiveIndex {
    int64_t serverTime = 0;
    std::vector<ApiLiveGameTimer> games;
};
KIT_JSON_DECLARE(ApiLiveIndex);

}  // namespace Korvessa::Services

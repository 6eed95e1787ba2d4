/*
 * Binds the structs of the header to JSON, one member list per struct, each list matching a
 * KIT_JSON_DECLARE there. The code has no logic of its own: callers parse or write a whole record,
 * and nested ones such as the ApiUser in ApiLogin or the ApiPick in ApiRound go through their own
 * entry. A member added to a struct must be added to its list too, and renaming one changes the
 * key exchanged with the server, so both ends have to change together.
 */
#include "platform/services/ApiRecords.h"

namespace Korvessa::Services {

// Both members are optional, so an error body may carry either one alone: with only a message,
// error stays unset instead of becoming an empty string, and a reader can tell "no code given"
// from a blank code. Code that shows the message needs a fallback sentence for when it is absent.
KIT_JSON_RECORD(ApiError, error, message)

KIT_JSON_RECORD(ReqCredentials, username, password)
KIT_JSON_RECORD(ReqRegister, username, password, code, adult)
KIT_JSON_RECORD(ApiUser, id, playerId, username, role, status, avatar, photo, balance, hasWithdrawPassword)
KIT_JSON_RECORD(ApiLogin, token, user, pending, message)
KIT_JSON_RECORD(ApiMe, user, maintenance, announcement)
KIT_JSON_RECORD(ReqPassword, oldPassword, newPassword)
KIT_JSON_RECORD(ReqWithdrawPassword, newPassword, confirmPassword, password)

KIT_JSON_RECORD(ApiText, k, en, zh)
KIT_JSON_RECORD(ApiPayout, position, num, den)
KIT_JSON_RECORD(ApiGame, id, name, enabled, stakes, payoutList, fieldSize, message)
KIT_JSON_RECORD(ApiRunnerNames, horse, dog)
KIT_JSON_RECORD(ApiCurrency, name, plural, zh, coinsPerUsd)
KIT_JSON_RECORD(ApiFruitFx, stars, meteors, sparkles, coins, fireworks, speed)
KIT_JSON_RECORD(ApiRate, game, rate)
KIT_JSON_RECORD(ApiArt, game, tile, tileWide, banner)
KIT_JSON_RECORD(ApiConfig, texts, servers, appAccent, appTone, homeBgPicture, loginBgPicture, games,
                runnerNames, maintenance, maintenanceMessage, announcement, registrationOpen,
                minPasswordLength, leaderboardEnabled, currency, chipsEnabled, chipsPerCoin, inviteOnly,
                requireAdult, requireApproval, siteName, siteNameZh, fruitBackground, fruitLight,
                horseLobbyBg, dogLobbyBg, homeBg, homeOrder, homeHide, showAppSection, fruitBgStyle, fruitFx,
                gameRates, homeHideText, art, logoUrl, appUrl)

KIT_JSON_RECORD(ApiTx, id, delta, balanceAfter, kind, reason, gameId, at)
KIT_JSON_RECORD(ApiWallet, balance, history)
KIT_JSON_RECORD(ApiChips, coins, chips, rate, enabled, locked, game, exchange)

KIT_JSON_RECORD(ApiPick, number, name)
KIT_JSON_RECORD(ApiRound, id, gameId, gameName, raceId, stake, pick, status, position, payout, net, result,
                startedAt, settledAt)
KIT_JSON_RECORD(ApiGameTotals, gameId, rounds, wins, podium, payout, net)
KIT_JSON_RECORD(ApiRoundList, rounds, totals, week)
KIT_JSON_RECORD(ApiResume, rounds, balance)
KIT_JSON_RECORD(ReqPick, number, name)
KIT_JSON_RECORD(ReqStart, gameId, raceId, stake, pick)
KIT_JSON_RECORD(ReqFinish, position, number, name, time)
KIT_JSON_RECORD(ReqSettle, raceId, position, finishOrder)
KIT_JSON_RECORD(ApiFinish, position, number, name, time)
KIT_JSON_RECORD(ApiRoundResult, round, balance, replay, seed, finishOrder)

KIT_JSON_RECORD(ApiServerTime, serverTime)
KIT_JSON_RECORD(ApiLiveOpen, seq, closesAt)
KIT_JSON_RECORD(ApiLiveShow, seq, startsAt, endsAt)
KIT_JSON_RECORD(ApiLiveGameTimer, gameId, enabled, open, running)
KIT_JSON_RECORD(ApiLiveIndex, serverTime, games)

}  // namespace Korvessa::Services

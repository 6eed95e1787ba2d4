// The home screen's wire records.

#include "kit/json/Json.h"
#include "platform/ui/HomeScreen.h"

namespace Korvessa::UI {

// Binds the structs nested in HomeScreen to the kit's JSON layer by naming each type and then the
// members that take part, so a member added to one of them has to be listed here as well before it
// can be carried as JSON.
KIT_JSON_RECORD(HomeScreen::ApiNotice, kind, status, coins, ref, reason)
KIT_JSON_RECORD(HomeScreen::ApiNotices, notices, ticketReplies)
KIT_JSON_RECORD(HomeScreen::FloorWin, amount, gameId)
KIT_JSON_RECORD(HomeScreen::FloorNumber, number, wins)
KIT_JSON_RECORD(HomeScreen::FloorHot, gameId, races, hot, cold)
KIT_JSON_RECORD(HomeScreen::FloorAnswer, online, playersToday, roundsToday, paidToday, stakedToday,
                biggestWin, hot)
KIT_JSON_RECORD(HomeScreen::MeUser, playerId, username, createdAt, lastLoginAt)
KIT_JSON_RECORD(HomeScreen::MeAnswer, user)
KIT_JSON_RECORD(HomeScreen::ApiInviteSite, host, link, qrPng)
KIT_JSON_RECORD(HomeScreen::ApiInvite, code, link, qrPng, sites, current)
KIT_JSON_RECORD(HomeScreen::ApiInviteAnswer, invite)

}  // namespace Korvessa::UI

/*
 * Maps the wire records to and from JSON and supplies the show settings a table falls back on.
 * Most records need just a list of their field names; EventDto has a hand-written reader and
 * writer that share one field list, with one extra key added to both. ShowDto::Of picks between a
 * table's own settings and the shared default, so callers always get a usable reference.
 */
#include "games/poker/protocol/PokerRecords.h"

namespace Games::Poker {

// The names in these lists are both the struct members and the JSON keys, so renaming a member in
// PokerRecords.h means changing its list here and changes what goes over the wire.
KIT_JSON_RECORD(JoinRequest, stake, buyIn)
KIT_JSON_RECORD(ActRequest, hand, type, amount)
KIT_JSON_RECORD(EmojiRequest, id, to)
KIT_JSON_RECORD(OnRequest, on)
KIT_JSON_RECORD(CoinsRequest, coins)
KIT_JSON_RECORD(InsureRequest, premium)

KIT_JSON_RECORD(PokerSoundDto, key, url, type)
KIT_JSON_RECORD(StakeDto, id, name, sb, bb, minBuyIn, maxBuyIn, rakeCap, seats, minPlayers, tables, players,
                playing, rakePct)
KIT_JSON_RECORD(LobbyDto, enabled, balance, seated, stakes, sounds)
KIT_JSON_RECORD(JoinDto, table, seat, again)
KIT_JSON_RECORD(TopUpDto, stack, pending)
KIT_JSON_RECORD(HistoryRowDto, id, table, at, sb, bb, bet, won, net, pot, stake, best, hole, board)
KIT_JSON_RECORD(HistoryDto, hands)
KIT_JSON_RECORD(StatsDto, hands, won, showdowns, showdownsWon, winRate, vpip, pfr, biggestPot, net, bestHand)

KIT_JSON_RECORD(ShowDto, set, sound, tableSounds, ambience, fanfare, crowd, celebrate, celebrateFolds, rays,
                coins, confetti, winnerCheers, playersClap, volume, ambienceVolume, fanfareVolume,
                crowdVolume, bigWinBB, celebrateSeconds, celebrateWho)
KIT_JSON_RECORD(LookDto, set, tableNumber, feltColor, railColor, chairColor, numberColor, roomLabel,
                background, cardBack, dealer, players)
KIT_JSON_RECORD(LayoutItemDto, id, ax, ay, skin, tint, textColor, show, x, y, w, h, fontSize)
KIT_JSON_RECORD(LayoutDisplayDto, plateScale, potScale, bannerScale, feltOpacity, nameColor, stackColor,
                potColor, bannerColor, feltColor)
KIT_JSON_RECORD(LayoutDto, set, custom, items, display)
KIT_JSON_RECORD(TableInfoDto, id, stake, name, no, seats, minPlayers, turnSeconds, sb, bb, minBuyIn, maxBuyIn,
                rakeCap, rakePct, emojis, show, sounds, room, number, look, layout)
KIT_JSON_RECORD(HandDto, id, sbSeat, bbSeat, toAct, street, phase, commit, board, pot, collected, currentBet,
                turnEnd)
KIT_JSON_RECORD(SeatDto, seat, avatar, cards, empty, inHand, folded, allIn, offline, sitOut, me, name, last,
                best, stack, bet, hole)
KIT_JSON_RECORD(OptionsDto, seat, check, raise, bet, call, minTo, maxTo, pot, currentBet)
KIT_JSON_RECORD(MeDto, seat, stack, pending, balance, sitOut, leaving, options)
KIT_JSON_RECORD(WinnerDto, seat, amount)
KIT_JSON_RECORD(PotDto, amount, rake, winners)
KIT_JSON_RECORD(ShownDto, seat, rank, name, hole, best)
KIT_JSON_RECORD(SeatStackDto, seat, stack, won, net)
KIT_JSON_RECORD(BlindDto, seat, amount)
KIT_JSON_RECORD(ResultDto, id, board, rake, contested, pots, shown, stacks)
KIT_JSON_RECORD(InsuranceDto, seat, outs, odds, max, pot, until, cards)
KIT_JSON_RECORD(StateDto, seated, now, countdownEnd, nextHandAt, seq, button, state, table, hand, seats, me,
                result, events, insurance)

// The event's "auto" member cannot be a C++ field name, so its mapping is written out.
#define POKER_EVENT_FIELDS                                                                                \
    seq, k, at, seat, avatar, id, button, sbSeat, bbSeat, need, a, name, street, commit, amount, to, bet, \
        stack, pot, until, pending, on, moved, allIn, seats, blinds, cards, board, rake, contested, pots, \
        shown, stacks, odds, premium, paid, max, outs, hit

bool KitJsonRead(::Kit::Json::Detail::Reader& in, EventDto& r) {
    // The callback answers for one key at a time: 1 when its value was read, 0 when reading it
    // failed, and -1 when the key is neither a listed field nor "auto". A member whose key does
    // not occur keeps the value it had before the call.
    return ::Kit::Json::Detail::ReadMembers(in, [&](std::string_view key) {
        KIT_JSON_FOR_EACH(KIT_JSON_MATCH_FIELD, POKER_EVENT_FIELDS)
        if (key == "auto") return ::Kit::Json::Detail::ReadAny(in, r.autoAct) ? 1 : 0;
        return -1;
    });
}

// Writes the listed fields first and "auto" last, although autoAct is declared in the middle of
// the struct, so the output order differs from the declared order for this one member.
void KitJsonWrite(::Kit::Json::Detail::Writer& out, const EventDto& r) {
    // Passed along with the member name, which lets the first member be told apart from those that
    // follow it.
    bool first = true;
    ::Kit::Json::Detail::Append(out, "{");
    KIT_JSON_FOR_EACH(KIT_JSON_WRITE_FIELD, POKER_EVENT_FIELDS)
    ::Kit::Json::Detail::Key(out, "auto", first);
    ::Kit::Json::Detail::WriteAny(out, r.autoAct);
    ::Kit::Json::Detail::Append(out, "}");
}

#undef POKER_EVENT_FIELDS

// The local static is built on the first call, which C++ makes safe across threads, and lives
// until the program ends, so the reference can be kept.
const ShowDto& ShowDto::Default() {
    static const ShowDto value{};
    return value;
}

// A null table, a table without a show and a show whose `set` is false all give the default.
// Otherwise the reference points into the table itself and must not be kept after that table is
// destroyed or its show is replaced.
const ShowDto& ShowDto::Of(const TableInfoDto* table) {
    if (table && Present(table->show)) return *table->show;
    return Default();
}

}  // namespace Games::Poker

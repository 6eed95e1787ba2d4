/*
 * Holds the plain data exchanged with the server, from small requests up to StateDto, the root
 * that owns a whole table picture by value. Copying a state therefore copies its seats, events and
 * nested lists too. The initial values are part of the behaviour: they are what a newly made
 * record holds, and several are chosen so that an unfilled record counts as missing. The Present
 * helpers at the end make that decision, and PokerBounds limits the list sizes.
 */
#pragma once
// The poker table's wire records: requests the client writes and answers it reads, keys exactly
// the field names in declared order. Nested records and arrays the server leaves out read as
// absent; presence is decided by content (see the Present helpers at the end).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/json/Json.h"

namespace Games::Poker {

// ---- requests -----------------------------------------------------------------------------------

struct JoinRequest {
    std::string stake;
    int64_t buyIn = 0;
};
// Each declaration here is matched by a definition in PokerRecords.cpp, so a new record needs an
// entry in both places.
KIT_JSON_DECLARE(JoinRequest);

struct ActRequest {
    int32_t hand = 0;
    std::string type;  // "fold", "check", "call", "raise", "allin"
    int64_t amount = 0;
};
KIT_JSON_DECLARE(ActRequest);

struct EmojiRequest {
    int32_t id = 0;
    // Seat numbers start at 0, so -1 names no seat.
    int32_t to = -1;
};
KIT_JSON_DECLARE(EmojiRequest);

struct OnRequest {
    bool on = false;
};
KIT_JSON_DECLARE(OnRequest);

struct CoinsRequest {
    int64_t coins = 0;
};
KIT_JSON_DECLARE(CoinsRequest);

struct InsureRequest {
    int64_t premium = 0;
};
KIT_JSON_DECLARE(InsureRequest);

// ---- lobby and small answers --------------------------------------------------------------------

struct PokerSoundDto {
    std::string key;
    std::string url;  // "http..." as it stands, anything else under the server's base address
    std::string type;
};
KIT_JSON_DECLARE(PokerSoundDto);

struct StakeDto {
    std::string id;
    std::string name;
    int64_t sb = 0, bb = 0;
    int64_t minBuyIn = 0, maxBuyIn = 0;
    int64_t rakeCap = 0;
    // PokerBounds accepts 2 to 10 here, so a stake left at the initial 0 makes the whole lobby
    // answer fail with "stake seats 0".
    int32_t seats = 0;
    int32_t minPlayers = 0, tables = 0, players = 0, playing = 0;
    float rakePct = 0;
};
KIT_JSON_DECLARE(StakeDto);

struct LobbyDto {
    bool enabled = false;
    int64_t balance = 0;
    // A string here, unlike the bool of the same name in StateDto.
    std::string seated;
    std::vector<StakeDto> stakes;
    std::vector<PokerSoundDto> sounds;
};
KIT_JSON_DECLARE(LobbyDto);

struct JoinDto {
    std::string table;
    int32_t seat = 0;
    bool again = false;
};
KIT_JSON_DECLARE(JoinDto);

struct TopUpDto {
    int64_t stack = 0;
    int64_t pending = 0;
};
KIT_JSON_DECLARE(TopUpDto);

struct HistoryRowDto {
    int32_t id = 0;
    // A number here, whereas JoinDto::table and TableInfoDto::id are strings, so the two cannot be
    // compared directly.
    int32_t table = 0;
    int64_t at = 0;
    int64_t sb = 0, bb = 0;
    int64_t bet = 0, won = 0;
    int64_t net = 0;
    int64_t pot = 0;
    std::string stake, best;
    std::vector<std::string> hole, board;
};
KIT_JSON_DECLARE(HistoryRowDto);

struct HistoryDto {
    std::vector<HistoryRowDto> hands;
};
KIT_JSON_DECLARE(HistoryDto);

struct StatsDto {
    int32_t hands = 0, won = 0, showdowns = 0, showdownsWon = 0;
    float winRate = 0, vpip = 0, pfr = 0;
    int64_t biggestPot = 0, net = 0;
    std::string bestHand;
};
KIT_JSON_DECLARE(StatsDto);

// ---- the table state ----------------------------------------------------------------------------

struct TableInfoDto;

// The initial values double as the settings of a table that sends no show of its own, since
// Default() returns an untouched ShowDto. Changing one here changes how such tables behave.
struct ShowDto {
    // While this is false, ShowDto::Of ignores the other values, even if the server filled them
    // in.
    bool set = false;
    bool sound = true, tableSounds = true, ambience = true, fanfare = true, crowd = true;
    bool celebrate = true, celebrateFolds = true, rays = true, coins = true, confetti = true;
    bool winnerCheers = true, playersClap = false;
    int32_t volume = 100, ambienceVolume = 40, fanfareVolume = 100, crowdVolume = 90;
    int32_t bigWinBB = 30;
    float celebrateSeconds = 3.5f;
    std::string celebrateWho = "all";

    // The shared default show, made once and never changed.
    static const ShowDto& Default();
    // The table's show when the table sent one that is set, else the default.
    static const ShowDto& Of(const TableInfoDto* table);
};
KIT_JSON_DECLARE(ShowDto);

struct LookDto {
    bool set = false;
    bool tableNumber = true;
    std::string feltColor = "#064e39", railColor = "#331b11", chairColor = "#331b11", numberColor = "#ff3b30";
    std::string roomLabel = "Room";
    std::string background, cardBack;
    int32_t dealer = 0;
    std::vector<int32_t> players;
};
KIT_JSON_DECLARE(LookDto);

struct LayoutItemDto {
    std::string id;
    std::string ax = "l", ay = "t";
    std::string skin, tint, textColor;
    bool show = true;
    float x = 0, y = 0, w = 0, h = 0, fontSize = 0;
};
KIT_JSON_DECLARE(LayoutItemDto);

struct LayoutDisplayDto {
    float plateScale = 1, potScale = 1, bannerScale = 1, feltOpacity = 1;
    std::string nameColor, stackColor, potColor, bannerColor, feltColor;
};
KIT_JSON_DECLARE(LayoutDisplayDto);

// Present looks at `set` alone and not at `custom`. The limit of 64 items applies to a layout that
// is there, whether or not it is set.
struct LayoutDto {
    bool set = false;
    bool custom = false;
    std::vector<LayoutItemDto> items;
    std::optional<LayoutDisplayDto> display;
};
KIT_JSON_DECLARE(LayoutDto);

struct TableInfoDto {
    std::string id, stake, name;
    int32_t no = 0;
    // The limit for other parts of the state: StateDto::seats may hold at most this many entries,
    // and MeDto::seat must be below it.
    int32_t seats = 0;
    int32_t minPlayers = 0;
    int32_t turnSeconds = 0;
    int64_t sb = 0, bb = 0;
    int64_t minBuyIn = 0, maxBuyIn = 0;
    int64_t rakeCap = 0;
    float rakePct = 0;
    bool emojis = false;
    // Test this, `look` and `layout` with Present rather than by has_value alone: a record that
    // arrived with `set` false has a value but counts as missing.
    std::optional<ShowDto> show;
    std::vector<PokerSoundDto> sounds;
    std::string room;
    int32_t number = 0;
    std::optional<LookDto> look;
    std::optional<LayoutDto> layout;
};
KIT_JSON_DECLARE(TableInfoDto);

struct HandDto {
    // Ids of real hands are above 0; Present treats the initial 0 as no hand.
    int32_t id = 0;
    int32_t sbSeat = 0, bbSeat = 0;
    // Starts at -1, which is no seat; 0 would point at the first one.
    int32_t toAct = -1;
    std::string street, phase, commit;
    std::vector<std::string> board;
    int64_t pot = 0;
    int64_t collected = 0;
    int64_t currentBet = 0;
    int64_t turnEnd = 0;
};
KIT_JSON_DECLARE(HandDto);

struct SeatDto {
    int32_t seat = 0;
    int32_t avatar = 0;
    int32_t cards = 0;
    bool empty = false, inHand = false, folded = false, allIn = false, offline = false, sitOut = false,
         me = false;
    std::string name, last, best;
    int64_t stack = 0, bet = 0;
    // Optional, so that a seat without a card list can be told apart from one with an empty list.
    // PokerBounds allows two cards when the list is there.
    std::optional<std::vector<std::string>> hole;
};
KIT_JSON_DECLARE(SeatDto);

struct OptionsDto {
    int32_t seat = 0;
    bool check = false, raise = false, bet = false;
    int64_t call = 0, minTo = 0, maxTo = 0, pot = 0, currentBet = 0;
};
KIT_JSON_DECLARE(OptionsDto);

struct MeDto {
    // PokerBounds requires 0 up to the table's seat count less one whenever the MeDto is there.
    int32_t seat = 0;
    int64_t stack = 0, pending = 0, balance = 0;
    bool sitOut = false, leaving = false;
    std::optional<OptionsDto> options;
};
KIT_JSON_DECLARE(MeDto);

struct WinnerDto {
    int32_t seat = 0;
    int64_t amount = 0;
};
KIT_JSON_DECLARE(WinnerDto);

struct PotDto {
    int64_t amount = 0, rake = 0;
    // A list because a pot can be split; PokerBounds allows up to ten entries, one for each
    // possible seat.
    std::vector<WinnerDto> winners;
};
KIT_JSON_DECLARE(PotDto);

struct ShownDto {
    int32_t seat = 0;
    int32_t rank = 0;
    std::string name;
    std::vector<std::string> hole, best;
};
KIT_JSON_DECLARE(ShownDto);

struct SeatStackDto {
    int32_t seat = 0;
    int64_t stack = 0, won = 0, net = 0;
};
KIT_JSON_DECLARE(SeatStackDto);

struct BlindDto {
    int32_t seat = 0;
    int64_t amount = 0;
};
KIT_JSON_DECLARE(BlindDto);

// The pots, shown hands and stacks use the same record types as EventDto, so code that reads them
// can serve both.
struct ResultDto {
    int32_t id = 0;
    std::vector<std::string> board;
    int64_t rake = 0;
    bool contested = false;
    std::vector<PotDto> pots;
    std::vector<ShownDto> shown;
    std::vector<SeatStackDto> stacks;
};
KIT_JSON_DECLARE(ResultDto);

struct InsuranceDto {
    // Starts at -1, so an unfilled offer does not point at seat 0.
    int32_t seat = -1;
    int32_t outs = 0;
    float odds = 0;
    int64_t max = 0, pot = 0, until = 0;
    std::vector<std::string> cards;
};
KIT_JSON_DECLARE(InsuranceDto);

// One flat record serves for all events, so members an event does not send stay at their initial
// values. A new member must also be added to POKER_EVENT_FIELDS in PokerRecords.cpp, or it is
// neither read nor written.
struct EventDto {
    int32_t seq = 0;
    std::string k;
    int64_t at = 0;
    // The initial -1 keeps an event that names no seat from being taken for one about seat 0.
    int32_t seat = -1;
    int32_t avatar = 0;
    int32_t id = 0;
    int32_t button = 0;
    int32_t sbSeat = 0, bbSeat = 0, need = 0;
    std::string a;
    std::string name, street, commit;
    int64_t amount = 0, to = 0, bet = 0;
    int64_t stack = 0, pot = 0, until = 0, pending = 0;
    bool autoAct = false;  // "auto" on the wire (a C++ keyword), mapped by hand
    bool on = false, moved = false, allIn = false;
    std::vector<int32_t> seats;
    std::vector<BlindDto> blinds;
    std::vector<std::string> cards, board;
    int64_t rake = 0;
    bool contested = false;
    std::vector<PotDto> pots;
    std::vector<ShownDto> shown;
    std::vector<SeatStackDto> stacks;
    float odds = 0;
    int64_t premium = 0, paid = 0, max = 0;
    int32_t outs = 0;
    bool hit = false;
};
KIT_JSON_DECLARE(EventDto);

struct StateDto {
    // When this is false PokerBounds returns early, so the rest of the record has not been checked
    // and nothing should be sized or indexed from it.
    bool seated = false;
    int64_t now = 0;
    int64_t countdownEnd = 0;
    int64_t nextHandAt = 0;
    int32_t seq = 0;
    int32_t button = -1;
    std::string state;
    // Held by value, so it exists even when the server sent no table; its seat count is then 0,
    // which PokerBounds refuses in a seated state.
    TableInfoDto table;
    std::optional<HandDto> hand;
    std::vector<SeatDto> seats;
    std::optional<MeDto> me;
    std::optional<ResultDto> result;
    // PokerBounds accepts up to 256 events in one state, and each event's own lists are checked as
    // well.
    std::vector<EventDto> events;
    std::optional<InsuranceDto> insurance;
};
KIT_JSON_DECLARE(StateDto);

// ---- presence -------------------------------------------------------------------------------------

inline bool Present(const std::optional<HandDto>& h) { return h && h->id > 0; }
// As with the hand, having a value is not enough: a result record left at its initial id of 0
// counts as missing.
inline bool Present(const std::optional<ResultDto>& r) { return r && r->id > 0; }
// There are options when the player can check, has something to call or has a raise limit above 0.
// For example, call 50 with maxTo 0 is present, while a record of zeros and falses is not. The
// `raise` and `bet` flags alone do not make it present.
inline bool Present(const std::optional<OptionsDto>& o) {
    return o && (o->maxTo > 0 || o->check || o->call > 0);
}
// For these three the `set` flag decides, so a record filled with values but with `set` false is
// treated like one that never came.
inline bool Present(const std::optional<ShowDto>& s) { return s && s->set; }
inline bool Present(const std::optional<LookDto>& l) { return l && l->set; }
inline bool Present(const std::optional<LayoutDto>& l) { return l && l->set; }

}  // namespace Games::Poker

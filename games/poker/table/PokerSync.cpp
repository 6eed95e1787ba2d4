// Table sync: brings the whole 2D view to one table state (table line, board, pot, dealer
// button, every seat, the hand hint, banner and countdown), then the action bar. Idempotent; it
// respects the cards the event replay has landed so far and leaves moving elements alone.
#include <algorithm>
#include <cmath>

#include "games/poker/protocol/PokerHands.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Time.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"
#include "platform/services/GameLoader.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {

// Changes ASCII letters only. The bytes of other UTF-8 characters pass through untouched, so
// translated text stays valid.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Gives nothing for a missing or unreadable colour, so the caller can pick a default or leave the
// old colour in place.
std::optional<ColorF> ColourOf(const std::optional<std::string>& html) {
    if (!html) return std::nullopt;
    const auto c = Kit::HtmlColor::Parse(*html);
    if (!c) return std::nullopt;
    return ColorF{c->r, c->g, c->b, c->a};
}

// Null for an index outside the list. The pointer reaches into s and is good only as long as s is.
const SeatDto* SeatAt(const StateDto& s, int index) {
    return index >= 0 && index < static_cast<int>(s.seats.size()) ? &s.seats[index] : nullptr;
}

const SeatDto* Mine(const StateDto& s) { return s.me ? SeatAt(s, s.me->seat) : nullptr; }

// 7 becomes 07, while 12 and negative numbers stay as they are.
std::string TwoDigits(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

// Multiplies by 31 and adds each unit, starting from 17, in unsigned arithmetic because it is
// meant to wrap. "A" gives 17 * 31 + 65 = 592. SyncSeat picks a picture from it, so the same name
// keeps the same face.
int32_t PokerScreen::Hash(const std::string& text) {
    uint32_t h = 17;
    const std::u32string cps = Kit::Text::Decode(text);
    for (char32_t cp : cps) {
        // UTF-16 code units: a code point beyond the basic plane counts as its two surrogates.
        if (cp >= 0x10000) {
            const uint32_t v = cp - 0x10000;
            h = h * 31u + (0xD800u + (v >> 10));
            h = h * 31u + (0xDC00u + (v & 0x3FFu));
        } else {
            h = h * 31u + static_cast<uint32_t>(cp);
        }
    }
    // |h| on the 32-bit value; the smallest value has no positive twin and stays negative, so
    // callers take their remainder non-negative.
    const auto signedH = static_cast<int32_t>(h);
    return signedH == INT32_MIN ? INT32_MIN : (signedH < 0 ? -signedH : signedH);
}

std::string PokerScreen::ActionWord(const std::string& last) {
    if (last == "allin") return PokerText::T("ALL IN");
    if (last == "sb") return PokerText::T("SMALL BLIND");
    if (last == "bb") return PokerText::T("BIG BLIND");
    // Other actions use their own upper-case word as the text key, so "call" looks up CALL.
    return PokerText::T(Upper(last));
}

// Uses number when it is positive and no otherwise, and an empty room counts as 1. Number 7 with
// the default label reads ROOM 1 · TABLE 07. A custom label is shown as it stands, and only the
// table part is translated.
std::string PokerScreen::TableName(const TableInfoDto& t) {
    const std::string num = TwoDigits(t.number > 0 ? t.number : t.no);
    const std::string label = Present(t.look) ? t.look->roomLabel : "Room";
    const std::string room = t.room.empty() ? "1" : t.room;
    if (label == "Room") return PokerText::F("ROOM {0} · TABLE {1}", {room, num});
    return label + (label.empty() ? "" : " ") + room + " · " + PokerText::F("TABLE {0}", {num});
}

// True only between hands. Every pot counts, so the winner of a side pot gets the winning plate
// too, while Highlight looks at the first pot alone.
bool PokerScreen::IsWinner(const StateDto& s, int seat) {
    if (Present(s.hand) || !Present(s.result)) return false;
    for (const PotDto& pot : s.result->pots)
        for (const WinnerDto& w : pot.winners)
            if (w.seat == seat) return true;
    return false;
}

// One line about the first winner of the first pot, with the amount summed over all pots: 300 from
// the first and 120 from the second read as 420. Several winners in the first pot give "Split pot"
// without an amount. No winner at all gives nothing.
std::optional<std::string> PokerScreen::WinnerText(const ResultDto& r, const StateDto& s) {
    if (r.pots.empty() || r.pots[0].winners.empty()) return std::nullopt;
    const WinnerDto& w = r.pots[0].winners[0];
    std::optional<std::string> name;
    // The name of the hand is added only when cards were compared.
    if (!r.shown.empty() && r.contested)
        for (const ShownDto& shown : r.shown)
            if (shown.seat == w.seat) name = shown.name;
    int64_t sum = 0;
    // A sum too large for 64 bits stops at the maximum instead of wrapping to a negative amount.
    for (const PotDto& pot : r.pots)
        for (const WinnerDto& x : pot.winners)
            if (x.seat == w.seat && __builtin_add_overflow(sum, x.amount, &sum)) sum = INT64_MAX;
    std::string text;
    if (r.pots[0].winners.size() == 1) {
        // A winner seat outside the list gives no line, as every other reader checks.
        const SeatDto* seat = SeatAt(s, w.seat);
        if (!seat) return std::nullopt;
        text = seat->me ? PokerText::F("You win {0}", {Coins(sum)})
                        : PokerText::F("{0} wins {1}", {seat->name, Coins(sum)});
    } else {
        text = PokerText::T("Split pot");
    }
    if (name && !name->empty()) text += "  ·  " + PokerText::T(*name);
    return text;
}

// An empty or missing text hides the banner, and so does any text while a cheer is running. The
// label is cleared on hiding, so that the same message animates in again the next time.
void PokerScreen::Banner(const std::optional<std::string>& given) {
    std::optional<std::string> text = given;
    if (Kit::Time::UnscaledTime() < _cheerUntil) text.reset();
    if (!text || text->empty()) {
        if (_bannerText) _bannerText->SetText("");
        Show(_banner, false);
        return;
    }
    Show(_banner, true);
    // Sync passes the same message again with every state; without this the entrance would restart
    // each time.
    if (_bannerText->Text() == *text) return;
    _bannerText->SetText(*text);
    Kit::Weak<El> b(_banner);
    Animate(0, 0.35f, [b](float k) {
        if (!b) return;
        b->Style().opacity = k;
        const float u = 1 - k;
        // Widens from 0.9 to full width, fast at first: halfway through, the scale is already
        // 0.9875.
        b->Style().scale = ScaleXY{std::clamp(0.9f + 0.1f * (1 - u * u * u), 0.0f, 1.0f), 1};
    });
}

void PokerScreen::ShowCountdown(int64_t ms) {
    // Rounds up to whole seconds: 2001 ms shows 3, 1 ms shows 1, and 0 or less hides the number.
    // The first test keeps ms + 999 from overflowing.
    const int64_t n = std::max<int64_t>(0, ms >= INT64_MAX - 999 ? INT64_MAX / 1000 : (ms + 999) / 1000);
    Show(_countdown, n > 0);
    if (n <= 0) return;
    const std::string digits = std::to_string(n);
    // Tick comes here every frame, so only a new digit may start the pop and the sound.
    if (_countdown->Text() == digits) return;
    _countdown->SetText(digits);
    Kit::Weak<El> c(_countdown);
    Animate(0, 0.45f, [c](float k) {
        if (!c) return;
        const float b = std::clamp(Back(k), 0.0f, 1.0f);
        // Shrinks from 1.6 to normal size, and the opacity is full after a third of the time.
        c->Style().scale = ScaleXY{1.6f - 0.6f * b, 1.6f - 0.6f * b};
        c->Style().opacity = std::min(1.0f, 3 * k);
    });
    if (_audio) _audio->Play(PokerSound::Tick, 0.8f);
}

// Runs for each new state and again whenever a dealt card lands. The landing callbacks only raise
// _dealt or _boardShown and leave the drawing to this method, so it must stay harmless to repeat
// with the same state.
void PokerScreen::Sync(const StateDto& s) {
    ReleaseLoader();
    SyncInsurance(s);
    const TableInfoDto& t = s.table;
    if (_audio) {
        _audio->Apply(&ShowDto::Of(&t));
        _audio->ApplySounds(&t.sounds);
    }
    ApplyAdminLayout(t.layout);
    SyncLook(s);
    if (_feltInfo)
        _feltInfo->SetText(TableName(t) + "   ·   " + PokerText::T("BLINDS") + " " + Coins(t.sb) + "/" +
                           Coins(t.bb));
    _walletLabel->SetText(s.me ? Coins(s.me->balance) : std::string());

    // The running hand supplies the board, otherwise the last result does, so the cards stay on
    // the table while the winner is shown.
    const std::vector<std::string>* board = nullptr;
    int sourceId = 0;
    if (Present(s.hand)) {
        board = &s.hand->board;
        sourceId = s.hand->id;
    } else if (Present(s.result)) {
        board = &s.result->board;
        sourceId = s.result->id;
    }
    if (!board) {
        if (_boardHand != 0) {
            _boardHand = 0;
            _boardShown = 0;
        }
    } else if (sourceId != _boardHand) {
        _boardHand = sourceId;
        _boardShown = static_cast<int>(board->size());
    }
    // Outside a result the lift, dimming and borders from Highlight are undone. During one they
    // are left for Highlight below to set.
    const bool plain = Present(s.hand) || !Present(s.result);
    for (int i = 0; i < 5; ++i) {
        El* place = _board[i];
        const bool has = board && i < static_cast<int>(board->size()) && i < _boardShown;
        Show(place, has && !World());  // the room's board shows the cards itself
        // A card in motion is left alone, or its flip would be cut short.
        if (has && !Moving(place)) SetFace(place, (*board)[i]);
        if (plain) {
            place->Style().translate = Translate{0, 0};
            place->Style().opacity = 1;
            place->Style().SetBorderWidth(0);
        }
    }
    if (PokerWorld* world = World()) world->SetBoard(board, _boardShown);
    // The table name and blinds share the felt with the board and give way as soon as it has a
    // card.
    const bool bare = !board || board->empty();
    Show(_feltName, bare);
    Show(_feltInfo, bare);

    // The pot counts only what has been collected; bets of the current street stand at their
    // seats. During a result it stays zero.
    int64_t pot = 0;
    if (!Present(s.hand) && Present(s.result)) {
        Highlight(*s.result, s);
    } else {
        if (PokerWorld* world = World()) world->HighlightBoard(nullptr);
        pot = Present(s.hand) ? s.hand->collected : 0;
    }
    Show(_potBox, pot > 0 && !World());
    _potLabel->SetText(PokerText::T("Pot") + ": " + Coins(pot));
    if (PokerWorld* world = World()) {
        world->SetPot(pot);
        _shownAmount[_potLabel] = pot;  // the tick shows the room's pot as its chips land
    }

    const SeatDto* buttonSeat = SeatAt(s, s.button);
    // No button for an index out of range or an empty seat. While it is sliding to a new seat it
    // is not placed, so the slide can finish.
    SeatView* bv = buttonSeat && !buttonSeat->empty ? ViewOf(s.button) : nullptr;
    Show(_dealerButton, bv != nullptr);
    if (bv && !Moving(_dealerButton)) Place(_dealerButton, bv->ButtonAt, 46, 35);

    PickPeople(s);
    for (const SeatDto& seat : s.seats) SyncSeat(seat, s);

    const SeatDto* mine = Mine(s);
    // The hint waits until both of the player's cards have landed. A missing entry counts as not
    // landed here, whereas SyncSeat treats it as no limit.
    const bool dealing = Present(s.hand) && s.hand->id == _dealHand && s.me &&
                         (!_dealt.count(s.me->seat) || _dealt.at(s.me->seat) < 2);
    std::optional<std::string> name;
    if (mine && mine->hole && mine->hole->size() == 2 && !mine->folded && !dealing) {
        std::vector<std::string> shownBoard;
        // Only the board cards already on view are used. With four in the state and three landed,
        // the hint describes three and does not give the next card away.
        if (board)
            shownBoard.assign(board->begin(),
                              board->begin() + std::min<size_t>(board->size(), std::max(_boardShown, 0)));
        name = PokerHands::Describe(&*mine->hole, &shownBoard);
    }
    _hintLabel->SetText(name ? Upper(PokerText::T(*name)) : std::string());
    // Compared before translation, so the test holds in every language. A bare high card is not
    // worth a hint.
    Show(_hint, name && *name != "High card");
    SyncCenter(s);
    SyncBar(s);
}

void PokerScreen::SyncSeat(const SeatDto& seat, const StateDto& s) {
    SeatView* v = ViewOf(seat.seat);
    if (!v || !v->Plate) return;  // a room's seat gets its elements with the first fit
    v->Seat = seat.seat;
    PokerWorld* world = World();
    if (seat.empty) {
        for (El* e : {v->Pod, v->Plate, v->Flat, v->Shown, v->Bet}) Show(e, false);
        // Marks the seat as having no amount, so the next player starts at their own stack instead
        // of counting on from the last one.
        v->ShownStack = -1;
        if (world) {
            world->SetPerson(v->Slot, -1);
            world->SetCards(v->Slot, 0);
            world->SetChips(v->Slot, 0, 0);
        }
        return;
    }
    // In the room the seated person stands in for the avatar.
    Show(v->Pod, !world);
    Show(v->Plate, true);
    if (world) {
        const auto known = _character.find(seat.seat);
        world->SetPerson(v->Slot, known != _character.end() ? known->second : 0);
    }
    int n = seat.avatar;
    // Without a picture of their own, players get one from their name. The double remainder keeps
    // the index from 0 to 9 even for a negative hash: the smallest 32-bit value gives -8, then 2.
    if (n < 1) n = Hash(seat.name);
    SetImage(v->Face, "Avatars/a" + std::to_string(((n % 10) + 10) % 10));
    const bool handOn = Present(s.hand);
    const bool turn = handOn && s.hand->toAct == seat.seat;
    const std::string last = handOn ? seat.last : std::string();
    // The name line doubles as the last action during a hand. On the player's own turn and between
    // hands it goes back to the name.
    if (last.empty() || turn) {
        v->Name->SetText(seat.me ? PokerText::T("YOU") : seat.name);
        v->Name->Style().color = ColourOf(_nameColour).value_or(ColorF{1, 1, 1, 1});
        v->Name->Style().fontStyle = FontStyle::Normal;
    } else {
        v->Name->SetText(ActionWord(last));
        v->Name->Style().fontStyle = FontStyle::Bold;
        v->Name->Style().color =
            last == "fold" ? Dim : (last == "allin" ? ActRed : ColorF{1, 0.8f, 0.25f, 1});
    }
    v->TargetStack = seat.stack;
    // With a result on show the old amount is kept, and Tick counts it towards TargetStack. In all
    // other cases the figure jumps straight to the stack.
    if (handOn || v->ShownStack < 0 || !Present(s.result)) v->ShownStack = seat.stack;
    const std::string stackText = seat.sitOut    ? PokerText::T("SITTING OUT")
                                  : seat.offline ? PokerText::T("OFFLINE")
                                                 : Coins(v->ShownStack);
    v->Stack->SetText(stackText);
    if (auto c = ColourOf(_stackColour)) v->Stack->Style().color = *c;
    v->Stack->Style().fontSize = (seat.sitOut || seat.offline) ? 19.0f : 26.0f;
    const bool grey = seat.folded || seat.sitOut || seat.offline;
    v->Face->Style().backgroundTint = grey ? ColorF{0.45f, 0.45f, 0.48f, 1} : ColorF{1, 1, 1, 1};
    v->Pod->Style().opacity = grey ? 0.7f : 1.0f;
    v->Plate->Style().opacity = grey ? 0.75f : 1.0f;
    const bool winner = IsWinner(s, seat.seat);
    const std::string plate = turn ? "Ui/plate_turn" : (winner ? "Ui/plate_win" : "Ui/plate");
    // The background is set again only when the picture changes, as this runs for every seat in
    // every sync.
    if (_platePicture[v->Plate] != plate) {
        _platePicture[v->Plate] = plate;
        Slice(v->Plate, plate, 20, 20, 20, 20, 0.7f);
    }
    v->Timer->Style().display = turn ? Display::Flex : Display::None;
    if (v->Bar && !turn) v->Bar->Style().display = Display::None;
    // Tick drives the glow of the seat in turn and Highlight that of a winner; the others are put
    // out here.
    if (!turn && !winner) v->Glow->Style().opacity = 0;

    int k = 0;
    bool showdown = false;
    if (handOn) {
        k = seat.inHand && !seat.folded ? 2 : 0;
        // Cards still in the air do not count: with two in the state and one landed, only the
        // first is shown. A hand whose deal was not replayed has no cap.
        if (s.hand->id == _dealHand && _dealt.count(seat.seat)) k = std::min(k, _dealt.at(seat.seat));
    } else {
        showdown = seat.hole && seat.hole->size() == 2;
    }
    Show(v->Flat, !showdown && !world && k > 0);
    // The room shows every seat's cards face down; a shown result keeps whatever lies there.
    if (world) world->SetCards(v->Slot, !handOn && Present(s.result) ? -1 : (showdown ? 0 : k));
    Show(v->Card[0], k > 0);
    Show(v->Card[1], k > 1);
    // Mid-hand only the player's own cards face up, whatever a state sends for another seat.
    const bool own = k == 2 && seat.me && seat.hole && seat.hole->size() == 2;
    Show(v->Shown, showdown || own);
    if ((showdown || own) && seat.hole)
        for (int i = 0; i < 2; ++i)
            if (!Moving(v->Up[i])) SetFace(v->Up[i], (*seat.hole)[i]);
    const std::string best = showdown && !seat.best.empty() ? Upper(PokerText::T(seat.best)) : std::string();
    v->ShownLabel->SetText(best);
    Show(v->ShownLabel, !best.empty());

    if (world) {
        // The room draws bets and chips itself, so the 2D part below is skipped.
        world->SetChips(v->Slot, seat.stack, seat.bet);  // the tick's labels follow the chips
        return;
    }
    Show(v->Bet, seat.bet > 0);
    auto known = _shownAmount.find(v->BetLabel);
    if (seat.bet <= 0) {
        // Forgetting the amount makes an equal bet on a later street count as new, so its label
        // and chips are built again.
        if (known != _shownAmount.end()) _shownAmount.erase(known);
    } else if (known == _shownAmount.end() || known->second != seat.bet) {
        _shownAmount[v->BetLabel] = seat.bet;
        v->BetLabel->SetText(Coins(seat.bet));
        FillChips(v->BetChips, seat.bet, s.table.bb, 5, 40);
    }
}

// Chooses the one message for the middle of the table. The countdown is hidden first and comes
// back only in its own state. Falling through to the end clears the banner, which also removes
// "Reconnecting..." after a good poll.
void PokerScreen::SyncCenter(const StateDto& s) {
    Show(_countdown, false);
    if (Present(s.hand)) {
        const SeatDto* mine = Mine(s);
        if (mine && !mine->inHand) {
            Banner(PokerText::T("Waiting for the next hand"));
            return;
        }
    } else {
        int count = 0;
        // Empty seats and players sitting out do not count: three taken seats with one sitting out
        // show as 2.
        for (const SeatDto& seat : s.seats) count += !seat.empty && !seat.sitOut;
        if (s.state == "countdown") {
            Banner(PokerText::T("THE GAME BEGINS"));
            ShowCountdown(s.countdownEnd - ServerNow());
            return;
        }
        if (s.state == "between" && Present(s.result)) {
            Banner(WinnerText(*s.result, s));
            return;
        }
        if (s.state == "waiting") {
            Banner(PokerText::F("Waiting for players ({0}/{1})", {count, s.table.minPlayers}));
            return;
        }
    }
    Banner(std::nullopt);
}

// Marks the winning cards and seats of the first pot. It sets the losing side explicitly too, so
// repeating it gives the same picture. Sync undoes the board marks, and the next "hand" event
// those on the seats.
void PokerScreen::Highlight(const ResultDto& r, const StateDto& s) {
    (void)s;
    std::vector<int> winners;
    if (!r.pots.empty())
        for (const WinnerDto& w : r.pots[0].winners) winners.push_back(w.seat);
    auto won = [&](int seat) { return std::find(winners.begin(), winners.end(), seat) != winners.end(); };
    std::vector<std::string> best;
    // In a split pot the best cards of all winners are pooled, so a board card used by any of them
    // is marked.
    for (const ShownDto& sh : r.shown)
        if (won(sh.seat)) best.insert(best.end(), sh.best.begin(), sh.best.end());
    auto inBest = [&](const std::string& c) { return std::find(best.begin(), best.end(), c) != best.end(); };
    if (PokerWorld* world = World(); world && !r.board.empty() && r.contested) {
        std::vector<bool> win;
        for (int i = 0; i < 5 && i < static_cast<int>(r.board.size()); ++i) win.push_back(inBest(r.board[i]));
        world->HighlightBoard(&win);
    }
    if (!r.board.empty() && r.contested)
        for (int i = 0; i < 5 && i < static_cast<int>(r.board.size()); ++i) {
            El* place = _board[i];
            const bool b = inBest(r.board[i]);
            // Winning board cards rise by 10 and get a gold border; the rest fade to 0.55.
            place->Style().translate = Translate{0, b ? -10.0f : 0.0f};
            place->Style().opacity = b ? 1.0f : 0.55f;
            Border(place, b ? 3.0f : 0.0f, Gold);
        }
    for (SeatView& v : _views) {
        if (v.Seat < 0) continue;
        v.Glow->Style().opacity = won(v.Seat) ? 0.9f : 0.0f;
        // Without a contest there are no cards to compare, and the glow is the only mark.
        if (r.shown.empty() || !r.contested) continue;
        for (const ShownDto& sh : r.shown) {
            if (sh.seat != v.Seat || sh.hole.empty()) continue;
            for (int i = 0; i < 2 && i < static_cast<int>(sh.hole.size()); ++i) {
                // The border needs both a winning seat and a card among the best ones, so a
                // loser's card is never framed. All cards of a losing hand fade to 0.6, while a
                // winner's unused card stays bright without a border.
                Border(v.Up[i], won(v.Seat) && inBest(sh.hole[i]) ? 3.0f : 0.0f, Gold);
                Round(v.Up[i], 6);
                v.Up[i]->Style().opacity = won(v.Seat) ? 1.0f : 0.6f;
            }
        }
    }
}

}  // namespace Games::Poker

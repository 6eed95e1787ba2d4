// The how-to-play dialog: the live rules with a server, the offline walk-through without one.

#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/Dialogs.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::RemoteConfig;

namespace {

// Live and Offline both show this note, so one constant keeps the wording the same with and
// without a server.
constexpr const char* kPlayOnly =
    "Points are for play only. They have no cash value and cannot be bought or sold.";

// Each literal beside a field of f is the fallback that Times shows when the field is 0 or less.
// With f.Number at 0 the step reads x9.95; with 9.5 it reads x9.5, since trailing zeros are
// dropped.
void Racing(Element* body, const HowToPlayFacts& f) {
    Dialogs::AddHeading(body, Loc::T("HORSE AND DOG RACING"));
    Dialogs::AddStep(
        body, 1,
        Loc::T("The race decides the full finishing order of the ten runners, 1st to 10th. Every bet is "
               "judged on that order. Pick bets on the board (as many as you like), set the amount per "
               "bet and press PLACE BET. The points are taken at once; you can add more bets until the "
               "timer ends."));
    Dialogs::AddStep(
        body, 2,
        Loc::T("NUMBERS: pick a place (1st to 10th), then the runner you think finishes there. Pays x{0}.",
               Dialogs::Times(f.Number, 9.95f)));
    Dialogs::AddStep(
        body, 3,
        Loc::T("TWO-SIDED: for each place, BIG (6-10) or SMALL (1-5), ODD or EVEN on the number that "
               "finishes there. Pays x{0}.",
               Dialogs::Times(f.TwoSided, 1.98f)));
    Dialogs::AddStep(
        body, 4,
        Loc::T("DRAGON / TIGER: 1st against 10th, 2nd against 9th, 3rd against 8th, 4th against 7th, 5th "
               "against 6th. The higher number is the DRAGON, the lower the TIGER. Pays x{0}.",
               Dialogs::Times(f.DragonTiger, 1.98f)));
    // The arguments fill the placeholders by position, and their order is not that of the struct:
    // low and high first, then big, small, odd, even. They are all strings, so swapping two
    // compiles and prints odds under the wrong bet. Of the 45 pairs two different runners can
    // form, 20 add up to 12-19 and 25 to 3-11, likewise 20 are even and 25 odd, which is why the
    // fallbacks for BIG and EVEN are the higher ones.
    Dialogs::AddStep(
        body, 5,
        Loc::T("1ST + 2ND SUM: the numbers of the 1st and 2nd add up to 3-19. Bet on the exact sum (x{0} "
               "to x{1}), or on the sum BIG (12-19) x{2}, SMALL (3-11) x{3}, ODD x{4}, EVEN x{5}.",
               Dialogs::Times(f.SumLow, 8.5f), Dialogs::Times(f.SumHigh, 42.5f),
               Dialogs::Times(f.SumBig, 2.18f), Dialogs::Times(f.SumSmall, 1.78f),
               Dialogs::Times(f.SumOdd, 1.78f), Dialogs::Times(f.SumEven, 2.18f)));
    // The text states the rounding rule because the odds have decimals: 10 points at x1.98 make
    // 19.8, shown to the player as a win of 19.
    Dialogs::AddStep(
        body, 6,
        Loc::T("Every pick is one bet of the amount you set: 3 picks at 10 points is 30 points. A win pays "
               "the stake times the odds shown, the stake included, in whole points rounded down."));
    Dialogs::AddStep(
        body, 7,
        Loc::T("With a bet on the round, the race opens by itself when betting closes, then your result. "
               "Without a bet, tap WATCH LIVE to see it live. DRAWS lists the last 100 results."));
}

// Takes no facts: the multipliers and bonus numbers are part of the wording, so a change in the
// game's payouts has to be made here by hand. Neighbouring literals join into one string and only
// a comma ends a step; dropping that comma would merge two steps without a compile error.
void FruitMachine(Element* body) {
    static const char* const steps[] = {
        "Set the amount with the arrows, or tap the BET box and type any amount. Each press of a fruit "
        "button adds "
        "that amount to it. Press CONFIRM to place your bets.",
        "The coins you press leave CREDIT and show on the bet displays. CONFIRM sends them to the round; you "
        "can add "
        "more and confirm again until the timer ends. Coins you did not confirm go back to CREDIT when the "
        "timer "
        "ends.",
        "If you bet on the fruit the light stops on, you win your bet times the number on its button (a "
        "small tile "
        "pays x3, the small BAR x50).",
        "BIG, SMALL and TIE: every round the machine also draws a number from 1 to 13. 1-6 is SMALL and 8-13 "
        "BIG: a "
        "correct bet pays its stake times the round's 1-7x multiplier. 7 is a TIE: a tie bet pays x12, and "
        "BIG and "
        "SMALL both lose.",
        "LUCKY: the middle display can show a bonus number. 5000 GRAND JACKPOT: every bet on the board wins. "
        "6666 BIG "
        "TRIPLE: big watermelon, 77 and star. 3333 SMALL TRIPLE: big orange, bell and lemon. 2222 SMALL FOUR "
        "BLESSING: the four big apples. 9999 TRAIN BONUS: a train of 3 to 8 lights, every tile it covers "
        "wins.",
        "The result stays on the board until the next round opens; then the full timer runs again.",
        "CANCEL returns the coins you have not confirmed. Press it again (with nothing on the panel) to take "
        "back your "
        "confirmed bets too, while betting is open.",
        "A win shows on BONUS-WIN; 3 seconds after the draw it moves across into CREDIT. DRAWS lists the "
        "last 100 "
        "results.",
    };
    Dialogs::AddHeading(body, Loc::T("FRUIT MACHINE"));
    int n = 0;
    // The number is raised before use, so steps count from 1 in array order and a step can be
    // added or moved without renumbering.
    for (const char* step : steps) Dialogs::AddStep(body, ++n, Loc::T(step));
}

// Built like FruitMachine: figures are fixed in the text and the array order gives the step
// numbers.
void Fishing(Element* body) {
    static const char* const steps[] = {
        "Up to 8 players share one table and the same fish. Tap a free seat (TAP TO SIT) to play: only "
        "seated players "
        "shoot and pay. When a table is full you are given another one.",
        "CANNON + and CANNON - set your cannon: 1 to 1000 coins a shot (hold the key to count quickly, one "
        "by one). "
        "From 100, 500 and 1000 the cannon has more barrels and each shot blasts a wider area.",
        "Tap or hold the sea to shoot there. FIRE keeps shooting by itself until you press it again. LOCK "
        "ON: press "
        "it, then tap a fish: your cannon follows that fish and keeps firing at it; press LOCK ON again to "
        "stop.",
        "A caught fish pays your cannon value times its multiplier (the FISH GUIDE shows every fish). A shot "
        "that "
        "catches nothing is spent.",
        "Big catches can drop a POWER cannon: for a while it fires faster and harder. The ion cannon "
        "switches on by "
        "itself now and then and doubles the wins.",
        "Groups that die together: Big Three and Big Four pay their fish together, Small Four pays 40x.",
        // Our fish are modelled in code; this step credits the models the game ships.
        "3D fish models: made for this game; no third-party models or licensed assets.",
    };
    Dialogs::AddHeading(body, Loc::T("FISHING"));
    int n = 0;
    for (const char* step : steps) Dialogs::AddStep(body, ++n, Loc::T(step));
}

// Joins each place with its multiplier for Offline's payout step: the pairs (1st, x5) and (2nd,
// x2) would give "1ST x5,  2ND x2". The place is put in upper case before Loc::T, so the
// translation is asked for in that form; the multiplier is used as it comes. No entries give an
// empty string.
std::string PayoutText() {
    std::string text;
    for (const auto& [place, multiplier] : RemoteConfig::For("horse-racing")->Describe()) {
        if (!text.empty()) text += ",  ";
        text += Loc::T(Kit::Text::ToUpperInvariant(place)) + " " + multiplier;
    }
    return text;
}

// Lists the stakes in the order the configuration gives them: 10, 20 and 50 become "10, 20, 50".
// The separator goes in only once there is text, so none leads or trails.
std::string StakeText() {
    std::string text;
    for (int64_t stake : RemoteConfig::StakesFor("horse-racing")) {
        if (!text.empty()) text += ", ";
        text += std::to_string(stake);
    }
    return text;
}

// Adds general rules, then the three games, then withdrawals, records and the closing notes.
// Numbering starts again at 1 under each heading, so a section can move without touching the
// others.
void Live(Element* body, const HowToPlayFacts& f) {
    Dialogs::AddHeading(body, Loc::T("EVERY GAME"));
    Dialogs::AddStep(
        body, 1,
        Loc::T("Every game runs live: one round for everybody on a timer. Bet before the timer reaches "
               "zero; then the race or the spin starts by itself for everyone at the same moment."));
    Dialogs::AddStep(
        body, 2,
        Loc::T("Your points are the same on every device you sign in on. Wins are added when the race or "
               "the spin is over."));
    // Unlike the odds, the limit has no built-in figure: at 0 or less the step is left out. It is
    // the last step under its heading, so leaving it out makes no gap in the numbers.
    if (f.MaxBet > 0)
        Dialogs::AddStep(body, 3,
                         Loc::T("The most you can bet on one round is {0} points.", Kit::Text::N0(f.MaxBet)));
    // Focus changes only the order: each branch calls all three sections, so a new game has to be
    // added to each. The match is exact, and an empty or different id takes the last branch.
    if (f.Focus == "fruit-machine") {
        FruitMachine(body);
        Racing(body, f);
        Fishing(body);
    } else if (f.Focus == "fishing") {
        Fishing(body);
        Racing(body, f);
        FruitMachine(body);
    } else {
        Racing(body, f);
        FruitMachine(body);
        Fishing(body);
    }
    Dialogs::AddHeading(body, Loc::T("WITHDRAWALS"));
    // The menu path is plain text, so it must be edited along with the labels of the page it
    // points to.
    Dialogs::AddStep(
        body, 1,
        Loc::T("Every withdrawal needs your withdrawal password. It is separate from your sign-in "
               "password: set it when the game asks, change it on MY > SECURITY > CHANGE WITHDRAWAL "
               "PASSWORD. Forgot it? Your agent can reset it."));
    Dialogs::AddHeading(body, Loc::T("YOUR RECORDS"));
    Dialogs::AddStep(
        body, 1, Loc::T("Every round you play and your coins are kept in RECORDS, with the coins ledger."));
    Dialogs::AddNote(body, Loc::T(kPlayOnly));
    Dialogs::AddNote(body,
                     Loc::T("Every result is drawn on the server only when betting has closed, so nobody can "
                            "know it in advance or change it."));
}

// Stakes and payouts come from RemoteConfig here, so facts given to FillHowToPlay have no effect
// without a server. The steps form one run from 1 to 5 with no headings.
void Offline(Element* body) {
    Dialogs::AddStep(
        body, 1, Loc::T("Choose a game on the home screen: Horse Racing, Dog Racing or the Fruit Machine."));
    Dialogs::AddStep(
        body, 2,
        Loc::T("Horse and dog races: pick your runner and a stake ({0} points). The stake is only taken "
               "when the race starts.",
               StakeText()));
    Dialogs::AddStep(body, 3, Loc::T("Watch the race. Your runner must finish in the top three to be paid."));
    Dialogs::AddStep(body, 4, Loc::T("Payouts: {0}. They are in whole points, rounded down.", PayoutText()));
    Dialogs::AddStep(
        body, 5,
        Loc::T("Fruit Machine: put coins on the fruits you like and press CONFIRM. If the light stops on "
               "a fruit you backed, you win: big pictures pay the number on its button, small ones less. "
               "INFO in the machine shows every prize."));
    Dialogs::AddNote(body, Loc::T(kPlayOnly));
}

}  // namespace

// Needs no null check of its own: Open returns null for a null root, and FillHowToPlay then does
// nothing. The facts are read during this call and not kept.
void Dialogs::ShowHowToPlay(Element* root, const HowToPlayFacts* facts) {
    Element* body = Open(root, "HOW TO PLAY", std::string("CLOSE"));
    FillHowToPlay(body, facts);
}

// Appends to the body without clearing it, so filling the same body twice shows the rules twice.
void Dialogs::FillHowToPlay(Element* body, const HowToPlayFacts* facts) {
    if (!body) return;
    // Stands in for null facts: all zeros and an empty Focus give the fallback odds, no limit step
    // and racing first. It must be declared outside the conditional because f may refer to it
    // until the end.
    const HowToPlayFacts none;
    const HowToPlayFacts& f = facts ? *facts : none;
    // Decided once per fill; a dialog already open keeps its version if the answer changes later.
    if (Backend::Enabled())
        Live(body, f);
    else
        Offline(body);
}

}  // namespace Korvessa::UI

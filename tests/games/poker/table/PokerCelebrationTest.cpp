// Win celebrations on a bound screen: states are applied as the poll would, so a result event
// reaches the celebration through the event replay. Whom it cheers and how big, the show
// switches, the life, the count-up, the pieces, the ray picture and clearing the table.
#include <cstdint>

#include "kit/core/Random.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using namespace Games::Poker;

// Serves as both the state's clock and the event's time, so a result is of age zero when it is
// applied.
constexpr int64_t Now = 1767225600000;

// A cheer begins 0.6 s after an uncontested result and 1.4 s after a contested one, and its plaque
// appears 0.35 s later. The waits in these tests are built from those numbers: 0.95 s when the
// others folded, 1.75 s after a showdown.
class PokerCelebrationTest : public PokerFixture {
protected:
    void SetUp() override {
        PokerFixture::SetUp();
        Kit::Random::Seed(99);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // screen without checking it again.
        ASSERT_TRUE(ui.BindScene("Poker"));
        screen = Screen();
        ASSERT_NE(screen, nullptr);
    }

    // A six-seat table with big blind 10; the player sits at seat 2, seat 0 is Mia.
    static StateDto Table(const ShowDto& show) {
        StateDto s;
        s.seated = true;
        s.now = Now;
        s.seq = 1;
        s.state = "between";
        s.table.seats = 6;
        s.table.sb = 5;
        s.table.bb = 10;
        s.table.show = show;
        const char* names[] = {"Mia", "Leo", "ann", "Ivy", "Sam", "Ava"};
        for (int i = 0; i < 6; ++i) {
            SeatDto seat;
            seat.seat = i;
            seat.name = names[i];
            // The marked seat must be the one given in the player's own data below, seat 2.
            seat.me = i == 2;
            seat.stack = 1000;
            s.seats.push_back(seat);
        }
        s.me.emplace();
        s.me->seat = 2;
        s.me->stack = 1000;
        s.me->balance = 5000;
        return s;
    }
    // Other fields keep their defaults, so a test states just the switch it is about.
    static ShowDto Show() {
        ShowDto show;
        show.set = true;
        return show;
    }
    static PotDto Pot(int64_t amount, std::vector<WinnerDto> winners) {
        PotDto p;
        p.amount = amount;
        p.winners = std::move(winners);
        return p;
    }
    static ShownDto Shown(int seat, const std::string& name, std::vector<std::string> best) {
        ShownDto shown;
        shown.seat = seat;
        shown.name = name;
        shown.best = std::move(best);
        return shown;
    }
    static EventDto Result(std::vector<PotDto> pots, bool contested) {
        EventDto e;
        // One above the sequence number of the quiet table, so the event is news to the screen
        // when it arrives.
        e.seq = 2;
        e.k = "result";
        e.at = Now;
        e.contested = contested;
        e.pots = std::move(pots);
        return e;
    }
    // Applies a quiet state, then one carrying the result, as two polls would.
    void Play(const EventDto& e, StateDto s) {
        // Plays reuse the sequence numbers 1 and 2, so the table is emptied first. That lets one
        // test play several results in a row without a cheer left over from the previous one.
        screen->ClearTable();
        screen->Apply(s);
        // The first Apply gave the screen a baseline without events; now the number moves up to
        // the event's, as in a later poll.
        s.seq = e.seq;
        s.events = {e};
        // Taken just before the result is applied, so the delays are measured from that moment.
        start = Kit::Time::UnscaledTime();
        screen->Apply(s);
    }
    // The marker tells a missing cheer apart from one with an empty title.
    std::string Title() const { return ui.Exists("pk-cheer-title") ? Text("pk-cheer-title") : "<none>"; }

    PokerScreen* screen = nullptr;
    double start = 0;
};

// With a big blind of 10, 30 big blinds are 300 chips, so 300 is big and 299 is not. A contested
// all-in lifts 299 to big, and a split stays ordinary even at 5000. Settings below 2 count as 2, a
// threshold of 20 chips: 20 is big at setting 1, and 19 is not at setting 0.
TEST_F(PokerCelebrationTest, TheResultDecidesTheTitleAndWhetherTheWinIsBig) {
    struct Case {
        const char* what;
        std::vector<PotDto> pots;
        bool contested;
        bool allIn;
        int bigWinBB;
        std::string title;
        float plaqueWidth;
    };
    const std::vector<Case> cases = {
        {"30 big blinds", {Pot(300, {{2, 300}})}, false, false, 30, "BIG WIN!", 820},
        {"one short of 30", {Pot(299, {{2, 299}})}, false, false, 30, "YOU WIN!", 780},
        {"short, contested all in", {Pot(299, {{2, 299}})}, true, true, 30, "BIG WIN!", 820},
        {"short, all in but folded to", {Pot(299, {{2, 299}})}, false, true, 30, "YOU WIN!", 780},
        {"side pots add up", {Pot(200, {{2, 200}}), Pot(100, {{2, 100}})}, false, false, 30, "BIG WIN!", 820},
        {"a split is never big", {Pot(5000, {{2, 2500}, {0, 2500}})}, true, true, 30, "SPLIT POT!", 780},
        {"bigWinBB 1 is 2", {Pot(20, {{2, 20}})}, false, false, 1, "BIG WIN!", 820},
        {"bigWinBB 0 is 2", {Pot(19, {{2, 19}})}, false, false, 0, "YOU WIN!", 780},
        {"another player", {Pot(100, {{0, 100}})}, false, false, 30, "Mia WINS!", 780},
        {"another player's big win", {Pot(400, {{0, 400}})}, false, false, 30, "BIG WIN!  Mia", 820},
    };
    for (const Case& c : cases) {
        ShowDto show = Show();
        show.bigWinBB = c.bigWinBB;
        StateDto s = Table(show);
        // Seat 4 wins nothing in these cases: an all-in by another seat is enough, provided the
        // result is contested.
        if (c.allIn) s.seats[4].allIn = true;
        Play(Result(c.pots, c.contested), s);
        // Stops 0.15 s before the plaque is due. The next 0.3 s carry the clock 0.15 s past it.
        ui.RunFor((c.contested ? 1.4 : 0.6) + 0.2);
        EXPECT_EQ(Title(), "<none>") << c.what;  // not before the cheer's delay + 0.35 s
        ui.RunFor(0.3);
        EXPECT_EQ(Title(), c.title) << c.what;
        if (auto* plaque = ui.Find("pk-cheer-plaque")) {
            EXPECT_FLOAT_EQ(plaque->Layout().width, c.plaqueWidth) << c.what;
        }
    }
}

TEST_F(PokerCelebrationTest, TheHeroTakeCountsUpAndTheShownHandWithItsCardsComesIn) {
    StateDto s = Table(Show());
    // The hero's total spans both pots, 1200 + 300 = 1500. The second pot also names Mia with a
    // share of 0, which must not turn the win into a split.
    EventDto e = Result({Pot(1200, {{2, 1200}}), Pot(300, {{2, 300}, {0, 0}})}, true);
    e.shown = {Shown(2, "Straight", {"9h", "8h", "7h", "6h", "5d"}),
               Shown(0, "One pair", {"Qs", "Qd", "Ah", "Kh", "9h"}),
               Shown(2, "Flush", {"Ah", "Kh", "9h", "7h", "2h"})};
    Play(e, s);
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("pk-cheer"); }));
    EXPECT_NEAR(Kit::Time::UnscaledTime() - start, 1.4 + 0.35, 0.02);
    EXPECT_EQ(Text("pk-cheer-amount"), "+0");   // the frame it is built in
    EXPECT_EQ(Text("pk-cheer-hand"), "FLUSH");  // the last entry of the hero's seat
    EXPECT_FLOAT_EQ(ui.Find("pk-cheer-plaque")->Layout().height, 330);
    // Five cards numbered from 0, so card 4 is there and card 5 is not.
    ASSERT_TRUE(ui.Exists("pk-cheer-card-4"));
    EXPECT_FALSE(ui.Exists("pk-cheer-card-5"));
    ui.RunFor(0.6);
    const std::string midway = Text("pk-cheer-amount");
    EXPECT_NE(midway, "+0");
    EXPECT_NE(midway, "+1,500");
    // Together with the 0.6 s above this makes 1.35 s, just past the 1.3 s the count takes.
    ui.RunFor(0.75);
    EXPECT_EQ(Text("pk-cheer-amount"), "+1,500");
    EXPECT_FLOAT_EQ(ui.Find("pk-cheer-card-4")->Resolved().opacity, 1);
    EXPECT_GT(ui.Find("pk-cheer-hand")->Resolved().opacity, 0.99f);
}

TEST_F(PokerCelebrationTest, TheCountUpIsExactAtTheEndAndRoundsHalvesToEven) {
    EXPECT_EQ(PokerScreen::CountUp(1500, 0), 0);
    // At 0.65 s the ease gives 0.875: 3.5, 10.5 and 17.5 go to the even neighbour.
    EXPECT_EQ(PokerScreen::CountUp(4, 0.65f), 4);
    // 12 * 0.875 = 10.5 is the telling case: rounding halves up would give 11, whereas 3.5 and
    // 17.5 go to 4 and 18 under either rule.
    EXPECT_EQ(PokerScreen::CountUp(12, 0.65f), 10);
    EXPECT_EQ(PokerScreen::CountUp(20, 0.65f), 18);
    // A double cannot hold this amount; from 1.3 s it is shown as it is.
    EXPECT_EQ(PokerScreen::CountUp(INT64_MAX, 1.3f), INT64_MAX);
    // This is 2^53 + 1, the smallest positive whole number a double cannot hold; a detour through
    // one would show it one lower.
    EXPECT_EQ(PokerScreen::CountUp(9007199254740993, 2), 9007199254740993);
}

// The setting is held between 1.5 and 10 s first and the 1.2 s for a big win is added afterwards,
// so 60 s becomes 10 + 1.2 = 11.2. The second half follows one cheer to its end: the plaque comes
// at 0.95 s and lives 1.5 s, so it is still there at about 2.3 s and gone at about 2.6 s.
TEST_F(PokerCelebrationTest, LifeIsClampedAndLongerForABigWin) {
    struct Case {
        float seconds;
        bool big;
        float life;
    } const cases[] = {
        {0.5f, false, 1.5f}, {0.5f, true, 2.7f}, {60, false, 10}, {60, true, 11.2f}, {3.5f, false, 3.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PokerScreen::CelebrationLife(c.seconds, c.big), c.life) << c.seconds << " " << c.big;

    ShowDto show = Show();
    show.celebrateSeconds = 0.5f;
    StateDto s = Table(show);
    s.result.emplace();
    s.result->id = 5;
    s.result->pots = {Pot(100, {{2, 100}})};
    Play(Result({Pot(100, {{2, 100}})}, false), s);
    ui.RunFor(0.6 + 0.35 + 0.05);
    ASSERT_TRUE(ui.Exists("pk-cheer"));
    // The winner line waits while the celebration is on.
    s.seq = 3;
    // Without its event, the new state cannot set off the celebration again.
    s.events.clear();
    screen->Apply(s);
    ui.Step();
    EXPECT_FALSE(PokerScreen::Shown(screen->BannerElement()));
    ui.RunFor(1.3);
    EXPECT_TRUE(ui.Exists("pk-cheer"));
    ui.RunFor(0.3);
    EXPECT_FALSE(ui.Exists("pk-cheer"));
    // The same state once more: with the cheer gone, nothing holds the winner line back.
    screen->Apply(s);
    ui.Step();
    EXPECT_TRUE(PokerScreen::Shown(screen->BannerElement()));
    EXPECT_EQ(screen->BannerText()->Text(), "You win 100");
}

// Against a big blind of 10 and the default threshold, 3000 is big and 100 is not. A big win
// throws 44 + 70 coins and 70 pieces of confetti, an ordinary one 26 + 36 coins and no confetti.
// That is why switching off coins leaves an ordinary win with none, though the empty container
// still exists.
TEST_F(PokerCelebrationTest, PiecesAreManyForABigWinAndFollowTheSwitches) {
    struct Case {
        const char* what;
        int64_t amount;
        bool coins, confetti;
        int pieces;
    } const cases[] = {
        {"big", 3000, true, true, 44 + 70 + 70},        {"not big", 100, true, true, 26 + 36},
        {"big without coins", 3000, false, true, 70},   {"big without confetti", 3000, true, false, 44 + 70},
        {"not big without coins", 100, false, true, 0},
    };
    for (const Case& c : cases) {
        ShowDto show = Show();
        show.coins = c.coins;
        show.confetti = c.confetti;
        Play(Result({Pot(c.amount, {{2, c.amount}})}, false), Table(show));
        ui.RunFor(0.6 + 0.35 + 0.02);
        auto* pieces = ui.Find("pk-cheer-pieces");
        ASSERT_NE(pieces, nullptr) << c.what;
        EXPECT_EQ(pieces->ChildCount(), c.pieces) << c.what;
    }
}

TEST_F(PokerCelebrationTest, RaysFollowTheirSwitch) {
    ShowDto show = Show();
    show.rays = false;
    Play(Result({Pot(100, {{2, 100}})}, false), Table(show));
    ui.RunFor(1.2);
    // Checked first, so that missing rays cannot be explained by a cheer that has not begun.
    ASSERT_TRUE(ui.Exists("pk-cheer"));
    EXPECT_FALSE(ui.IsShown("pk-cheer-rays"));
}

// When the others fold, the hero hears just the coins, 0.6 + 0.5 = 1.1 s after the result. A last
// start earlier than this play means that the fanfare was not played for it.
TEST_F(PokerCelebrationTest, FoldedToWithoutFoldCelebrationsOnlySoundsForTheHero) {
    ShowDto show = Show();
    show.celebrateFolds = false;
    Play(Result({Pot(3000, {{2, 3000}})}, false), Table(show));
    ui.RunFor(2.5);
    EXPECT_FALSE(ui.Exists("pk-cheer"));
    EXPECT_NEAR(screen->Audio()->LastStart(PokerSound::Coins) - start, 0.6 + 0.5, 0.04);
    EXPECT_LT(screen->Audio()->LastStart(PokerSound::Fanfare), start);
    EXPECT_LT(screen->Audio()->LastStart(PokerSound::FanfareBig), start);

    // A showdown is still celebrated.
    Play(Result({Pot(3000, {{2, 3000}})}, true), Table(show));
    ui.RunFor(2.0);
    EXPECT_TRUE(ui.Exists("pk-cheer"));

    // Another player's fold win brings nothing at all.
    Play(Result({Pot(3000, {{0, 3000}})}, false), Table(show));
    const double coins = screen->Audio()->LastStart(PokerSound::Coins);
    // Longer than the 1.1 s after which the hero's coins would sound, so an unchanged start time
    // shows that they stayed silent.
    ui.RunFor(2.0);
    EXPECT_FALSE(ui.Exists("pk-cheer"));
    EXPECT_EQ(screen->Audio()->LastStart(PokerSound::Coins), coins);
}

TEST_F(PokerCelebrationTest, WithCelebrationsOffTheFanfareSparkleAndClapStillPlay) {
    ShowDto show = Show();
    show.celebrate = false;
    Play(Result({Pot(3000, {{2, 3000}})}, true), Table(show));
    ui.RunFor(3.0);
    EXPECT_FALSE(ui.Exists("pk-cheer"));
    EXPECT_NEAR(screen->Audio()->LastStart(PokerSound::FanfareBig) - start, 1.4 + 0.35, 0.04);
    EXPECT_NEAR(screen->Audio()->LastStart(PokerSound::Coins) - start, 1.4 + 0.35, 0.04);
    // An end already in the past, so the screen does not count a celebration as running.
    EXPECT_LT(screen->CheerUntil(), Kit::Time::UnscaledTime());
}

TEST_F(PokerCelebrationTest, TheRoomApplaudsTheMainWinnerEvenWhenOnlyTheHerosWinsAreCelebrated) {
    struct Applause {
        // A value no slot has, so it still stands if the callback is never called.
        int winner = -9;
        float delay = 0;
        std::vector<int> winners;
    } got;
    screen->Applaud = [&](int winner, float delay, const std::vector<int>& winners) {
        got = {winner, delay, winners};
        return true;
    };
    ShowDto show = Show();
    show.playersClap = true;
    show.celebrateWho = "me";
    // Mia takes 600 + 100 = 700 against Ava's 100 and is the main winner. The room is told at
    // once, with the delay as an argument, so the values can be checked before any time passes.
    Play(Result({Pot(600, {{0, 600}}), Pot(200, {{0, 100}, {5, 100}})}, true), Table(show));
    const int slotMia = screen->ViewOf(0)->Slot, slotAva = screen->ViewOf(5)->Slot;
    EXPECT_EQ(got.winner, slotMia);
    EXPECT_FLOAT_EQ(got.delay, 1.4f + 0.7f);
    // One entry for each share of each pot, repeats included: Mia for the first pot, then Mia and
    // Ava for the second. These are slots on the screen, not seat numbers, hence the lookup
    // through the views.
    EXPECT_EQ(got.winners, (std::vector<int>{slotMia, slotMia, slotAva}));
    ui.RunFor(3.0);
    EXPECT_FALSE(ui.Exists("pk-cheer"));  // "me": another player's win is not celebrated

    // Without the switch the room stays quiet.
    got = {};
    show.playersClap = false;
    Play(Result({Pot(600, {{0, 600}})}, true), Table(show));
    EXPECT_EQ(got.winner, -9);
}

// No frame runs between the call and the checks, so the cheer and its animations must go at once.
// An animation left in the list would keep working on elements that are no longer there.
TEST_F(PokerCelebrationTest, ClearingTheTableTakesARunningCelebrationAway) {
    Play(Result({Pot(3000, {{2, 3000}})}, false), Table(Show()));
    ui.RunFor(1.2);
    ASSERT_TRUE(ui.Exists("pk-cheer"));
    screen->ClearTable();
    EXPECT_FALSE(ui.Exists("pk-cheer"));
    EXPECT_TRUE(screen->Anims().empty());
}

TEST_F(PokerCelebrationTest, TheRayPictureIsMadeOnceFromItsFormula) {
    const auto rays = screen->Rays();
    ASSERT_NE(rays, nullptr);
    // The same object on a second request: the picture is painted once and kept.
    EXPECT_EQ(rays, screen->Rays());
    EXPECT_EQ(rays->Name(), "poker_rays");
    EXPECT_EQ(rays->Width(), 256);
    EXPECT_EQ(rays->Height(), 256);
    EXPECT_EQ(rays->Wrap(), Kit::Gfx::WrapMode::Clamp);
    // The middle: green 244.78, blue 189.56, alpha 94.6, each cut to the whole number below.
    const auto mid = rays->GetPixel(128, 128);
    EXPECT_EQ(mid[0], 255);
    // Rounding to nearest would give 245, 190 and 95, so these three values pin down the cut to
    // the lower whole number.
    EXPECT_EQ(mid[1], 244);
    EXPECT_EQ(mid[2], 189);
    EXPECT_EQ(mid[3], 94);
    const auto corner = rays->GetPixel(0, 0);
    // The corner is fully transparent but still carries a colour.
    EXPECT_EQ(corner[1], 205);
    EXPECT_EQ(corner[2], 110);
    EXPECT_EQ(corner[3], 0);
}

}  // namespace
}  // namespace PokerTest

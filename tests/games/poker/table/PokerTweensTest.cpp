// The tween list and the toast on a bound screen: instant tweens, tweens that start later, tweens
// added during a walk, failing steps, the sheet's pop-in and the toast's timing.
#include <stdexcept>

#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

// Each test gets a freshly bound poker scene, so tweens and toasts from one test cannot reach
// another.
class PokerTweensTest : public PokerFixture {
protected:
    void SetUp() override {
        PokerFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `screen`
        // without checking it.
        ASSERT_TRUE(ui.BindScene("Poker"));
        screen = Screen();
        ASSERT_NE(screen, nullptr);
    }
    PokerScreen* screen = nullptr;
};

TEST_F(PokerTweensTest, AZeroLengthTweenStepsOnceAtTheEnd) {
    std::vector<float> steps;
    screen->Animate(0, 0, [&](float k) { steps.push_back(k); });
    // The length is stored as a tiny positive number rather than zero, so progress can be computed
    // by dividing by it. One frame is longer than that, hence a single step at k = 1.
    EXPECT_DOUBLE_EQ(screen->Anims().back().Duration, 0.0001);
    ui.Step();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 1.0f);
    ui.Step();
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(PokerTweensTest, ALaterTweenWaitsButItsOwnerIsAlreadyMoving) {
    Kit::UI::Element owner;
    int steps = 0;
    screen->Animate(
        0.5f, 0.2f, [&](float) { ++steps; }, nullptr, &owner);
    // An owner counts as moving from the moment the tween is queued, delay included. The delay is
    // 0.5 and the length 0.2, so at 0.4 nothing has stepped and at 0.8 the tween is over.
    EXPECT_TRUE(screen->Moving(&owner));
    ui.RunFor(0.4);
    EXPECT_EQ(steps, 0);
    ui.RunFor(0.4);
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(screen->Moving(&owner));
}

TEST_F(PokerTweensTest, ATweenAddedByAnEndRunsInTheSameWalkAndFailuresEndTheirTween) {
    std::vector<std::string> order;
    // A tween may come without a step function; its end still runs. That end appends to the list
    // while the list is being walked, so the walk must cope with growth and possible reallocation.
    screen->Animate(0, 0, nullptr, [&] {
        order.push_back("first done");
        screen->Animate(0, 0, [&](float) { order.push_back("second step"); });
    });
    bool doneAfterThrow = false;
    // The length of 10 seconds rules out a normal finish within one frame: the end runs because
    // the step threw, and the exception does not escape `ui.Step()`.
    screen->Animate(
        0, 10, [](float) { throw std::runtime_error("bad step"); }, [&] { doneAfterThrow = true; });
    ui.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first done", "second step"}));
    EXPECT_TRUE(doneAfterThrow);
    // The tween made during the walk had its k = 0 step there; it ends on the next frame.
    EXPECT_EQ(screen->Anims().size(), 1u);
    ui.Step();
    EXPECT_TRUE(screen->Anims().empty());
}

TEST_F(PokerTweensTest, EasingsStartAtZeroAndEndAtOne) {
    // An easing that missed 0 or 1 would make an effect jump as it starts or settles.
    for (auto ease : {&PokerScreen::EaseOut, &PokerScreen::EaseInOut, &PokerScreen::Back}) {
        EXPECT_NEAR(ease(0), 0, 1e-6);
        EXPECT_NEAR(ease(1), 1, 1e-6);
    }
    EXPECT_GT(PokerScreen::Back(0.8f), 1.0f);  // the overshoot
    EXPECT_NEAR(PokerScreen::EaseInOut(0.5f), 0.5f, 1e-6);
}

TEST_F(PokerTweensTest, TheToastKeepsANewerTextItsFullTime) {
    screen->Toast("A");
    ui.RunFor(1.0);
    screen->Toast("B");
    // Now 3.0 seconds after "A" and 2.0 after "B": the timer of "A" has run out, but it finds
    // another text and leaves it alone.
    ui.RunFor(2.0);
    EXPECT_TRUE(ui.IsShown("pk-toast"));
    EXPECT_EQ(Text("pk-toast"), "B");
    ui.RunFor(1.0);
    EXPECT_FALSE(ui.IsShown("pk-toast"));

    // The timers compare texts, so an equal text looks like their own. At 2.9 seconds the repeat
    // is only 1.9 old, yet it is gone.
    screen->Toast("A");
    ui.RunFor(1.0);
    screen->Toast("A");
    ui.RunFor(1.9);
    EXPECT_FALSE(ui.IsShown("pk-toast"));  // the first one's timer hides the repeat too
    screen->Toast("");
    EXPECT_FALSE(ui.IsShown("pk-toast"));
}

TEST_F(PokerTweensTest, ClearingTheTableStopsEveryEffectWithoutItsEnd) {
    screen->BuildSeats(6);
    screen->FloatText({800, 90}, "+500", PokerScreen::Gold);
    screen->ShowEmoji(3, 40);
    bool ended = false;
    screen->SlideCard(
        Games::Poker::PokerLayout::DeckAt, {700, 600}, 0, -12, -6, 0, [&] { ended = true; }, 1);
    ui.RunFor(0.1);
    const int fxBefore = screen->FxLayer()->ChildCount();
    EXPECT_GE(fxBefore, 4);  // banner, countdown, text, emoji
    screen->ClearTable();
    EXPECT_TRUE(screen->Anims().empty());
    // The banner and the countdown belong to the layer itself and survive; the text and the emoji
    // were added by effects and are removed with them.
    EXPECT_EQ(screen->FxLayer()->ChildCount(), 2);
    // Time goes on after the clear to show that the slide's end was dropped, not just delayed.
    ui.RunFor(0.5);
    EXPECT_FALSE(ended);
}

TEST_F(PokerTweensTest, SeatsTurnSoThePlayerSitsInSlotZero) {
    screen->BuildSeats(6);
    EXPECT_EQ(screen->ViewOf(4)->Slot, 4);
    // Slots count round from the hero's seat, modulo the table size: seat 5 gets 5 - 4 = 1, seat 0
    // gets 0 - 4 + 6 = 2 and seat 3 gets 5.
    screen->SetHeroSeat(4);
    EXPECT_EQ(screen->ViewOf(4)->Slot, 0);
    EXPECT_EQ(screen->ViewOf(5)->Slot, 1);
    EXPECT_EQ(screen->ViewOf(0)->Slot, 2);
    EXPECT_EQ(screen->ViewOf(3)->Slot, 5);
    EXPECT_EQ(screen->ViewOf(-1), nullptr);
    const auto& views = screen->Views();
    EXPECT_NEAR(views[0].Angle, 25.83f, 0.01f);
    // Avatars follow only half of the seat's scaling: at a scale of 1.2 a base of 96 would become
    // 96 * 1.1 = 105.6.
    EXPECT_NEAR(views[0].Avatar, 96 * ((views[0].Scale - 1) * 0.5f + 1), 1e-4);
    EXPECT_NEAR(views[1].Avatar, 92 * ((views[1].Scale - 1) * 0.5f + 1), 1e-4);
    for (const auto& v : views) {
        EXPECT_GE(v.Head.y, 64);
        EXPECT_LE(v.Head.y, 771);
        // Half the plate's width plus a margin of 6: at least 106 for the hero and 98 for the
        // others, which keeps a plate centred there off the left edge.
        EXPECT_GE(v.PlateAt.x, (v.Hero() ? 200 : 184) / 2.0f + 6);
    }
    screen->BuildSeats(9);
    // Building again replaces the seats; appending would give 15.
    EXPECT_EQ(screen->Views().size(), 9u);
}

}  // namespace
}  // namespace PokerTest

/*
 * Runs scheduled callbacks and style transitions on a hand-driven clock, so that due times are
 * exact and no test waits. Clock replaces the scheduler's global time source, and Run alternates
 * between moving time and updating the scheduler. Items are scheduled through an element and run
 * only while it is on a panel. The last test leaves Clock out and lets the frame driver supply
 * both the time and the updates.
 */
#include <gtest/gtest.h>

#include "kit/ui/Panel.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/StyleSheet.h"

namespace {

using namespace Kit::UI;

// The scheduler keeps a lambda holding this object's address, so a Clock has to stay in place and
// outlive the updates made with it.
struct Clock {
    double now = 0;
    Clock() {
        Scheduler::SetClock([this] { return now; });
    }
    // Steps the clock frame by frame, running the scheduler each frame.
    void Run(double ms, double step = 10) {
        // Time moves before the update, so the first update after a start at 0 sees 10. The small
        // slack stops rounding in the sum from adding an extra step. A span that isn't a multiple
        // of the step overshoots: Run(25) ends at 30.
        for (double end = now + ms; now < end - 1e-9;) {
            now += step;
            Scheduler::Update();
        }
    }
};

TEST(SchedulerTest, OnceAfterADelayEveryPeriodAndUntil) {
    Clock clock;
    Panel panel;
    Element* e = panel.Root().AddNew<Element>();
    std::vector<double> once, every, after, until;
    e->Schedule([&] { once.push_back(clock.now); }).StartingIn(100);
    e->Schedule([&] { every.push_back(clock.now); }).Every(100);
    e->Schedule([&] { after.push_back(clock.now); }).StartingIn(100).Every(100);
    int n = 0;
    e->Schedule([&] {
         until.push_back(clock.now);
         ++n;
     })
        .Every(10)
        .Until([&] { return n >= 3; });
    // This makes 35 updates, at 10, 20 and so on up to 350. The next periodic run would be at 410,
    // so four are recorded.
    clock.Run(350);
    EXPECT_EQ(once, (std::vector<double>{100}));
    EXPECT_EQ(every, (std::vector<double>{10, 110, 210, 310}));  // starts at the first update
    EXPECT_EQ(after, (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(until.size(), 3u);
}

TEST(SchedulerTest, PauseResumeAndOnlyWhileOnAPanel) {
    Clock clock;
    Panel panel;
    auto owned = std::make_unique<Element>();
    Element* e = owned.get();
    int runs = 0;
    // Scheduling works before the element joins a panel; the item just waits.
    ScheduledItem item = e->Schedule([&] { ++runs; }).Every(50);
    clock.Run(200);
    EXPECT_EQ(runs, 0);  // not on a panel yet
    panel.Root().Add(std::move(owned));
    clock.Run(100);
    EXPECT_EQ(runs, 2);
    item.Pause();
    clock.Run(200);
    EXPECT_EQ(runs, 2);
    item.Resume();  // counts from now; the first run is due at once
    clock.Run(10);
    EXPECT_EQ(runs, 3);
    // Keeps the removed element alive in owned, so this checks an item whose element exists but is
    // off the panel.
    owned = e->RemoveFromHierarchy();
    clock.Run(200);
    EXPECT_EQ(runs, 3);
    owned.reset();  // the element is gone: its items go too
    clock.Run(10);
    EXPECT_EQ(Scheduler::ItemCount(), 0u);
}

TEST(SchedulerTest, APausedItemGoesWithItsElement) {
    Clock clock;
    Panel panel;
    Element* e = panel.Root().AddNew<Element>();
    ScheduledItem item = e->Schedule([] {}).Every(20);
    clock.Run(40);
    item.Pause();
    // The returned ownership is dropped, which destroys the element, so e must not be used after
    // this. The item handle is still usable and reports that it is no longer active.
    e->RemoveFromHierarchy();
    clock.Run(10);
    EXPECT_EQ(Scheduler::ItemCount(), 0u);
    EXPECT_FALSE(item.IsActive());
}

TEST(SchedulerTest, TransitionsAnimateOpacityAndTransformsFromTheirClass) {
    Clock clock;
    Panel panel;
    panel.Root().AddStyleSheet(StyleSheet::Parse(
        ".toast { opacity: 0; translate: 0 20px; transition: opacity 0.2s linear, translate 0.2s linear; }"
        ".toast--show { opacity: 1; translate: 0 0; }"));
    Element* toast = panel.Root().AddNew<Element>();
    toast->AddClass("toast");
    panel.Update();
    EXPECT_EQ(toast->Resolved().opacity, 0);  // the first style is not animated
    toast->AddClass("toast--show");
    // This update sees the new class and starts the transitions at the current time. At 100 of 200
    // ms, opacity is half way to 1 and the offset has gone from 20 to 10.
    panel.Update();
    clock.now += 100;
    panel.Update();
    EXPECT_NEAR(toast->Resolved().opacity, 0.5f, 1e-4);
    EXPECT_NEAR(toast->Resolved().translate.y.value, 10, 1e-3);
    // Resolved is the value shown now; ResolvedTarget is where the transition will end.
    EXPECT_EQ(toast->ResolvedTarget().opacity, 1);
    // The total is now 250 ms, past the end of the 200 ms, so the value must stop at 1.
    clock.now += 150;
    panel.Update();
    EXPECT_EQ(toast->Resolved().opacity, 1);
    // Reversing mid-way starts from the shown value.
    toast->RemoveClass("toast--show");
    panel.Update();
    clock.now += 100;
    panel.Update();
    EXPECT_NEAR(toast->Resolved().opacity, 0.5f, 1e-4);
}

}  // namespace

#include "kit/testing/Driver.h"

namespace {

// No call to Scheduler::Update here: stepping the frame loop has to run the items. With frames of
// about 16.7 ms, a 40 ms delay falls between the second and third.
TEST(SchedulerTest, RunsWithTheFrameLoopOnTheKitClock) {
    Kit::Testing::Driver frames;  // 1/60 s steps on the manual clock
    Kit::UI::Panel panel;
    Kit::UI::Element* e = panel.Root().AddNew<Kit::UI::Element>();
    e->AddClass("kv-enter");
    e->Schedule([e] { e->RemoveClass("kv-enter"); }).StartingIn(40);
    frames.Step(2);  // 33 ms
    EXPECT_TRUE(e->HasClass("kv-enter"));
    frames.Step(1);  // 50 ms
    EXPECT_FALSE(e->HasClass("kv-enter"));
}

}  // namespace

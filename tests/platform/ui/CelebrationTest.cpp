/*
 * Checks the win overlay by starting it on a host element, moving the test clock forward and
 * reading its state: banner classes, particles, waiting rockets and child elements. Play and
 * Fireworks return a raw pointer to an overlay that the host's tree holds, so a test reads it only
 * while it is still attached. Once it should be gone, the tests search the tree through ui
 * instead. Scheduler counts are taken after Bind, so that the screen's own items are part of the
 * baseline.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Scheduler.h"
#include "platform/ui/Celebration.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using PlatformUiTest::DialogTest;

using CelebrationTest = DialogTest;

// Adds the flag as 0 or 1; the rest of the particle count is sparks.
size_t Confetti(const Celebration& c) {
    size_t n = 0;
    for (const auto& p : c.Particles()) n += p.Confetti;
    return n;
}

// With four arguments Play decides from what was paid and from the net result. Nothing paid gives
// no overlay, even with a net of 50. A positive net is shown itself, so 100 paid with 40 net reads
// +40. A net of zero or less shows the 100 that came back and lasts 3.5 s, although 6.5 s was
// passed in.
TEST_F(CelebrationTest, PlayPicksTheBannerForWhatThePlayerWon) {
    Element* host = Bind();
    struct Case {
        int64_t paid, net;
        bool shown;
        std::string title, amount;
        float duration;
    };
    const Case cases[] = {
        {0, 0, false, "", "", 0},
        {0, 50, false, "", "", 0},
        {100, 40, true, "YOU WIN!", "+40 coins", 6.5f},
        {100, 0, true, "A BET WON!", "100 coins back", 3.5f},
        {100, -20, true, "A BET WON!", "100 coins back", 3.5f},
        {1234567, 1234000, true, "YOU WIN!", "+1,234,000 coins", 6.5f},
    };
    for (const Case& c : cases) {
        Celebration* shown = Celebration::Play(host, c.paid, c.net, 6.5f);
        // Fatal on a mismatch, so an overlay that should be there but is not never gets read
        // through a null pointer below.
        ASSERT_EQ(shown != nullptr, c.shown) << c.paid << " " << c.net;
        if (!shown) continue;
        EXPECT_EQ(shown->Title(), c.title);
        EXPECT_EQ(shown->Amount(), c.amount);
        EXPECT_EQ(shown->Duration(), c.duration);
        EXPECT_EQ(host->HierarchyChildren().back().get(), shown);
    }
    // Only the last one stays: each Play removed the one before at once.
    EXPECT_EQ(ui.FindByType("Celebration").size(), 1u);
    EXPECT_EQ(Celebration::Play(nullptr, 5, 1.0f), nullptr);
    EXPECT_EQ(Celebration::Fireworks(nullptr, 1.0f), nullptr);
}

// Fireworks gives way to a celebration that is still attached and returns null, whereas a second
// Play replaces it.
TEST_F(CelebrationTest, FireworksNeverReplaceARunningCelebration) {
    Element* host = Bind();
    Celebration* win = Celebration::Play(host, 50, 4.0f);
    EXPECT_EQ(Celebration::Fireworks(host, 5.0f), nullptr);
    EXPECT_EQ(ui.FindByType("Celebration").size(), 1u);
    EXPECT_EQ(ui.FindByType("Celebration")[0], win);

    // Detaching the win makes room for Fireworks; the win pointer is not read after this.
    win->RemoveFromHierarchy();
    Celebration* fireworks = Celebration::Fireworks(host, 5.0f);
    ASSERT_NE(fireworks, nullptr);
    // Fireworks has a banner element too, hidden and without text, so Banner() can be
    // dereferenced.
    EXPECT_FALSE(IsShownSelf(*fireworks->Banner()));
    EXPECT_EQ(fireworks->Title(), "");
}

// Three rockets with set values come first. Later ones launch from 0.6 s up to 1.5 s before the
// end: for 5.0 s that means below 3.5 s, while 2.1 s leaves 2.1 - 1.5 = 0.6 s, an empty span, so
// just the three remain.
TEST_F(CelebrationTest, RocketsFollowTheDuration) {
    Element* host = Bind();
    Celebration* short_ = Celebration::Play(host, 5, 2.1f);
    ASSERT_EQ(short_->Rockets().size(), 3u);
    EXPECT_FLOAT_EQ(short_->Rockets()[0].Position.x, 0.2f);
    EXPECT_FLOAT_EQ(short_->Rockets()[1].Position.y, 0.35f);
    EXPECT_FLOAT_EQ(short_->Rockets()[2].Launch, 0.35f);

    Celebration* five = Celebration::Play(host, 5, 5.0f);
    ASSERT_GT(five->Rockets().size(), 3u);
    float last = 0;
    for (size_t i = 3; i < five->Rockets().size(); ++i) {
        const auto& r = five->Rockets()[i];
        EXPECT_GE(r.Launch, 0.6f);
        EXPECT_LT(r.Launch, 3.5f);
        // Launches after the set three are at least 0.35 s apart, less 1e-4 for float rounding.
        // Rocket 3 has no such neighbour before it, so it is compared with zero.
        EXPECT_GE(r.Launch - last, i == 3 ? 0.0f : 0.35f - 1e-4f);
        EXPECT_GE(r.Position.x, 0.1f);
        EXPECT_LE(r.Position.x, 0.9f);
        last = r.Launch;
    }
    // 70 confetti pieces start above the top edge.
    EXPECT_EQ(Confetti(*five), 70u);
    for (const auto& p : five->Particles()) EXPECT_LE(p.Position.y, 0.0f);
}

// The steps add up to about 0.1, 2.05, 3.55, 4.15 and 5.75 s of a 4 s show, each close to a change
// in the timeline.
TEST_F(CelebrationTest, TheTimelineRunsBannerInConfettiBurstsBannerOutGone) {
    Element* host = Bind();
    const size_t itemsBefore = Kit::UI::Scheduler::ItemCount();
    Celebration* c = Celebration::Play(host, 300, 4.0f);
    Kit::Testing::UiDriver& d = ui;
    EXPECT_TRUE(c->Banner()->HasClass("kv-celebrate__banner--in"));
    d.RunFor(0.1);
    EXPECT_FALSE(c->Banner()->HasClass("kv-celebrate__banner--in"));
    // The first rocket (0.05 s) has burst: 35 to 52 sparks, the flash among them.
    size_t sparks = c->Particles().size() - Confetti(*c);
    EXPECT_GE(sparks, 35u);
    EXPECT_LE(sparks, 52u);
    // A rocket leaves the list when it bursts, so those still listed lie ahead of the show's time.
    for (const auto& r : c->Rockets()) EXPECT_GT(r.Launch, c->Time());
    EXPECT_GT(c->Time(), 0.05f);

    // New confetti only until 2 s before the end.
    d.RunFor(1.95);
    // Confetti stops at 4 - 2 = 2 s, just before this point; the check below allows one more piece
    // at the edge.
    const int64_t madeByTwo = c->ConfettiMade();
    EXPECT_GT(madeByTwo, 70);
    d.RunFor(1.5);
    EXPECT_LE(c->ConfettiMade(), madeByTwo + 1);
    EXPECT_FALSE(c->Banner()->HasClass("kv-celebrate__banner--out"));
    d.RunFor(0.6);
    ASSERT_TRUE(ui.Exists("screen"));
    ASSERT_EQ(ui.FindByType("Celebration").size(), 1u);
    EXPECT_TRUE(c->Banner()->HasClass("kv-celebrate__banner--out"));
    // Gone at most 1.5 s after the duration, and its work with it.
    d.RunFor(1.6);
    // 5.75 s is past 4 + 1.5 = 5.5 s. The overlay may no longer exist, so the tree is searched and
    // c is left alone.
    EXPECT_TRUE(ui.FindByType("Celebration").empty());
    EXPECT_EQ(Kit::UI::Scheduler::ItemCount(), itemsBefore);
}

TEST_F(CelebrationTest, AStalledFrameSlowsTheShowInsteadOfJumping) {
    Element* host = Bind();
    Celebration* c = Celebration::Play(host, 10, 4.0f);
    ui.RunFor(0.2);
    const float before = c->Time();
    // One frame of two seconds: the show moves on by at most 0.05 s.
    ui.Frames().Step(1);
    // Moves the clock between two frames, so the second one sees a gap of 2 s. Two frames capped
    // at 0.05 s give 0.1 s, plus 0.02 s of slack; without the cap Time would jump by about 2 s.
    Kit::Time::AdvanceManualClock(2.0);
    ui.Frames().Step(1);
    EXPECT_LE(c->Time() - before, 0.05f * 2 + 0.02f);
    EXPECT_FALSE(c->Banner()->HasClass("kv-celebrate__banner--out"));
}

TEST_F(CelebrationTest, AnUnsizedOverlayPlacesItsFirstConfettiOnA1600By900Stage) {
    // An element outside a panel gets no layout, so the overlay has no size of its own to spread
    // confetti over.
    Element loose;
    Celebration* c = Celebration::Play(&loose, 10, 4.0f);
    ASSERT_NE(c, nullptr);
    float right = 0, top = 0;
    for (const auto& p : c->Particles()) {
        EXPECT_GE(p.Position.x, 0.0f);
        EXPECT_LT(p.Position.x, 1600.0f);
        // The highest start is 0.6 * 900 = 540 above the top edge, and the fall speed below is
        // 0.12 * 900 = 108 a second.
        EXPECT_GE(p.Position.y, -540.0f);
        right = std::max(right, p.Position.x);
        top = std::min(top, p.Position.y);
        EXPECT_FLOAT_EQ(p.Velocity.y, 0.12f * 900);
    }
    EXPECT_GT(right, 900.0f);  // 70 pieces spread over the whole width
    EXPECT_LT(top, -200.0f);
}

// Particles that end lend their elements to the ones that follow: the show makes no element after
// its start, and the shown ones stand in the order they were made, behind the banner.
TEST_F(CelebrationTest, EndedParticlesLendTheirElementsToNewOnesInTheOrderTheyWereMade) {
    Element* host = Bind();
    Celebration* c = Celebration::Play(host, 300, 4.0f);
    // Counts the banner and the particle elements, the hidden ones included.
    const size_t elements = c->HierarchyChildren().size();
    // Eight steps of 0.4 s end at about 3.2 s, inside the 4 s show, so c stays valid.
    for (int step = 0; step < 8; ++step) {
        ui.RunFor(0.4);
        SCOPED_TRACE(c->Time());
        ASSERT_EQ(c->HierarchyChildren().size(), elements);
        // Idle elements have display None and are skipped. The others are listed in tree order and
        // must match Particles one for one, so a reused element has to move behind the older ones.
        std::vector<const Element*> shown, particles;
        for (const auto& child : c->HierarchyChildren())
            if (child.get() != c->Banner() && child->InlineStyle().display != Kit::UI::Display::None)
                shown.push_back(child.get());
        for (const auto& p : c->Particles()) particles.push_back(p.Element);
        EXPECT_EQ(shown, particles);
        EXPECT_EQ(c->HierarchyChildren().back().get(), c->Banner());
    }
}

TEST_F(CelebrationTest, ButtonsUnderTheOverlayStayUsable) {
    Element* host = Bind();
    // Added before Play, so the overlay lies over the button and the click has to pass through it.
    auto* button = Kit::UI::Query::ByName(*host, "body")->AddNew<PlatformButton>("PLAY AGAIN");
    button->SetName("play-again");
    int clicks = 0;
    button->OnClicked([&] { ++clicks; });
    Celebration::Play(host, 200, 6.5f);
    // The rocket of 0.05 s has burst by now, so there are sparks to check.
    ui.RunFor(0.3);
    for (Element* e : Kit::UI::Query::ByClass(*host, "kv-celebrate__spark"))
        EXPECT_EQ(e->Picking(), Kit::UI::PickingMode::Ignore);
    EXPECT_TRUE(ui.Click("play-again"));
    EXPECT_EQ(clicks, 1);
    // The banner sits in front of every particle.
    Celebration* c = static_cast<Celebration*>(ui.FindByType("Celebration")[0]);
    EXPECT_EQ(c->HierarchyChildren().back().get(), c->Banner());
}

TEST_F(CelebrationTest, LeavingTheScreenTakesTheCelebrationAndItsWork) {
    Element* host = Bind();
    const size_t itemsBefore = Kit::UI::Scheduler::ItemCount();
    Celebration::Play(host, 200, 6.5f);
    ui.RunFor(0.3);
    screen->Owner().Destroy();
    ui.RunFor(0.2);
    EXPECT_TRUE(ui.FindByType("Celebration").empty());
    // At most, not equal: the baseline includes items of the screen, which may go with it.
    EXPECT_LE(Kit::UI::Scheduler::ItemCount(), itemsBefore);
}

TEST_F(CelebrationTest, TheBannerIsWholeOnEveryDeviceInBothLanguages) {
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            Bind();
            // Host() reads the screen that Bind has just made. A net of 1,200 brings up the YOU
            // WIN! banner.
            Celebration::Play(Host(), 2500, 1200, 6.5f);
        },
        [&](const TestSupport::ScreenCase& c) {
            // Sparks and confetti fly in from outside the screen on purpose; the banner may not.
            std::vector<std::string> problems;
            for (const std::string& p : Kit::Testing::LayoutCheck(ui))
                if (p.find("in #celebration is outside the screen") == std::string::npos)
                    problems.push_back(p);
            EXPECT_THAT(problems, testing::IsEmpty());
            Keep("celebration_" + c.profile + "_" + c.languageCode + ".png");
        },
        1.0);
}

}  // namespace

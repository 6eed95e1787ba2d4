// A still screen draws nothing new; anything that changes what it shows draws the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/net/Http.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "kit/ui/UiRenderer.h"
#include "tests/support/FakeGameServer.h"

namespace {

using Kit::Redraw;
using namespace Kit::UI;

constexpr const char* kScreen = R"(
<Layout>
  <Element name="screen" style="flex-grow: 1; padding: 20px">
    <Button name="press" text="Press" style="height: 40px"/>
    <Label name="status" text="Ready"/>
    <TextField name="field" style="height: 40px"/>
    <Element name="toast" class="toast" style="height: 30px"/>
  </Element>
</Layout>)";

constexpr const char* kSheet =
    ".toast { opacity: 0; transition: opacity 0.2s linear; }"
    ".toast--show { opacity: 1; }";

class IdleFramesTest : public testing::Test {
protected:
    void SetUp() override {
        Kit::Scenes::Register("Still", [] {
            auto& object = Kit::SceneObject::Create("UI");
            auto& doc = object.AddComponent<UiDocument>(LayoutDocument::Parse(kScreen, "Still.layout"));
            doc.RootElement()->AddStyleSheet(StyleSheet::Parse(kSheet));
        });
        ui.SetScreenSize(640, 360);
        ASSERT_TRUE(ui.BindScene("Still"));
        Settle();
    }

    // Runs frames until one draws nothing (a change may take a frame or two to style and lay out).
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            ui.Step();
            if (!Redraw::FrameDraws()) return;
        }
        ADD_FAILURE() << "the screen never came to rest";
    }

    // Whether the frames `run` steps draw, one answer per frame.
    std::vector<bool> FramesDrawn(int frames, const std::function<void()>& each = {}) {
        std::vector<bool> drawn;
        for (int i = 0; i < frames; ++i) {
            if (each) each();
            ui.Step();
            drawn.push_back(Redraw::FrameDraws());
        }
        return drawn;
    }

    // Whether the one frame that `act` runs (or the next, when it runs none) draws.
    bool Draws(const std::function<void()>& act) {
        const int64_t frame = ui.Frames().Frames();
        act();
        if (ui.Frames().Frames() == frame) ui.Step();
        return Redraw::FrameDraws();
    }

    template <typename T = Element>
    T& Named(std::string_view name) {
        T* e = ui.Find<T>(name);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }

    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui{frames};
};

TEST_F(IdleFramesTest, AFrameDrawsAfterAChangeAndNotAfterNothing) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool draws;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"a click", [&] { ui.Click("press"); }, true},
        {"a text set by code", [&] { Named<Label>("status").SetText("Done"); }, true},
        {"the same text again", [&] { Named<Label>("status").SetText("Done"); }, false},
        {"a class that styles nothing", [&] { Named("status").AddClass("unused"); }, false},
        {"a class that shows something", [&] { Named("screen").Style().paddingLeft = Length::Px(30); }, true},
        {"a pointer moving over the screen",
         [&] {
             ui.PointerMove({5, 5}, 0, PointerType::Mouse);
         },
         true},
        {"a new screen size", [&] { ui.SetScreenSize(800, 450); }, true},
        {"a frame asked for", [] { Redraw::Request(); }, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draws(c.act), c.draws) << c.what;
        Settle();
    }
}

TEST_F(IdleFramesTest, ATransitionDrawsEachStepAndStopsWhenItEnds) {
    Named("toast").AddClass("toast--show");
    const std::vector<bool> drawn = FramesDrawn(24);                      // 0.4 s at 60 frames a second
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(drawn[i]) << "frame " << i;  // 0.2 s of opacity steps
    for (int i = 14; i < 24; ++i) EXPECT_FALSE(drawn[i]) << "frame " << i;
    EXPECT_EQ(Named("toast").Resolved().opacity, 1);
}

TEST_F(IdleFramesTest, AScheduledChangeIsDueAtItsTimeAndDrawsWhenItRuns) {
    Label& status = Named<Label>("status");
    status.Schedule([&] { status.SetText("Later"); }).StartingIn(500);
    EXPECT_NEAR(Redraw::SecondsUntilDue(), 0.5, 1e-6);
    const std::vector<bool> drawn = FramesDrawn(40);
    int first = -1, count = 0;
    for (int i = 0; i < 40; ++i)
        if (drawn[i]) count += 1, first = first < 0 ? i : first;
    EXPECT_EQ(count, 1);
    EXPECT_GE(first, 29);  // the frame at 0.5 s (sums of steps may land a hair short of it)
    EXPECT_LE(first, 30);
    EXPECT_EQ(status.Text(), "Later");
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

TEST_F(IdleFramesTest, AFocusedFieldDrawsOnlyWhenItsCaretBlinks) {
    ASSERT_TRUE(ui.Type("field", "ab"));
    Settle();
    EXPECT_GT(Redraw::SecondsUntilDue(), 0);
    EXPECT_LE(Redraw::SecondsUntilDue(), 0.53);
    const std::vector<bool> drawn = FramesDrawn(66);  // 1.1 s: the caret hides, then shows
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 2);
    Named("field").Blur();  // no caret, nothing due
    Settle();
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

TEST_F(IdleFramesTest, AFinishedRequestDrawsTheFrameThatDeliversIt) {
    TestSupport::FakeGameServer server;
    server.On("GET", "/picture", TestSupport::Reply{.status = 200, .body = "pixels"});
    std::optional<Kit::Net::Response> answer;
    Kit::Net::Http::Send({.url = server.BaseUrl() + "/picture"},
                         [&](Kit::Net::Response r) { answer = std::move(r); });
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0);  // frames keep coming while it is out
    bool drewBefore = false;
    for (int i = 0; i < 500 && !answer; ++i) {
        Kit::Net::Http::WaitForActivity(20);
        ui.Step();
        if (!answer) drewBefore |= Redraw::FrameDraws();
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(Redraw::FrameDraws());
    EXPECT_FALSE(drewBefore);
    ui.Step();
    EXPECT_FALSE(Redraw::FrameDraws());
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

TEST_F(IdleFramesTest, AShownCameraDrawsEveryFrameAndItsGoingDrawsOnce) {
    auto& object = Kit::SceneObject::Create("camera");
    object.AddComponent<Kit::Gfx::Camera>();
    const std::vector<bool> moving = FramesDrawn(5);
    EXPECT_EQ(std::count(moving.begin(), moving.end(), true), 5);
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0);
    object.Destroy();
    const std::vector<bool> after = FramesDrawn(4);
    EXPECT_EQ(after, (std::vector<bool>{true, true, false, false}));  // gone at the end of the first
}

TEST_F(IdleFramesTest, AClosedScreenDrawsOnceToTakeItAway) {
    Kit::SceneObject* object = Kit::SceneObject::Find("UI");
    ASSERT_NE(object, nullptr);
    object->Destroy();
    EXPECT_EQ(FramesDrawn(3), (std::vector<bool>{false, true, false}));
}

TEST_F(IdleFramesTest, AStillScreenKeepsTheLastFramesDrawCounts) {
    const int drawCalls = Kit::UI::UiRenderer::Stats().drawCalls;
    EXPECT_GT(drawCalls, 0);
    ui.Step(3);
    EXPECT_EQ(Kit::UI::UiRenderer::Stats().drawCalls, drawCalls);
}

}  // namespace

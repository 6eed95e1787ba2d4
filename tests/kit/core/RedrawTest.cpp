/*
 * Checks which frames draw, how long a still loop may sleep and how long a frame lasts. Code asks
 * for a drawing through Redraw::Request or by setting the flag that the Changed event passes
 * round, and lowers the number passed by Due to say when it next needs a frame. The stepped tests
 * use a Driver, while the RealTimeLoop ones run the app's loop on real time and record its idle
 * waits. The first frame normally draws unasked, which is why some tests take a step before they
 * look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Redraw.h"
#include "kit/core/Resources.h"
#include "kit/core/Routine.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::App;
using Kit::FrameHooks;
using Kit::FrameStage;
using Kit::Redraw;

class Host : public Kit::Component {};

// Counts the drawing stages a frame runs.
struct StageCounter {
    // The handlers capture this, so a StageCounter must stay where it was built. The counts are
    // declared first and so outlive the subscriptions that write to them.
    int render = 0, renderUi = 0, present = 0;
    Kit::Subscription a = FrameHooks::At(FrameStage::Render).Subscribe([this] { ++render; });
    Kit::Subscription b = FrameHooks::At(FrameStage::RenderUi).Subscribe([this] { ++renderUi; });
    Kit::Subscription c = FrameHooks::At(FrameStage::Present).Subscribe([this] { ++present; });
};

TEST(RedrawTest, OnlyFramesWithNewsRunTheDrawingStages) {
    Kit::Testing::Driver frames;
    StageCounter stages;
    int updates = 0;
    Kit::Subscription update = FrameHooks::At(FrameStage::Update).Subscribe([&] { ++updates; });

    frames.Step();  // the first frame always draws
    EXPECT_EQ(stages.render, 1);
    frames.Step(5);
    EXPECT_EQ(updates, 6);  // still frames keep running their work
    EXPECT_EQ(stages.render, 1);
    EXPECT_EQ(stages.renderUi, 1);
    EXPECT_EQ(stages.present, 1);
    EXPECT_FALSE(Redraw::FrameDraws());

    Redraw::Request();
    frames.Step();
    // FrameDraws still answers for the frame just run once Step has returned.
    EXPECT_TRUE(Redraw::FrameDraws());
    EXPECT_EQ(stages.present, 2);
    frames.Step();
    EXPECT_EQ(stages.present, 2);  // one request, one frame
    EXPECT_EQ(Redraw::DrawnFrames(), 2);
}

TEST(RedrawTest, PicturesOnRequestDrawOnlyTheFramesAskedForWhileEveryFrameRuns) {
    Kit::Testing::Driver frames;
    Redraw::SetPicturesOnRequest(true);
    StageCounter stages;
    int updates = 0, layerAsked = 0;
    Kit::Subscription update = FrameHooks::At(FrameStage::Update).Subscribe([&] { ++updates; });
    Kit::Subscription layer = Redraw::Changed().Subscribe([&](bool& changed) {
        ++layerAsked;
        changed = true;  // a layer with news every frame
    });

    frames.Step(3);
    Redraw::Request();
    frames.Step();
    // Neither the first frame, nor the layer's news, nor a plain Request draws in this mode.
    EXPECT_EQ(stages.render, 0);
    EXPECT_FALSE(Redraw::FrameDraws());
    Redraw::RequestPicture();
    frames.Step();
    EXPECT_TRUE(Redraw::FrameDraws());
    EXPECT_EQ(stages.render, 1);
    EXPECT_EQ(stages.renderUi, 1);
    EXPECT_EQ(stages.present, 1);
    frames.Step(2);
    EXPECT_EQ(stages.present, 1);  // one picture asked, one drawn
    // 3 + 1 + 1 + 2 = 7 frames ran, though only one was drawn.
    EXPECT_EQ(updates, 7);
    EXPECT_EQ(layerAsked, 7);  // the layers keep their dirty state current meanwhile

    Redraw::SetPicturesOnRequest(false);
    // Out of the mode, the layer's constant news draws again without any request.
    frames.Step();
    EXPECT_EQ(stages.present, 2);
}

TEST(RedrawTest, EveryLayerIsAskedAndAnyOneWithNewsDraws) {
    Kit::Testing::Driver frames;
    frames.Step();
    bool uiNews = false, sceneNews = false;
    int sceneAsked = 0;
    // Reading the news with std::exchange also clears it, so each piece of news draws one frame;
    // |= keeps a yes that an earlier layer has given.
    Kit::Subscription ui =
        Redraw::Changed().Subscribe([&](bool& changed) { changed |= std::exchange(uiNews, false); });
    Kit::Subscription scene = Redraw::Changed().Subscribe([&](bool& changed) {
        ++sceneAsked;
        changed |= std::exchange(sceneNews, false);
    });
    frames.Step();
    EXPECT_FALSE(Redraw::FrameDraws());
    uiNews = true;
    frames.Step();
    EXPECT_TRUE(Redraw::FrameDraws());
    EXPECT_EQ(sceneAsked, 2);  // asked although the first layer already had news
    sceneNews = true;
    frames.Step();
    EXPECT_TRUE(Redraw::FrameDraws());
    frames.Step();
    EXPECT_FALSE(Redraw::FrameDraws());
}

TEST(RedrawTest, ALoadedSceneAndDeliveredResourceDraw) {
    Kit::Scenes::Register("Still", [] { Kit::SceneObject::Create("thing"); });
    Kit::Testing::Driver frames;
    frames.Step(2);
    ASSERT_TRUE(frames.LoadScene("Still"));
    EXPECT_TRUE(Redraw::FrameDraws());
    frames.Step();
    EXPECT_FALSE(Redraw::FrameDraws());

    auto pending = Kit::Resources::LoadTextAsync("missing/none.txt");
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0);  // a load waits for the next frame
    frames.Step(2);
    EXPECT_TRUE(pending.Done());
    // One first frame, one for the scene and one for the delivered load; the second of the two
    // steps above adds none.
    EXPECT_EQ(Redraw::DrawnFrames(), 3);
}

TEST(RedrawTest, DueTimeFollowsRoutinesLoadsAndLayers) {
    Kit::Testing::Driver frames;
    frames.Step();
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);

    auto& host = Kit::SceneObject::Create("host").AddComponent<Host>();
    // Steps past any redraw the new object brings, since an open request would make every due time
    // below 0.
    frames.Step();
    struct Case {
        const char* what;
        std::function<Kit::Routine()> routine;
        double due;
    };
    // A predicate has to be asked in each frame, so an open WaitUntil is due at once, just like
    // NextFrame.
    const std::vector<Case> cases = {
        {"next frame", []() -> Kit::Routine { co_await Kit::NextFrame(); }, 0},
        {"until", []() -> Kit::Routine { co_await Kit::WaitUntil([] { return false; }); }, 0},
        {"scaled seconds", []() -> Kit::Routine { co_await Kit::WaitSeconds(2.0f); }, 2.0},
        {"real seconds", []() -> Kit::Routine { co_await Kit::WaitRealSeconds(0.5f); }, 0.5},
    };
    for (const Case& c : cases) {
        // StartRoutine runs the body up to its co_await, so the wait counts before any frame
        // passes. Stopping the routine takes its wait away, and the due time returns to Never.
        Kit::RoutineHandle handle = host.StartRoutine(c.routine);
        EXPECT_NEAR(Redraw::SecondsUntilDue(), c.due, 1e-6) << c.what;
        host.StopRoutine(handle);
        EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never) << c.what;
    }
    Kit::Time::SetTimeScale(0.5f);  // scaled waits last longer in real time
    Kit::RoutineHandle slow = host.StartRoutine([]() -> Kit::Routine { co_await Kit::WaitSeconds(2.0f); });
    // 2 scaled seconds at half speed take 2.0 / 0.5 = 4 real ones.
    EXPECT_NEAR(Redraw::SecondsUntilDue(), 4.0, 1e-6);
    host.StopRoutine(slow);

    // Handlers share one value, so min lets this layer bring the due time forward without hiding
    // an earlier one.
    Kit::Subscription layer =
        Redraw::Due().Subscribe([](double& seconds) { seconds = std::min(seconds, 0.25); });
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0.25);
    Redraw::Request();
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0);  // a frame is asked for: due now
}

TEST(RedrawTest, FrameIntervalFollowsTheTargetElseTheDisplay) {
    struct Case {
        int target, display;
        double interval;
    };
    // A positive target wins over the display, as 60 does over 144. With a target of -1 the
    // display's rate counts, and if that is 0 the interval falls back to 1/60.
    const Case cases[] = {
        {-1, 0, 1.0 / 60}, {-1, 144, 1.0 / 144}, {-1, 75, 1.0 / 75}, {60, 144, 1.0 / 60}, {30, 0, 1.0 / 30}};
    for (const Case& c : cases) {
        App::SetTargetFrameRate(c.target);
        App::SetDisplayRefreshRate(c.display);
        EXPECT_DOUBLE_EQ(App::FrameInterval(), c.interval) << c.target << " " << c.display;
    }
}

// Real-time runs with a stand-in for the window's event wait that returns at once and notes how
// long the loop meant to wait.
class RealTimeLoop : public testing::Test {
protected:
    void SetUp() override {
        App::UseRealTime();
        App::SetTargetFrameRate(1000);  // a short beat keeps the test quick
        App::SetIdleWait([this](double seconds) { waits.push_back(seconds); });
    }
    std::vector<double> waits;
};

TEST_F(RealTimeLoop, AStillLoopWaitsForAnEventAtMostThePollInterval) {
    App::Run({.frames = 4});
    EXPECT_EQ(Redraw::DrawnFrames(), 1);
    ASSERT_EQ(waits.size(), 3u);  // after each frame that drew nothing
    for (double w : waits) {
        EXPECT_GT(w, 0);
        EXPECT_LE(w, Redraw::IdlePollSeconds);
    }
}

TEST_F(RealTimeLoop, ALoopWithNewsEveryFrameOrSomethingDueNeverWaitsForEvents) {
    Kit::Subscription moving = FrameHooks::At(FrameStage::Update).Subscribe([] { Redraw::Request(); });
    App::Run({.frames = 4});
    EXPECT_EQ(Redraw::DrawnFrames(), 4);
    moving.Reset();
    // The second reason to stay awake: nothing asks for a redraw any more, but a layer is due in 0
    // seconds. waits is not cleared between the runs, so the final check covers both.
    Kit::Subscription due = Redraw::Due().Subscribe([](double& seconds) { seconds = 0; });
    App::Run({.frames = 4});
    EXPECT_EQ(Redraw::DrawnFrames(), 4);
    EXPECT_TRUE(waits.empty());
}

TEST_F(RealTimeLoop, AnItemDueSoonShortensTheWait) {
    // Three frames, the first of them drawn, leave two waits, each held to the 0.02 seconds the
    // layer asks for.
    Kit::Subscription due =
        Redraw::Due().Subscribe([](double& seconds) { seconds = std::min(seconds, 0.02); });
    App::Run({.frames = 3});
    ASSERT_EQ(waits.size(), 2u);
    for (double w : waits) EXPECT_LE(w, 0.02);
}

TEST(RedrawTest, FixedStepsRunAsFastAsTheyGoWithoutWaiting) {
    Kit::Testing::Driver frames;
    int waits = 0;
    // Under the Driver the loop must not wait for events, even though nothing asks to draw after
    // the first frame.
    App::SetIdleWait([&](double) { ++waits; });
    App::Run({.frames = 10});
    EXPECT_EQ(Kit::Time::FrameCount(), 10);
    EXPECT_EQ(waits, 0);
}

}  // namespace

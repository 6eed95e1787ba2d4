/*
 * Checks how coroutine routines owned by a component start, wait, end and clean up. StartRoutine
 * runs the body at once up to its first wait, and each Driver step then resumes the routines that
 * are ready, so the frame numbers in the notes show when they ran. Routines write to the shared
 * trace list, and Guard objects inside them show when a coroutine's frame is destroyed. The
 * fixture clears trace and puts one host component into the scene for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/Routine.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::SceneObject;

// Shared by all tests in the process, so it must be emptied before each one: guards in routines
// left over from an earlier test may have written to it.
std::vector<std::string> trace;

class Host : public Kit::Component {};

// Notes each frame it resumes in, `frames` times.
Kit::Routine Ticker(std::string name, int frames) {
    // Leaves frames + 1 notes, the first while starting. name is taken by value, so the
    // coroutine's frame holds its own copy across the waits.
    trace.push_back(name + "@" + std::to_string(Kit::Time::FrameCount()));
    for (int i = 0; i < frames; ++i) {
        co_await Kit::NextFrame();
        trace.push_back(name + "@" + std::to_string(Kit::Time::FrameCount()));
    }
}

struct Guard {
    std::string name;
    // Runs both when a routine finishes and when its suspended frame is destroyed, so the note
    // marks the cleanup either way.
    ~Guard() { trace.push_back(name + ":gone"); }
};

Kit::Routine Forever(std::string name) {
    // The loop below never ends by itself, so guard goes only when the frame is destroyed from
    // outside.
    Guard guard{name};
    for (;;) co_await Kit::NextFrame();
}

class RoutineTest : public testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    Kit::Testing::Driver driver;
    Host& host = SceneObject::Create("host").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceThenResumesOncePerFrameInStartOrder) {
    driver.Step();  // frame 1
    host.StartRoutine(Ticker("a", 2));
    host.StartRoutine(Ticker("b", 1));
    driver.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@1", "a@2", "b@2", "a@3"}));
    EXPECT_EQ(Kit::Routines::Count(), 0u);
}

TEST_F(RoutineTest, RoutineStartedByRoutineResumesNextFrameAfterItsStarter) {
    auto outer = [](Host& h) -> Kit::Routine {
        trace.push_back("outer");
        co_await Kit::NextFrame();
        // inner writes inner@1 right here, within StartRoutine, but is not resumed again in frame
        // 1. In frame 2 outer comes first, having started earlier.
        h.StartRoutine(Ticker("inner", 1));
        co_await Kit::NextFrame();
        trace.push_back("outer end");
    };
    host.StartRoutine(outer(host));
    driver.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner@1", "outer end", "inner@2"}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideAndTheOuterGoesOnWhenItEnds) {
    auto outer = []() -> Kit::Routine {
        trace.push_back("before");
        // The child's first part runs in the same frame, and when it ends in frame 2 the outer
        // goes on in that frame without losing one.
        co_await Ticker("child", 2);
        trace.push_back("after@" + std::to_string(Kit::Time::FrameCount()));
    };
    host.StartRoutine(outer());
    driver.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "child@0", "child@1", "child@2", "after@2"}));
}

TEST_F(RoutineTest, StopEndsItAndDestroysItsFrame) {
    Kit::RoutineHandle handle = host.StartRoutine(Forever("f"));
    EXPECT_TRUE(handle.Running());
    driver.Step(2);
    host.StopRoutine(handle);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(trace, (std::vector<std::string>{"f:gone"}));
}

TEST_F(RoutineTest, EndsWhenTheOwnerIsDestroyedOrDeactivated) {
    SceneObject& other = SceneObject::Create("other");
    Host& second = other.AddComponent<Host>();
    Kit::RoutineHandle onHost = host.StartRoutine(Forever("host"));
    Kit::RoutineHandle onSecond = second.StartRoutine(Forever("second"));
    driver.Step();
    host.Owner().Destroy();
    EXPECT_TRUE(onHost.Running());  // until the end of the frame
    // Destroy takes effect within this step, so host must not be used after it. SetActive below
    // ends its object's routines at once, with no step between.
    driver.Step();
    EXPECT_FALSE(onHost.Running());
    other.SetActive(false);
    EXPECT_FALSE(onSecond.Running());
    EXPECT_EQ(trace, (std::vector<std::string>{"host:gone", "second:gone"}));
    // An inactive object cannot start one.
    Kit::LogCapture log;
    EXPECT_FALSE(second.StartRoutine(Forever("refused")));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerEndsCleanly) {
    auto selfDestruct = [](Host& h) -> Kit::Routine {
        Guard guard{"self"};
        co_await Kit::NextFrame();
        // The owner goes at once, but a coroutine cannot be destroyed while it runs, so this one
        // goes on to its next co_await and ends there. h must not be used from here on.
        SceneObject::DestroyImmediate(h.Owner());
        trace.push_back("still running");
        co_await Kit::NextFrame();
        trace.push_back("never");
    };
    host.StartRoutine(selfDestruct(host));
    driver.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"still running", "self:gone"}));
    EXPECT_EQ(SceneObject::Count(), 0u);
}

TEST_F(RoutineTest, WaitSecondsFollowsScaledTimeAndWaitRealSecondsDoesNot) {
    auto waiter = [](std::string name, bool real) -> Kit::Routine {
        if (real)
            co_await Kit::WaitRealSeconds(1.0);
        else
            co_await Kit::WaitSeconds(1.0);
        trace.push_back(name + "@" + std::to_string(Kit::Time::FrameCount()));
    };
    driver.SetStepSeconds(0.1);
    // Each frame adds 0.1 real and 0.1 * 0.5 = 0.05 scaled seconds, so a wait of one second takes
    // 10 or 20 frames.
    Kit::Time::SetTimeScale(0.5f);
    host.StartRoutine(waiter("scaled", false));
    host.StartRoutine(waiter("real", true));
    driver.Step(25);
    EXPECT_EQ(trace, (std::vector<std::string>{"real@10", "scaled@20"}));
}

TEST_F(RoutineTest, WaitSecondsOfZeroStillWaitsOneFrame) {
    auto waiter = []() -> Kit::Routine {
        co_await Kit::WaitSeconds(0);
        trace.push_back("done@" + std::to_string(Kit::Time::FrameCount()));
    };
    driver.Step();
    host.StartRoutine(waiter());
    EXPECT_TRUE(trace.empty());
    driver.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"done@2"}));
}

TEST_F(RoutineTest, WaitUntilAsksOnceAFrameFromTheNextFrame) {
    int asked = 0;
    bool open = false;
    // A lambda coroutine reads its captures through the lambda object, so waiter has to outlive
    // the routine.
    auto waiter = [&]() -> Kit::Routine {
        co_await Kit::WaitUntil([&] {
            ++asked;
            return open;
        });
        trace.push_back("open@" + std::to_string(Kit::Time::FrameCount()));
    };
    host.StartRoutine(waiter());
    EXPECT_EQ(asked, 0);
    driver.Step(3);
    EXPECT_EQ(asked, 3);
    open = true;
    // Frame 4 asks, gets true and ends the wait; frame 5 no longer asks, so asked stops at 4.
    driver.Step(2);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"open@4"}));
}

TEST_F(RoutineTest, PendingResumesAfterItsCallbackAndGivesTheValue) {
    std::function<void(int)> later;
    auto asker = [&]() -> Kit::Routine {
        const int answer =
            co_await Kit::AwaitCallback<int>([&](std::function<void(int)> done) { later = done; });
        trace.push_back("answer " + std::to_string(answer) + "@" + std::to_string(Kit::Time::FrameCount()));
    };
    host.StartRoutine(asker());
    driver.Step(2);
    EXPECT_TRUE(trace.empty());
    // Completing does not resume the routine inside this call: frame 2 is over, and the routine
    // goes on in the next step, frame 3.
    later(42);
    later(7);  // a second completion is ignored
    driver.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"answer 42@3"}));
}

TEST_F(RoutineTest, AlreadyCompletedPendingDoesNotSuspend) {
    auto asker = []() -> Kit::Routine {
        Kit::Pending<std::string> done;
        done.Complete("now");
        trace.push_back(co_await done);
    };
    // The value is already there at the co_await, so the whole body runs within this call and no
    // step is needed.
    host.StartRoutine(asker());
    EXPECT_EQ(trace, (std::vector<std::string>{"now"}));
}

TEST_F(RoutineTest, CompletionAfterTheOwnerIsGoneIsHarmless) {
    std::function<void(int)> later;
    auto asker = [&]() -> Kit::Routine {
        co_await Kit::AwaitCallback<int>([&](std::function<void(int)> done) { later = done; });
        trace.push_back("resumed");
    };
    host.StartRoutine(asker());
    SceneObject::DestroyImmediate(host.Owner());
    // The callback outlives the coroutine it would have woken, so completing must not resume a
    // destroyed frame.
    later(1);
    driver.Step(2);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithAnErrorLine) {
    auto failing = []() -> Kit::Routine {
        Guard guard{"failing"};
        co_await Kit::NextFrame();
        throw std::runtime_error("bad step");
    };
    Kit::LogCapture log;
    Kit::RoutineHandle handle = host.StartRoutine(failing());
    // The exception must not leave the step: it ends this one routine, unwinds its guard and
    // becomes a log line.
    driver.Step(2);
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "bad step"));
    EXPECT_EQ(trace, (std::vector<std::string>{"failing:gone"}));
}

}  // namespace

namespace {

TEST_F(RoutineTest, ComponentCannotStopAnotherComponentsRoutine) {
    Host& other = SceneObject::Create("other").AddComponent<Host>();
    Kit::RoutineHandle handle = host.StartRoutine(Forever("mine"));
    other.StopRoutine(handle);
    EXPECT_TRUE(handle.Running());
    host.StopAllRoutines();
    EXPECT_FALSE(handle.Running());
}

}  // namespace

namespace {

TEST_F(RoutineTest, LambdaHandedToStartRoutineKeepsItsCapturesAlive) {
    {
        std::string name(40, 'x');  // long enough to live on the heap
        // Passes the lambda itself, not the routine it returns. The temporary dies with this
        // statement while the coroutine still reads name through it, so StartRoutine must keep the
        // callable until the routine ends.
        host.StartRoutine([name]() -> Kit::Routine {
            co_await Kit::NextFrame();
            trace.push_back(name);
        });
    }
    driver.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{std::string(40, 'x')}));
}

}  // namespace

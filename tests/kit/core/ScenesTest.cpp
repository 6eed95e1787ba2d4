/*
 * Checks when a scene switch happens and what it builds, keeps and destroys. The fixture registers
 * two scenes whose builders note their name in `built` and create one object each, so the list and
 * object lookup both show which builder ran. Load and LoadAsync only place a request, and stepping
 * the driver carries it out. An async load also hands back an object that reports progress,
 * completion or being superseded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::SceneObject;
using Kit::Scenes;

class ScenesTest : public testing::Test {
protected:
    // The builders capture this fixture, so they are registered anew for each test. One left from
    // an earlier test would write into a destroyed vector.
    void SetUp() override {
        Scenes::Register("One", [this] {
            built.push_back("One");
            SceneObject::Create("one-object");
        });
        Scenes::Register("Two", [this] {
            built.push_back("Two");
            SceneObject::Create("two-object");
        });
    }
    Kit::Testing::Driver driver;
    std::vector<std::string> built;
};

TEST_F(ScenesTest, LoadTakesEffectAtTheNextFrameAndReplacesTheSceneObjects) {
    ASSERT_TRUE(driver.LoadScene("One"));
    EXPECT_EQ(Scenes::Current(), "One");
    EXPECT_TRUE(Scenes::Load("Two"));
    // Load has accepted the request, but the old scene stays current and its object can be found
    // until the next frame.
    EXPECT_EQ(Scenes::Current(), "One");
    EXPECT_NE(SceneObject::Find("one-object"), nullptr);
    driver.Step();
    EXPECT_EQ(Scenes::Current(), "Two");
    EXPECT_EQ(SceneObject::Find("one-object"), nullptr);
    EXPECT_NE(SceneObject::Find("two-object"), nullptr);
    EXPECT_EQ(SceneObject::Count(), 1u);
}

TEST_F(ScenesTest, KeptObjectsSurviveEveryLoadWithTheirChildren) {
    driver.LoadScene("One");
    SceneObject& host = SceneObject::Create("host");
    SceneObject& child = SceneObject::Create("child", &host);
    child.KeepAcrossLoads();  // keeps the root it hangs from
    Kit::Weak<SceneObject> weakChild(&child);
    driver.LoadScene("Two");
    driver.LoadScene("One");
    // After two switches the first scene's builder has run again, while host and child are still
    // the same objects.
    EXPECT_TRUE(weakChild);
    EXPECT_EQ(SceneObject::Find("host"), &host);
    EXPECT_TRUE(host.KeptAcrossLoads());
    EXPECT_EQ(SceneObject::Count(), 3u);  // host, child, one-object
}

TEST_F(ScenesTest, LastRequestBeforeTheSwitchWins) {
    Scenes::Load("One");
    Scenes::Load("Two");
    driver.Step();
    // The second request replaces the first before any frame runs, so One's builder never runs.
    EXPECT_EQ(built, (std::vector<std::string>{"Two"}));
}

TEST_F(ScenesTest, UnknownOrEmptyNameIsRefusedWithAnErrorLine) {
    Kit::LogCapture log;
    EXPECT_FALSE(Scenes::Exists("Nowhere"));
    EXPECT_FALSE(Scenes::Exists(""));
    EXPECT_TRUE(Scenes::Exists("One"));
    EXPECT_FALSE(Scenes::Load("Nowhere"));
    // LoadAsync reports refusal with a null pointer where Load returns false, so callers must
    // check before using the result.
    EXPECT_EQ(Scenes::LoadAsync(""), nullptr);
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "'Nowhere'"));
    // A refused request leaves nothing pending, so this frame must not switch scenes.
    driver.Step();
    EXPECT_EQ(Scenes::Current(), "");
}

TEST_F(ScenesTest, AsyncLoadReportsProgressPerStepThenSwitches) {
    std::vector<int> stepsRun;
    // The third argument lists work to do before the switch, one entry per frame.
    Scenes::Register(
        "Big", [this] { built.push_back("Big"); },
        {[&] { stepsRun.push_back(1); }, [&] { stepsRun.push_back(2); }, [&] { stepsRun.push_back(3); }});
    driver.LoadScene("One");
    auto load = Scenes::LoadAsync("Big");
    ASSERT_NE(load, nullptr);
    int completed = 0;
    auto sub = load->Completed().Subscribe([&] { ++completed; });
    std::vector<float> progress;
    // The limit of 10 makes a load that never finishes fail the size check below instead of
    // looping forever.
    while (!load->Done() && progress.size() < 10) {
        progress.push_back(load->Progress());
        EXPECT_EQ(Scenes::Current(), "One");
        driver.Step();
    }
    ASSERT_EQ(progress.size(), 4u);
    // Each reading comes before its step. Three entries share 0.9, so each adds 0.3, and the last
    // tenth is left for the switch, which takes the fourth frame.
    const float expected[] = {0.0f, 0.3f, 0.6f, 0.9f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f);
    EXPECT_EQ(stepsRun, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(Scenes::Current(), "Big");
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneObject::Find("one-object"), nullptr);
}

TEST_F(ScenesTest, AsyncLoadWithoutStepsSwitchesOnTheSecondFrame) {
    auto load = Scenes::LoadAsync("One");
    driver.Step();
    // With no steps to run, the first frame goes straight to 0.9 and the switch still waits for
    // the next one.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_FALSE(load->Done());
    driver.Step();
    EXPECT_TRUE(load->Done());
    EXPECT_EQ(built, (std::vector<std::string>{"One"}));
}

TEST_F(ScenesTest, LoadDuringAsyncLoadSupersedesIt) {
    auto load = Scenes::LoadAsync("One");
    driver.Step();
    Scenes::Load("Two");
    // Three frames are more than One would have needed, so its absence from `built` is not just a
    // matter of timing.
    driver.Step(3);
    EXPECT_TRUE(load->Superseded());
    EXPECT_FALSE(load->Done());
    EXPECT_EQ(built, (std::vector<std::string>{"Two"}));
}

TEST_F(ScenesTest, LoadedEventNamesTheSceneAfterItsBuilderRan) {
    std::vector<std::string> seen;
    auto sub = Scenes::Loaded().Subscribe([&](const std::string& name) {
        // A plus sign means the scene's object could already be found when the event was raised,
        // so the builder had run by then.
        seen.push_back(name + (SceneObject::Find("two-object") ? "+" : "-"));
    });
    driver.LoadScene("Two");
    EXPECT_EQ(seen, (std::vector<std::string>{"Two+"}));
}

TEST_F(ScenesTest, ComponentsOfTheOldSceneGetTheirDestroyHooks) {
    struct Marker : Kit::Component {
        explicit Marker(int& d) : destroyed(d) {}
        void OnDestroy() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    // The builder and the component refer to the local counter, so the marked object has to be
    // destroyed before the test ends. Loading One does that.
    Scenes::Register("Marked", [&] { SceneObject::Create("m").AddComponent<Marker>(destroyed); });
    driver.LoadScene("Marked");
    driver.LoadScene("One");
    EXPECT_EQ(destroyed, 1);
}

}  // namespace

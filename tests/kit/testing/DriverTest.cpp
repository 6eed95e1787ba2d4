/*
 * Checks the driver that advances the frame clock by a fixed step without waiting for real time to
 * pass. Expected counts start from zero in each test.
 */
#include <gtest/gtest.h>

#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::Time;

TEST(DriverTest, RunUntilStopsAtThePredicateOrTheLimit) {
    Kit::Testing::Driver driver(0.5);
    EXPECT_TRUE(driver.RunUntil([] { return Time::FrameCount() == 3; }));
    EXPECT_EQ(Time::FrameCount(), 3);
    // 2 seconds at 0.5 a step is four frames: 3 + 4 = 7.
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 2.0));
    EXPECT_EQ(Time::FrameCount(), 7);
    EXPECT_EQ(driver.Frames(), 7);
}

TEST(DriverTest, RunForCoversTheTimeInWholeSteps) {
    Kit::Testing::Driver driver(0.1);
    driver.RunFor(1.0);
    EXPECT_EQ(Time::FrameCount(), 10);
    // Half a step is rounded up to a whole one.
    driver.RunFor(0.05);
    EXPECT_EQ(Time::FrameCount(), 11);
}

TEST(DriverTest, FastForwardIsOneLongFrameThenTheStepAgain) {
    Kit::Testing::Driver driver;
    const double real = Time::RealTimeSinceStartup();
    driver.FastForward(700);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_NEAR(Time::RealTimeSinceStartup() - real, 700.0, 1e-6);
    driver.Step();
    // The long frame leaves no trace in the default step of 1/60 second.
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60, 1e-6);
}

TEST(DriverTest, LoadSceneRunsTheFrameThatLoadsIt) {
    Kit::Testing::Driver driver;
    int built = 0;
    Kit::Scenes::Register("Here", [&] { ++built; });
    EXPECT_FALSE(driver.LoadScene("Elsewhere"));
    EXPECT_TRUE(driver.LoadScene("Here"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Kit::Scenes::Current(), "Here");
    // A step of zero would never advance time.
    EXPECT_THROW(Kit::Testing::Driver(0), std::invalid_argument);
}

}  // namespace

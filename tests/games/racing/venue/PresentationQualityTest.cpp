/*
 * Checks how the presentation level is chosen and what depends on it. The level comes from the
 * key-value store on the first read and is then kept in memory, while SetLevel updates both places
 * and an override hides the kept value without storing anything. Because this state is shared by
 * the whole process, a test that changes the stored value has to reset before reading again.
 */
#include <gtest/gtest.h>

#include "games/racing/venue/PresentationQuality.h"
#include "platform/services/PlatformServices.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Services::PlatformServices;

TEST(PresentationQualityTest, StoredLevelsAreClampedAndDefaultToHigh) {
    const struct {
        const char* stored;  // nullptr: no key
        PresentationLevel level;
    } cases[] = {
        {nullptr, PresentationLevel::High}, {"0", PresentationLevel::Low},  {"1", PresentationLevel::Medium},
        {"2", PresentationLevel::High},     {"7", PresentationLevel::High}, {"-1", PresentationLevel::Low},
        {"fast", PresentationLevel::High},  {"", PresentationLevel::High},
    };
    for (const auto& c : cases) {
        // Without the reset, the level read for the previous case would be returned again and the
        // newly stored text would be ignored.
        PresentationQuality::Reset();
        auto& store = PlatformServices::Store();
        if (c.stored)
            store.SetString(PresentationQuality::Key, c.stored);
        else
            store.Delete(PresentationQuality::Key);
        EXPECT_EQ(PresentationQuality::Level(), c.level) << (c.stored ? c.stored : "missing");
    }
}

TEST(PresentationQualityTest, TheLevelIsReadOnceAndWrittenThrough) {
    auto& store = PlatformServices::Store();
    store.SetLong(PresentationQuality::Key, 0);
    EXPECT_EQ(PresentationQuality::Level(), PresentationLevel::Low);
    store.SetLong(PresentationQuality::Key, 2);  // changed by the settings screen after the first read
    EXPECT_EQ(PresentationQuality::Level(), PresentationLevel::Low);

    PresentationQuality::SetLevel(PresentationLevel::Medium);
    // The fallback of -9 is no valid level, so a key that was never written can't pass as Medium.
    EXPECT_EQ(store.GetLong(PresentationQuality::Key, -9), 1);
    EXPECT_EQ(PresentationQuality::Level(), PresentationLevel::Medium);

    PresentationQuality::Override(PresentationLevel::Low);
    EXPECT_EQ(PresentationQuality::Level(), PresentationLevel::Low);
    EXPECT_EQ(store.GetLong(PresentationQuality::Key, -9), 1);  // not stored
    // Clearing the override brings back the level set before it, which shows that the override did
    // not replace the kept value.
    PresentationQuality::Override(std::nullopt);
    EXPECT_EQ(PresentationQuality::Level(), PresentationLevel::Medium);
}

TEST(PresentationQualityTest, DensitiesFollowTheLevel) {
    const struct {
        PresentationLevel level;
        float crowd, vegetation, shadows;
        int audio;
    } cases[] = {
        {PresentationLevel::Low, 0.4f, 0.5f, 25, 2},
        {PresentationLevel::Medium, 0.7f, 0.75f, 40, 3},
        {PresentationLevel::High, 1, 1, 60, 4},
        {static_cast<PresentationLevel>(9), 1, 1, 60, 4},
    };
    // A value outside the enum, such as 9, gets the same figures as High, so the lookups need no
    // range check by their callers.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PresentationQuality::CrowdDensity(c.level), c.crowd);
        EXPECT_FLOAT_EQ(PresentationQuality::VegetationDensity(c.level), c.vegetation);
        EXPECT_FLOAT_EQ(PresentationQuality::ShadowDistance(c.level), c.shadows);
        EXPECT_EQ(PresentationQuality::AudioLayers(c.level), c.audio);
    }
    PresentationQuality::Override(PresentationLevel::Medium);
    // The forms without an argument use the current level, overrides included.
    EXPECT_FLOAT_EQ(PresentationQuality::CrowdDensity(), 0.7f);
    EXPECT_EQ(PresentationQuality::AudioLayers(), 3);
}

}  // namespace

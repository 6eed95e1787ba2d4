/*
 * Checks how server-sent effect levels become settings, counts and rates, and how a FruitFx
 * simulation behaves when it is advanced and painted with them. The first test pushes values
 * through the shared RemoteConfig, while the others build their settings directly and pass a fixed
 * seed, so they do not depend on what was applied. Time moves only through Advance, and the
 * particle lists are read back between steps.
 */
#include <gtest/gtest.h>

#include "games/fruitmachine/cabinet/FruitFx.h"
#include "kit/ui/Painter2D.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/RemoteConfig.h"

namespace {

using namespace Games::FruitMachine;

TEST(FruitFxSettingsTest, ServerLevelsAreClampedAndASpeedOfZeroMeansNormal) {
    // The defaults are read before the first Apply, because Apply changes state that FromServer
    // reads from then on.
    EXPECT_EQ(FruitFxSettings::FromServer(), FruitFxSettings::Default());
    struct Case {
        int32_t level, speed, wantLevel, wantSpeed;
    };
    // Levels are held to 0..100. Speeds of 0 and -7 both become 100, while positive speeds are
    // held to 50..200, so 20 becomes 50 and 500 becomes 200.
    for (const Case c :
         {Case{250, 0, 100, 100}, Case{-3, 20, 0, 50}, Case{40, 500, 40, 200}, Case{10, -7, 10, 100}}) {
        Korvessa::Services::ApiConfig config;
        config.fruitFx = Korvessa::Services::ApiFruitFx{c.level, c.level, c.level, c.level, c.level, c.speed};
        Korvessa::Services::RemoteConfig::Apply(config);
        const FruitFxSettings fx = FruitFxSettings::FromServer();
        EXPECT_EQ(fx.Stars, c.wantLevel) << c.level;
        EXPECT_EQ(fx.Fireworks, c.wantLevel) << c.level;
        EXPECT_EQ(fx.Speed, c.wantSpeed) << c.speed;
    }
}

TEST(FruitFxSettingsTest, LevelsBecomeCountsAndRates) {
    const FruitFxSettings d = FruitFxSettings::Default();
    EXPECT_EQ(d.StarCount(false), 38);
    EXPECT_EQ(d.StarCount(true), 19);
    // The count is a tenth of the level with halves rounded to even: 25 gives 2.5 and so 2, 35
    // gives 3.5 and so 4. The low setting then has half as many.
    for (const auto& [coins, count, low] :
         {std::tuple{0, 0, 0}, std::tuple{25, 2, 1}, std::tuple{35, 4, 2}, std::tuple{100, 10, 5}}) {
        const FruitFxSettings fx(0, 0, 0, coins, 0, 100);
        EXPECT_EQ(fx.CoinCount(false), count) << coins;
        EXPECT_EQ(fx.CoinCount(true), low) << coins;
    }
    EXPECT_FLOAT_EQ(FruitFxSettings(0, 0, 0, 0, 100, 100).FireworkEverySeconds(), 2.5f);
    // Both values fit 14 - 0.115 * level: level 1 gives 13.885 s and level 100 gives 2.5 s. Level
    // 0 leaves that line and returns 0, which stands for no fireworks.
    EXPECT_NEAR(FruitFxSettings(0, 0, 0, 0, 1, 100).FireworkEverySeconds(), 13.885f, 1e-4);
    EXPECT_EQ(FruitFxSettings(0, 0, 0, 0, 0, 100).FireworkEverySeconds(), 0);
    EXPECT_EQ(FruitFxSettings(0, 0, 0, 0, 0, 100).MeteorsPerSecond(), 0);
    EXPECT_FLOAT_EQ(FruitFxSettings(0, 100, 100, 0, 0, 100).MeteorsPerSecond(), 0.6f);
    EXPECT_FLOAT_EQ(FruitFxSettings(0, 100, 100, 0, 0, 100).SparklesPerSecond(), 4.0f);
    EXPECT_FALSE(FruitFxSettings(0, 0, 0, 0, 0, 150).Any());
}

TEST(FruitFxTest, TheFirstFireworkComesAfterFourSecondsOfEffectTime) {
    FruitFx fx(FruitFxSettings(0, 0, 0, 0, 100, 200), false, 7);
    for (int i = 0; i < 19; ++i) fx.Advance(0.1f);  // 3.8 s of effect time at double speed
    EXPECT_TRUE(fx.Sparks().empty());
    // The first of these two steps brings the sum to about 4.0 s, and the second makes sure that
    // float rounding has not left it just short.
    fx.Advance(0.1f);
    fx.Advance(0.1f);
    EXPECT_EQ(fx.Sparks().size(), 24u);
    // The next gap is 2.5 s times a factor from 0.6 to 1.4. The 0.2 s allows for a step that has
    // already counted part of it down.
    EXPECT_GE(fx.NextFirework(), 2.5f * 0.6f - 0.2f);
    EXPECT_LE(fx.NextFirework(), 2.5f * 1.4f);
    // A stall never advances more than a tenth of a second (times the speed).
    const float before = fx.EffectTime();
    fx.Advance(5);
    EXPECT_NEAR(fx.EffectTime() - before, 0.2f, 1e-5);
}

TEST(FruitFxTest, ParticlesStayWithinTheirBounds) {
    FruitFx fx(FruitFxSettings(100, 100, 100, 100, 100, 200), true, 11);
    EXPECT_EQ(fx.Stars().size(), 28u);
    for (int i = 0; i < 600; ++i) {
        fx.Advance(0.1f);
        ASSERT_LE(fx.Meteors().size(), 4u);
        ASSERT_LE(fx.Glints().size(), 14u);
        ASSERT_EQ(fx.Coins().size(), 5u);
        for (const auto& c : fx.Coins()) ASSERT_LE(c.y, 1.08f);
    }
    // Each kind may be empty at a given moment, so only all of them being empty at once would be
    // wrong.
    EXPECT_FALSE(fx.Sparks().empty() && fx.Glints().empty() && fx.Meteors().empty());
    Kit::UI::Painter2D painter;
    fx.Paint(painter, 800, 600);
    EXPECT_FALSE(painter.Mesh().vertices.empty());
}

TEST(FruitFxTest, AllLevelsZeroStopsEverything) {
    FruitFx fx(FruitFxSettings::Default(), false, 3);
    for (int i = 0; i < 100; ++i) fx.Advance(0.1f);
    ASSERT_FALSE(fx.Coins().empty());
    fx.Apply(FruitFxSettings(0, 0, 0, 0, 0, 100));
    EXPECT_TRUE(fx.Stars().empty() && fx.Meteors().empty() && fx.Glints().empty() && fx.Coins().empty() &&
                fx.Sparks().empty());
    const float time = fx.EffectTime();
    fx.Advance(0.1f);
    // With all levels at zero the effect clock stands still too.
    EXPECT_EQ(fx.EffectTime(), time);
    Kit::UI::Painter2D painter;
    fx.Paint(painter, 800, 600);
    EXPECT_TRUE(painter.Mesh().vertices.empty());
    FruitFx narrow(FruitFxSettings::Default(), false, 3);
    // The painter is still empty from the paint above, so an empty mesh here shows that a width of
    // 1 draws nothing even with the default levels.
    narrow.Paint(painter, 1, 600);
    EXPECT_TRUE(painter.Mesh().vertices.empty());
}

}  // namespace

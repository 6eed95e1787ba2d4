/*
 * Checks how sound, volume and quality pass through a string key-value store, which services see a
 * replaced store, and what the runtime set-up asks of the app. The fixture puts a fresh in-memory
 * store in place for each test. Tests then either call a setter and read the raw text, or plant
 * raw text and read it through a getter, because limits hold on both sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/core/App.h"
#include "kit/device/Screen.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"

using namespace Korvessa::Services;

class PlatformSettingsTest : public testing::Test {
protected:
    // Runs before the test asks for a service, because a service keeps the store that was current
    // when it was made.
    void SetUp() override { PlatformServices::Override(store); }
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

TEST_F(PlatformSettingsTest, DefaultsWhenNothingIsStored) {
    EXPECT_TRUE(PlatformSettings::SoundEnabled());
    EXPECT_FLOAT_EQ(PlatformSettings::MasterVolume(), 0.8f);
    EXPECT_EQ(PlatformSettings::Quality(), 2);
}

TEST_F(PlatformSettingsTest, VolumeIsStoredAsWholePercentRoundedHalfToEven) {
    struct Case {
        float set;
        const char* stored;
        float read;
    };
    // 0.125 is 12.5 percent, a tie that goes to the even 12, while 0.135 is about 13.5 and goes to
    // 14. Reading divides the whole percent by 100, so 0.125 comes back as 0.12.
    const Case cases[] = {{0.125f, "12", 0.12f}, {0.135f, "14", 0.14f}, {1.7f, "100", 1.0f},
                          {-0.3f, "0", 0.0f},    {0.5f, "50", 0.5f},    {0.005f, "0", 0.0f}};
    for (const Case& c : cases) {
        PlatformSettings::SetMasterVolume(c.set);
        EXPECT_EQ(store->GetString(PlatformSettings::VolumeKey, ""), c.stored) << c.set;
        EXPECT_FLOAT_EQ(PlatformSettings::MasterVolume(), c.read) << c.set;
    }
    // A number out of range is clamped on reading, 250 to 100 percent, but text that is no number
    // gives the default 0.8.
    store->SetString(PlatformSettings::VolumeKey, "250");
    EXPECT_FLOAT_EQ(PlatformSettings::MasterVolume(), 1.0f);
    store->SetString(PlatformSettings::VolumeKey, "loud");
    EXPECT_FLOAT_EQ(PlatformSettings::MasterVolume(), 0.8f);
}

TEST_F(PlatformSettingsTest, QualityAndSoundAreClampedAndStoredAsNumbers) {
    store->SetString(PlatformSettings::QualityKey, "7");
    EXPECT_EQ(PlatformSettings::Quality(), 2);
    store->SetString(PlatformSettings::QualityKey, "-1");
    EXPECT_EQ(PlatformSettings::Quality(), 0);
    // The setter clamps before it writes: 5 is stored as 2, the top of the range 0 to 2.
    PlatformSettings::SetQuality(5);
    EXPECT_EQ(store->GetString(PlatformSettings::QualityKey, ""), "2");
    PlatformSettings::SetSoundEnabled(false);
    EXPECT_EQ(store->GetString(PlatformSettings::SoundKey, ""), "0");
    EXPECT_FALSE(PlatformSettings::SoundEnabled());
    store->SetString(PlatformSettings::SoundKey, "3");
    EXPECT_TRUE(PlatformSettings::SoundEnabled());
}

TEST_F(PlatformSettingsTest, OverriddenStoreServesServicesMadeLaterOnly) {
    // The order matters: the wallet is made before the override and the account service is first
    // asked for after it, so the two end up with different stores.
    IWalletService& before = PlatformServices::Wallet();
    auto later = std::make_shared<MemoryKeyValueStore>();
    PlatformServices::Override(later);
    EXPECT_EQ(&PlatformServices::Store(), later.get());
    // Made earlier: keeps the first store. Sign in locally so the wallet has an account to write.
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    ASSERT_TRUE(PlatformServices::Auth().TrySignIn("Lucky Star", profile, error));
    EXPECT_EQ(before.Balance(), 100);
    EXPECT_TRUE(store->HasKey("wallet.local-lucky-star.balance"));
    EXPECT_FALSE(later->HasKey("wallet.local-lucky-star.balance"));
    EXPECT_EQ(later->GetString("auth.lastName", ""), "Lucky Star");  // the account service came after
}

TEST_F(PlatformSettingsTest, RuntimeKeepsRunningInTheBackgroundAndAwake) {
    PlatformRuntime::Apply();
    EXPECT_TRUE(Kit::App::RunInBackground());
    EXPECT_TRUE(Kit::App::NeverSleep());
    EXPECT_EQ(Kit::App::TargetFrameRate(), -1);
}

TEST_F(PlatformSettingsTest, RuntimeRunsPhonesAndTabletsAtSixtyFramesASecond) {
    for (const Kit::Device::DeviceProfile& profile : Kit::Device::DeviceProfile::Known()) {
        // Reset on each pass, or the 60 left by a handheld profile would still be there when a
        // later profile expects -1.
        Kit::App::SetTargetFrameRate(-1);
        Kit::Device::Screen::SetProfile(profile);
        PlatformRuntime::Apply();
        EXPECT_EQ(Kit::App::TargetFrameRate(), profile.Handheld() ? 60 : -1) << profile.name;
    }
}

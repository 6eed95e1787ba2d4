#include <gtest/gtest.h>

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/StandInScenes.h"
#include "tests/platform/services/ServicesFixtures.h"

namespace {

using Korvessa::Services::GameRegistry;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::StandInScenes;

class StandInScenesTest : public ServicesTest::OfflineAnnFixture {};

TEST_F(StandInScenesTest, ScenesAlreadyRegisteredAreLeftToTheirOwners) {
    Kit::Scenes::Register("Poker", [] { Kit::SceneObject::Create("RealPokerTable"); });
    StandInScenes::Register(GameRegistry::Load());
    for (const char* scene : {"Home", "HorseRacing_Lobby", "DogRacing_Lobby", "FruitMachine", "Fishing"})
        EXPECT_TRUE(Kit::Scenes::Exists(scene)) << scene;
    ASSERT_TRUE(ui.BindScene("Poker"));
    EXPECT_NE(Kit::SceneObject::Find("RealPokerTable"), nullptr);
}

TEST_F(StandInScenesTest, HomeFollowsTheWalletAndSignsOut) {
    // Gives signing out a scene to arrive in.
    Kit::Scenes::Register("Login", [] { Kit::SceneObject::Create("LoginThing"); });
    StandInScenes::Register(GameRegistry::Load());
    ASSERT_TRUE(ui.BindScene("Home"));
    EXPECT_EQ(ui.Text("balance"), "Balance 100");
    ASSERT_TRUE(PlatformServices::Wallet().Credit(1234, "Test", "test:1").Success);
    // 100 + 1234 = 1334, shown with a thousands separator. The scene is not bound again, so the
    // label has to follow the wallet by itself.
    EXPECT_EQ(ui.Text("balance"), "Balance 1,334");

    ASSERT_TRUE(ui.Click("sign-out"));
    EXPECT_FALSE(PlatformServices::Auth().IsSignedIn());
    EXPECT_EQ(Kit::Scenes::Current(), "Login");
}

}  // namespace

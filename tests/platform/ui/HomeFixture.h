/*
 * Prepares the services, the scenes and a small set of games before each test, and gives the tests
 * short ways to sign in, open the home screen and read what it shows. A test applies any remote
 * config or scripted answers, signs in offline or online, and then calls Bind; without a sign-in
 * the home scene leads to the sign-in scene instead. The store, the fake server and the UI driver
 * belong to the fixture object, which the test framework builds anew for every test, while the
 * platform services and the scene list are reached through static calls.
 */
#pragma once
// The home screen under test: the real "Home" scene over a registry of test games on an
// in-memory store, a headless UI driver, offline or signed in to a local game server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/GameDefinition.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/PlatformScenes.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/platform/ui/ScreenFixture.h"
#include "tests/support/FakeGameServer.h"

namespace PlatformUiTest {

// The id also serves as the display name and, with "Test-" before it, as the entry scene:
// "dog-racing" starts "Test-dog-racing", which SetUp registers.
inline Korvessa::Services::GameDefinitionRef TestGame(const std::string& id, int sortOrder,
                                                      bool available = true, bool wide = false) {
    Korvessa::Services::GameDefinitionRecord r;
    r.id = id;
    r.displayName = id;
    r.sortOrder = sortOrder;
    r.isAvailable = available;
    r.wideCard = wide;
    r.entrySceneName = "Test-" + id;
    return std::make_shared<const Korvessa::Services::GameDefinition>(r);
}

// A round of the activity log, settled `minutesAgo` before now.
inline Korvessa::Services::GameActivityEntry Round(const std::string& gameId, int32_t position, int64_t stake,
                                                   int64_t payout, int minutesAgo = 5) {
    // One second is 10,000,000 ticks, so five minutes are 3,000,000,000, more than a 32-bit int
    // holds; the cast comes before the multiplication for that reason.
    const int64_t ticks = Kit::Time::UtcNowTicks() - static_cast<int64_t>(minutesAgo) * 60 * 10'000'000;
    return {gameId, gameId == "dog-racing" ? "Dog Racing" : "Horse Racing",
            "",     position,
            stake,  payout,
            ticks,  std::nullopt};
}

class HomeFixture : public testing::Test {
protected:
    void SetUp() override {
        UseFrameClock();
        Korvessa::Services::PlatformServices::Override(store);
        Korvessa::UI::PlatformScenes::Register();
        // Each game gets a nearly empty scene of its own, so a launch can be recognised by the
        // current scene's name alone. Every test game must have an entry scene name, as it is
        // dereferenced unchecked.
        for (const auto& g : games->GetGames())
            Kit::Scenes::Register(*g->EntrySceneName(), [] { Kit::SceneObject::Create("TestGame"); });
        Korvessa::UI::PlatformScenes::RegisterHome(games);
        ui.UseDevice("desktop");
    }

    void SignInOffline() { ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().SignInAsGuest()); }

    // A server at the fake's address, signed in as "ann" (answers for the home's polls scripted).
    void SignInOnline(const std::string& userJson =
                          R"({"id":7,"username":"ann","playerId":"P7","balance":500,)"
                          R"("hasWithdrawPassword":true})") {
        // Comes before Auth() is used below, which has to yield the server-backed service; the
        // null check stops the sign-in if it does not.
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        // The same user text goes into the login answer and into /api/me, so a later refresh does
        // not contradict the login.
        server.On("POST", "/api/login",
                  {.status = 200, .body = R"({"token":"tok-7","user":)" + userJson + "}"});
        server.On("GET", "/api/wallet", {.status = 200, .body = R"({"balance":500,"history":[]})"});
        server.On("GET", "/api/me", {.status = 200, .body = R"({"user":)" + userJson + "}"});
        auto* auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(
            &Korvessa::Services::PlatformServices::Auth());
        ASSERT_NE(auth, nullptr);
        bool done = false;
        // done takes the value of ok, so a refused login leaves it false and shows up as a failed
        // wait.
        auth->Login("ann", "pw", [&](bool ok, std::optional<std::string>) { done = ok; });
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
        // The login traffic is forgotten, so request counts in the tests start from zero.
        server.ClearRequests();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result is
    // null when another scene, such as the sign-in, has taken over.
    Korvessa::UI::HomeScreen* Bind() {
        EXPECT_TRUE(ui.BindScene("Home"));
        ui.RunFor(0.3);
        return Screen();
    }
    static Korvessa::UI::HomeScreen* Screen() {
        Kit::SceneObject* object = Kit::SceneObject::Find(Korvessa::UI::PlatformScenes::ScreenObject);
        return object ? object->GetComponent<Korvessa::UI::HomeScreen>() : nullptr;
    }
    // An element that does not exist counts as not shown, so a false result does not prove that it
    // is there but hidden.
    bool Shown(const std::string& name) const {
        Kit::UI::Element* e = ui.Find(name);
        return e && Korvessa::UI::IsShownSelf(*e);
    }
    // Names of the tiles under the element of that class, in order.
    std::vector<std::string> TileNames(const std::string& rowClass) const {
        std::vector<std::string> names;
        for (Kit::UI::Element* row : ui.FindByClass(rowClass))
            for (Kit::UI::Element* tile : Kit::UI::Query::ByClass(*row, "hl-tile"))
                names.push_back(tile->Name());
        return names;
    }
    // A missing label gives a text such as "<missing announce>", so a failed comparison names the
    // element instead of crashing.
    std::string Text(const std::string& name) const {
        auto* label = ui.Find<Kit::UI::Label>(name);
        return label ? label->Text() : std::string("<missing " + name + ">");
    }
    static bool StepUntil(const std::function<bool()>& done) { return ServicesTest::StepUntil(done); }

    // Three upright games can be played, three are unavailable and one playable game is wide. The
    // expected tile rows in the tests follow from these flags and sort numbers.
    std::shared_ptr<const Korvessa::Services::GameRegistry> games =
        std::make_shared<const Korvessa::Services::GameRegistry>(
            std::vector<Korvessa::Services::GameDefinitionRef>{
                TestGame("horse-racing", 1), TestGame("dog-racing", 2), TestGame("fruit-machine", 3),
                TestGame("poker", 4, false), TestGame("fishing", 5, false), TestGame("bingo", 6, false),
                TestGame("lottery", 7, true, true)});
    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    TestSupport::FakeGameServer server;
    // Declared before ui, which is built with a reference to it and is destroyed first.
    Kit::Testing::Driver driver;
    // With KORVESSA_WRITE_FRAMES the screens are drawn by GL, so their frames can be kept.
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

}  // namespace PlatformUiTest

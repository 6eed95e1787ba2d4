#pragma once
// The poker screen under test: the real "Poker" scene against the scripted dealer on a local
// server, signed in with a token, on the desktop profile, driven headless on the manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScenes.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/net/Http.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Scheduler.h"
#include "platform/services/Backend.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/PokerDealer.h"
#include "tests/support/ScreenMatrix.h"

namespace PokerTest {

using Games::Poker::PokerScreen;

// Gl: the GL driver draws the pictures the test takes, and only those (picture tests); otherwise
// there is a driver only when frames are kept.
template <bool Gl = false>
class PokerFixtureT : public testing::Test {
protected:
    void SetUp() override {
        if (Gl) Kit::Redraw::SetPicturesOnRequest(true);
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Games::Poker::PokerScenes::Register();
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("HomeStandIn"); });
        ui.UseDevice("desktop");
        // Without the people library the screen is the whole 2D table; the room's own tests use it.
        Games::Poker::PokerWorld::PeoplePath = "";
    }
    void Online() {
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("tok-7");
    }
    // Steps frames until the condition holds, for at most `seconds` of game time (a loaded machine
    // takes longer for the same frames, never more); while requests are out each frame gives the
    // server a moment, ended as soon as a transfer has news.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto frames = static_cast<int64_t>(seconds / driver.StepSeconds() + 0.5);
        for (int64_t frame = 0; !done(); ++frame) {
            if (frame >= frames) return false;
            ui.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(20);
        }
        return true;
    }
    PokerScreen* Screen() const {
        Kit::SceneObject* object = Kit::SceneObject::Find(PokerScreen::ObjectName);
        return object ? object->GetComponent<PokerScreen>() : nullptr;
    }
    // Opens the scene and waits for the buy-in sheet.
    bool OpenAtBuyIn() {
        if (!ui.BindScene("Poker")) return false;
        return StepUntil([&] { return ui.IsShown("pk-sheet-ok"); });
    }
    std::string Text(const std::string& name) const {
        return ui.Text(name).value_or("<missing " + name + ">");
    }

    TestSupport::FakeGameServer server;
    TestSupport::PokerDealer dealer{server};
    Kit::Testing::Driver driver{Gl ? 0.1 : 1.0 / 60.0};  // pictures: few frames, each one drawn
    Kit::Testing::UiDriver ui{driver, Gl || !TestSupport::FramesFolder().empty()};
};

using PokerFixture = PokerFixtureT<>;

}  // namespace PokerTest

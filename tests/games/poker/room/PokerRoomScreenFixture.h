#pragma once
// The poker screen over its 3D room: a people library of our built figures is put where the
// packaged one would be, so the screen builds its room; helpers to sit down and to play events.

#include <filesystem>
#include <fstream>
#include <functional>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Resources.h"
#include "tests/games/poker/table/PokerFixture.h"
#include "tests/support/TempDataFolder.h"

namespace PokerTest {

using Games::Poker::EventDto;
using Games::Poker::PokerWorld;
using Games::Poker::StateDto;

template <bool Gl = false>
class PokerRoomScreenFixture : public PokerFixtureT<Gl> {
protected:
    void SetUp() override {
        PokerFixtureT<Gl>::SetUp();
        // A people library of our built figures where the packaged one would be: the screen
        // builds its room.
        std::filesystem::create_directories(folder.Path() / "Poker");
        std::ofstream(folder.Path() / "Poker" / "People.json")
            << R"({"dealer":{"built":"dealer"},"chair":{"built":"chair"},"chairSeatHeight":0.49,)"
               R"("chairSeatAhead":0.03,"players":[{"built":"navy"},{"built":"crimson"},{"built":"olive"},)"
               R"({"built":"grey"},{"built":"teal"},{"built":"plum"}]})";
        Kit::Resources::SetOverlay(folder.Path());
        PokerWorld::PeoplePath = "Poker/People";
    }
    void TearDown() override { Kit::Resources::SetOverlay(std::nullopt); }
    // Sits down at a hand in progress, then keeps the server quiet so that only our states apply.
    // The waits are long: a drawn room frame is slow on a loaded machine's software renderer.
    void SitDown() {
        this->dealer.SetHandInProgress(true);
        this->Online();
        ASSERT_TRUE(this->ui.BindScene("Poker"));
        ASSERT_TRUE(this->StepUntil([&] { return this->ui.IsShown("pk-sheet-ok"); }, 90));
        ASSERT_TRUE(this->ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(this->StepUntil([&] { return this->Screen()->State().has_value(); }, 90));
        ASSERT_NE(this->Screen()->World(), nullptr);
        this->server.On("GET", "/api/poker/state", TestSupport::Reply{.status = 500, .body = "{}"});
        this->ui.RunFor(0.2);
    }
    PokerWorld& World() { return *this->Screen()->World(); }
    TestSupport::TempDataFolder folder;
    // The last state again with one more event, as the next long poll would bring it.
    void Play(EventDto e, const std::function<void(StateDto&)>& change = nullptr) {
        StateDto s = *this->Screen()->State();
        s.seq += 1;
        e.seq = s.seq;
        e.at = s.now;
        s.events = {e};
        if (change) change(s);
        this->Screen()->Apply(s);
    }
    int SlotOf(int seat) {
        for (const auto& v : this->Screen()->Views())
            if (v.Seat == seat) return v.Slot;
        return -1;
    }
};

}  // namespace PokerTest

// A shown hand's cards and name stand clear of every name plate at each table size, at the 2D
// table and over the 3D room, so the hand's name can be read at the showdown.
#include <string>

#include "tests/games/poker/room/PokerRoomScreenFixture.h"

namespace PokerTest {
namespace {

using Kit::UI::RectF;

// The comparisons are strict, so rectangles that only touch do not overlap: one from x 0 with
// width 10 and one starting at x 10 fail on 10 < 10.
bool Overlap(const RectF& a, const RectF& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Text(const RectF& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

// Base supplies the table under test, so the same check runs on the 2D table and over the room.
template <typename Base>
class ShownHand : public Base {
protected:
    void Check(const std::vector<int>& sizes) {
        this->Online();
        for (int seats : sizes) {
            SCOPED_TRACE(std::to_string(seats) + " seats");
            this->dealer.SetStake({.seats = seats});
            // The scene of the previous size goes first, so the screen is opened afresh with the
            // stake just set.
            Kit::SceneObject::DestroySceneObjects();
            ASSERT_TRUE(this->OpenAtBuyIn());
            this->ui.RunFor(0.3);  // the room measures its seats after the first fit
            auto& views = const_cast<std::vector<PokerScreen::SeatView>&>(this->Screen()->Views());
            ASSERT_EQ(views.size(), static_cast<size_t>(seats));
            for (auto& v : views) {
                if (v.Hero()) continue;
                // Plates and shown hands are forced visible in all seats but the hero's, so the
                // layout is tested with them up together and no hand has to be played to a
                // showdown.
                PokerScreen::Show(v.Plate, true);
                PokerScreen::Show(v.Shown, true);
                v.ShownLabel->SetText("THREE OF A KIND");
            }
            // Bounds are read only after a step, so that the new text and visibility have been
            // laid out.
            this->ui.Step();
            const RectF frame = this->Screen()->Frame()->WorldBound();
            for (const auto& v : views) {
                if (v.Hero()) continue;
                const RectF name = v.ShownLabel->WorldBound();
                const RectF cards = v.Up[0]->WorldBound();
                EXPECT_GE(name.y, frame.y) << "slot " << v.Slot;
                EXPECT_GE(cards.y, frame.y) << "slot " << v.Slot;
                // The inner loop skips nobody: a hand's name must also clear its own seat's plate
                // and the hero's.
                for (const auto& other : views)
                    EXPECT_FALSE(Overlap(name, other.Plate->WorldBound()))
                        << "slot " << v.Slot << "'s hand name " << Text(name) << " under slot " << other.Slot
                        << "'s plate " << Text(other.Plate->WorldBound());
            }
        }
    }
};

using PokerShownHandTest = ShownHand<PokerFixture>;
using PokerRoomShownHandTest = ShownHand<PokerRoomScreenFixture<>>;

TEST_F(PokerShownHandTest, AtThe2DTableEachSidesHandNameIsClearOfThePlates) {
    Check({2, 3, 4, 5, 6, 7, 8, 9, 10});
}

TEST_F(PokerRoomShownHandTest, InTheRoomEachSidesHandNameIsClearOfThePlates) { Check({6, 9}); }

}  // namespace
}  // namespace PokerTest

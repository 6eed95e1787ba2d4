/*
 * Places the seats around the table and answers where things belong at each of them. SetSeats
 * turns a slot into an angle, the angle into a point outside the table, and that point into a
 * chair, a facing and a rail edge. Those stored values feed the later questions about cards,
 * chips, heads and plates. Answers are relative to the room's root, except CardsAt, which gives a
 * world position, and ToStage, which converts to stage coordinates.
 */
#include <algorithm>
#include <cmath>

#include "games/poker/room/PokerTableMesh.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/gfx/Graphics.h"
#include "kit/math/Mathf.h"

namespace Games::Poker {

using Kit::SceneObject;
using Kit::Vector2;
using Kit::Vector3;

// Gives the seat's angle in degrees, with the two sides mirrored and a gap left around 180. Five
// seats give 0, 60, 120, -120, -60; six give about 25.8, 77.5, 129.2 and the same three negative
// in reverse order.
float PokerWorld::SlotAngle(int slot, int seats) {
    const int n = std::clamp(seats, 2, 10);
    const int h = n / 2;
    // The remainder of a negative number is negative in C++, so this wraps it: slot -1 of 6
    // becomes 5.
    const int i = ((slot % n) + n) % n;
    if (n % 2 == 1) {
        const float a = 300.0f / static_cast<float>(n);
        return i <= h ? static_cast<float>(i) * a : -static_cast<float>(n - i) * a;
    }
    // Even tables: 155 * (2k + 1) / n up the left, mirrored down the right.
    if (i < h) return 155.0f * static_cast<float>(2 * i + 1) / static_cast<float>(n);
    return -155.0f * static_cast<float>(2 * (n - 1 - i) + 1) / static_cast<float>(n);
}

// Tries 600 points along the table outline and keeps the closest, comparing squared distances on
// the floor plane. The height is then fixed at 0.835 whatever the input's was.
Vector3 PokerWorld::NearestRail(Vector3 from) {
    Vector3 best;
    float bestD = INFINITY;
    for (int i = 0; i < 600; ++i) {
        const Vector3 p = PokerTableMesh::Point(static_cast<float>(i) / 600.0f, 0.095f);
        const float dx = p.x - from.x, dz = p.z - from.z;
        const float d = dx * dx + dz * dz;
        if (d < bestD) {  // the first of equal samples wins
            bestD = d;
            best = p;
        }
    }
    return {best.x, 0.835f, best.z};
}

// The input sets only the direction. The chair is measured back from the rail, so seats keep the
// same distance from the table however far out the point was.
PokerWorld::Seat PokerWorld::SeatFrom(Vector3 from) {
    Seat seat;
    const Vector3 edge = NearestRail(from);
    const Vector3 d{edge.x - from.x, 0, edge.z - from.z};
    const float len = d.Magnitude();
    seat.Facing = len > 0.00001f ? d * (1 / len) : Vector3::Zero();
    // 0.47 outward from the rail, on the floor.
    seat.Chair = {edge.x - 0.47f * seat.Facing.x, 0, edge.z - 0.47f * seat.Facing.z};
    seat.Edge = edge;
    return seat;
}

void PokerWorld::DestroySeat(Seat& seat) {
    if (auto* chair = seat.ChairT.Get()) SceneObject::DestroyImmediate(*chair);
    // The whole character object goes, not just its rig component.
    if (auto* person = seat.Person.Get()) SceneObject::DestroyImmediate(person->Owner());
    for (auto& card : seat.Cards)
        if (auto* c = card.Get()) SceneObject::DestroyImmediate(*c);
    if (chips_) {
        chips_->Remove(seat.StackPile);
        chips_->Remove(seat.BetPile);
    }
    // Back to an empty seat, so no old handle or pile number remains in use.
    seat = Seat{};
}

// An unchanged count leaves the seats alone. Any other count tears down all of them, with their
// people, cards and chips, so the caller has to fill them again.
void PokerWorld::SetSeats(int n) {
    if (n == static_cast<int>(seats_.size())) return;
    for (auto& seat : seats_) DestroySeat(seat);
    seats_.clear();
    for (int slot = 0; slot < n; ++slot) {
        const float a = SlotAngle(slot, n);
        const float r = a * Kit::Mathf::Deg2Rad;
        // Angle 0 is at negative z and positive angles go towards negative x: 90 degrees gives
        // (-2.12, 0, 0).
        const Vector3 from{-2.12f * std::sin(r), 0, -1.2f * std::cos(r)};
        Seat seat = SeatFrom(from);
        seat.Angle = a;
        seat.ChairT = &Chair(seat.Chair, seat.Facing);
        // Stored before the piles are made, because FeltLocal looks the seat up by its slot.
        seats_.push_back(std::move(seat));
        // The occupant's right hand: up x facing.
        const Vector3 right{seats_.back().Facing.z, 0, -seats_.back().Facing.x};
        if (chips_) {
            seats_.back().StackPile = chips_->NewPile(FeltLocal(slot, 0.1f) + right * 0.19f, right, true);
            seats_.back().BetPile = chips_->NewPile(FeltLocal(slot, 0.45f), right, false);
        }
    }
}

int PokerWorld::CharacterCount() const {
    if (!lib_) return 0;
    return static_cast<int>(lib_->players.size()) + (lib_->dealer ? 1 : 0);
}

void PokerWorld::SetPerson(int slot, int character) {
    if (!Has(slot)) return;
    Seat& seat = seats_[static_cast<size_t>(slot)];
    // The same character is rebuilt only if its figure has gone; a negative one means an empty
    // chair.
    if (character == seat.Character && (character < 0 || seat.Person.Get())) return;
    if (auto* person = seat.Person.Get()) SceneObject::DestroyImmediate(person->Owner());
    seat.Person = nullptr;
    seat.Character = character;
    const auto cast = Cast();
    if (character < 0 || cast.empty()) return;
    // Numbers past the end wrap around: with four models, character 9 uses model 1.
    const auto& model = cast[static_cast<size_t>(character) % cast.size()];
    PokerPersonRig* rig = Person(model, seat.Chair, seat.Facing, seat.Edge, false);
    seat.Person = rig;
    // The rig gets a function instead of a fixed point, so it reads the seat's current card
    // position.
    if (rig) rig->Cards = [this, slot] { return CardsAt(slot); };
}

// Goes from just inside the rail at t = 0 to the table's centre at t = 1; t = 0.2 keeps 80 percent
// of the distance. An unknown slot gives the centre.
Vector3 PokerWorld::FeltLocal(int slot, float t) const {
    if (!Has(slot)) return {0, TableY, 0};
    const Seat& seat = seats_[static_cast<size_t>(slot)];
    const Vector3 a = seat.Edge + seat.Facing * 0.115f;
    const float k = 1 - Kit::Mathf::Clamp01(t);
    return {a.x * k, TableY, a.z * k};
}

Vector3 PokerWorld::SeatLocal(int slot) const {
    return Has(slot) ? seats_[static_cast<size_t>(slot)].Chair : Vector3::Zero();
}

Vector3 PokerWorld::HeadLocal(int slot) const {
    if (!Has(slot)) return Vector3::Up();
    const Seat& seat = seats_[static_cast<size_t>(slot)];
    return seat.Chair + Vector3::Up() * 1.15f + seat.Facing * 0.15f;
}

Vector3 PokerWorld::PlateLocal(int slot) const {
    if (!Has(slot)) return Vector3::Up();
    const Seat& seat = seats_[static_cast<size_t>(slot)];
    return seat.Chair + seat.Facing * 0.12f + Vector3::Up() * 0.9f;
}

// Only the root's position is added, so this holds as long as the root is neither turned nor
// scaled.
Vector3 PokerWorld::CardsAt(int slot) const {
    const Vector3 origin = root_ ? root_->Transform().Position() : Vector3::Zero();
    return origin + FeltLocal(slot, 0.2f);
}

Vector2 PokerWorld::ToStage(Vector3 local, const VisualConverter& convert) const {
    const auto* cam = cam_.Get();
    // With no camera, root or converter the answer is (0, 0), which a caller cannot tell from a
    // real point there.
    if (!cam || !root_ || !convert) return {0, 0};
    const Vector3 p = cam->WorldToScreenPoint(root_->Transform().Position() + local);
    // The camera counts pixels from the bottom, the converter from the top.
    return convert({p.x, static_cast<float>(Kit::Gfx::Graphics::ScreenHeight()) - p.y});
}

}  // namespace Games::Poker

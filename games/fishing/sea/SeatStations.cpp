// Seat stations: up to eight cannons round the sea, their colours, halos and numbers.

#include <cmath>

#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Sprite.h"

namespace Games::Fishing {

using namespace Sea;
using Kit::Gfx::SpriteRenderer;

namespace {

// Builds the cannon places round the sea, moves them to the visible edges, tints them by who sits
// there and writes each seat's cannon value and coins. BuildStations must run first, since the
// other methods work on the seats it creates. SetSeats then brings the other players' data and
// SetSeat the player's own, and both end in SeatNumbers. The player's seat hides its own cannon
// and borrows a shared one, which SetMySeat moves between seats. Labels are rebuilt only when a
// number differs from the one last shown, so storing -1 there forces a redraw.
FishingWorld::Vec2 Behind(FishingWorld::Vec2 p, float degrees) {
    const float a = degrees / Deg;
    return p + FishingWorld::Vec2{-std::sin(a), std::cos(a)} * FishingWorld::PlateDrop;
}

SpriteRenderer* Under(SpriteRenderer* r, Kit::SceneObject* parent, Kit::Vector3 at) {
    r->Owner().SetParent(parent, false);
    r->Owner().Transform().SetLocalPosition(at);
    return r;
}

std::string Digits(int64_t v) { return std::to_string(v); }

}  // namespace

// _playerSeat points into _seats, so it is nulled together with the clear; otherwise the closing
// SetMySeat would write to a destroyed seat. Without configured seats, _cannon becomes seat 0 at
// angle 0.
void FishingWorld::BuildStations() {
    _seats.clear();
    _playerSeat = nullptr;
    std::vector<SeatPosDto> positions = _cfg ? _cfg->seats : std::vector<SeatPosDto>{};
    if (positions.empty()) positions.push_back({_cannon.x, _cannon.y, 0});
    for (size_t i = 0; i < positions.size(); ++i) {
        auto seat = std::make_unique<Seat>();
        Seat& s = *seat;
        s.Index = static_cast<int>(i);
        s.Cannon = {positions[i].x, positions[i].y};
        s.Angle = positions[i].a;
        s.Led = LedColours[i % 8];
        s.At = Behind(s.Cannon, s.Angle);
        s.VisualCannon = s.Cannon;
        s.T = &Kit::SceneObject::Create("seat" + std::to_string(i), _root);
        s.T->Transform().SetLocalPosition(L(s.At));
        // Seat angles turn clockwise in the sea's y-down space while local y points up, hence the
        // minus here and in the SetAngle calls below.
        SetAngle(*s.T, -s.Angle);
        // The anchor's local units: x along the plate, y from the plate towards the sea.
        s.Halo = Under(NewSprite("halo", FishingAssets::Fx("glow"), 205, true), s.T, {0, 20, 0});
        Fit(s.Halo, 450, 249.6f);
        s.Halo->SetColor({1, 0.75f, 0.3f, 0});
        SpritePtr plate = FishingAssets::Picture("Table/plate_seat_" + s.Led);
        if (!plate) plate = FishingAssets::Picture("Table/plate_seat");
        s.Plate = Under(NewSprite("plate", plate, 206, false), s.T, {0, 0, 0});
        Fit(s.Plate, 368, 104);
        s.LedR =
            Under(NewSprite("led", FishingAssets::Picture("Table/led_" + s.Led), 207, false), s.T, {0, 2, 0});
        Fit(s.LedR, 250, 56);
        s.BadgeR = Under(NewSprite("badge", FishingAssets::Fx("badge"), 207, false), s.T, {-104, -1, 0});
        Fit(s.BadgeR, 60, 60);
        s.Plate->SetEnabled(false);
        s.LedR->SetEnabled(false);
        s.BadgeR->SetEnabled(false);
        const float size = 0.9f * CannonSize() * ScaleOf(s.Index);
        s.BaseR = NewSprite("base", FishingAssets::CannonBase(s.Index, PivotOf(s.Index)), 207, false);
        FitCannon(s.BaseR, size);
        s.BaseR->Owner().Transform().SetLocalPosition(L(s.Cannon));
        SetAngle(s.BaseR->Owner(), -s.Angle);
        // The base is no child of this pivot, so turning the pivot swings only the turret.
        s.Pivot = &Kit::SceneObject::Create("cannon" + std::to_string(i), _root);
        s.Pivot->Transform().SetLocalPosition(L(s.Cannon));
        SetAngle(*s.Pivot, -s.Angle);
        SpritePtr turret = FishingAssets::CannonTurret(s.Index, PivotOf(s.Index));
        if (!turret) turret = FishingAssets::Cannon(2);
        s.CannonR = Under(NewSprite("body", turret, 208, false), s.Pivot, {0, 0, 0});
        FitCannon(s.CannonR, size);
        // s stays valid after the move: the Seat lives on the heap and the vector holds just its
        // owning pointer. _playerSeat relies on the same.
        _seats.push_back(std::move(seat));
        PlaceStation(s);
        PaintSeat(s);
    }
    SetMySeat(-1);
}

// The angle alone picks the edge: where the cosine dominates or ties, the bottom (cosine above 0)
// or the top, otherwise the left (sine above 0) or the right. The cannon sits 110 inside that edge
// and keeps its own place along it, held 170 off the ends. Angle 90 with a cannon at y 100 gives x
// = _vx0 + 110 and y = 170.
FishingWorld::Vec2 FishingWorld::CannonDisplayPosition(const Seat& seat) const {
    const float a = seat.Angle / Deg;
    const float s = std::sin(a), c = std::cos(a);
    Vec2 p;
    if (std::fabs(c) >= std::fabs(s)) {
        p.x = seat.Cannon.x < 170 ? 170 : std::min(seat.Cannon.x, _w - 170);
        p.y = c > 0 ? _vy1 - 110 : _vy0 + 110;
    } else {
        p.y = seat.Cannon.y < 170 ? 170 : std::min(seat.Cannon.y, _h - 170);
        p.x = s > 0 ? _vx0 + 110 : _vx1 - 110;
    }
    return p;
}

// seat.Cannon stays untouched, so repeated calls do not drift. At is measured from VisualCannon
// and must be worked out after it.
void FishingWorld::PlaceStation(Seat& seat) {
    seat.VisualCannon = CannonDisplayPosition(seat);
    seat.At = Behind(seat.VisualCannon, seat.Angle);
    if (seat.T) seat.T->Transform().SetLocalPosition(L(seat.At));
    if (seat.BaseR) seat.BaseR->Owner().Transform().SetLocalPosition(L(seat.VisualCannon));
    if (seat.Pivot) seat.Pivot->Transform().SetLocalPosition(L(seat.VisualCannon));
}

// Brings the stations to the current visible bounds. The value label hangs from the seat's anchor
// and moves with it, but the coins label is placed in the root's space, so its shown balance is
// voided to have SeatNumbers build it again.
void FishingWorld::RePlaceStations() {
    for (auto& seat : _seats) {
        if (!seat->T) continue;
        PlaceStation(*seat);
        seat->ShownBalance = -1;
    }
    // Otherwise SetSeat would see unchanged coins and return before SeatNumbers.
    _seatCoins = -1;
    if (_playerSeat && _cannonBase) {
        _cannonBase->Owner().Transform().SetLocalPosition(L(_playerSeat->VisualCannon));
        if (_cannonPivot) _cannonPivot->Transform().SetLocalPosition(L(_playerSeat->VisualCannon));
    }
}

// Seats missing from the list keep their state, and entries outside the built seats are skipped.
void FishingWorld::SetSeats(const std::vector<SeatInfoDto>* list) {
    if (!list) return;
    for (const SeatInfoDto& entry : *list) {
        if (entry.seat < 0 || entry.seat >= static_cast<int32_t>(_seats.size())) continue;
        Seat& seat = *_seats[static_cast<size_t>(entry.seat)];
        const bool wasTaken = seat.Taken;
        seat.Taken = entry.taken || seat.Player;
        seat.Name = entry.name;
        // The player's own numbers come through SetSeat, so the list does not overwrite them.
        // Taken is set before this point because SeatNumbers reads it.
        if (!seat.Player && entry.taken) {
            seat.CannonValue = entry.cannon;
            seat.Balance = entry.balance;
            SeatNumbers(seat, entry.cannon, entry.balance);
            SpritePtr turret = FishingAssets::CannonTurret(seat.Index, PivotOf(seat.Index));
            if (!turret) turret = FishingAssets::Cannon(BarrelsFor(entry.cannon));
            if (seat.CannonR && turret && turret != seat.CannonR->GetSprite()) {
                seat.CannonR->SetSprite(turret);
                FitCannon(seat.CannonR, 0.9f * CannonSize() * ScaleOf(seat.Index));
            }
        }
        if (seat.Taken != wasTaken || !seat.Taken) PaintSeat(seat);
    }
}

// Any index out of range means no seat. The old seat loses Player before it is painted, because
// PaintSeat reads the flag; its Taken stays set until a later list frees it, so until then it
// looks like another player's.
void FishingWorld::SetMySeat(int index) {
    Seat* seat = index >= 0 && index < static_cast<int>(_seats.size())
                     ? _seats[static_cast<size_t>(index)].get()
                     : nullptr;
    if (seat && seat == _playerSeat) return;
    if (Seat* previous = _playerSeat) {
        previous->Player = false;
        PlaceStation(*previous);
        PaintSeat(*previous);
    }
    _playerSeat = seat;
    // Lets the next SetSeat write its numbers to the new seat even if they have not changed.
    _seatValue = -1;
    _seatCoins = -1;
    if (_windowLabel) _windowLabel->Destroy();
    _windowLabel.reset();
    _windowValue = -1;
    if (!seat) {
        if (_cannonPivot) _cannonPivot->SetActive(false);
        if (_cannonBase) _cannonBase->Owner().SetActive(false);
        return;
    }
    seat->Player = true;
    seat->Taken = true;
    PlaceStation(*seat);
    if (seat->Pivot) seat->Pivot->SetActive(false);
    const float size = CannonSize() * ScaleOf(seat->Index);
    if (_cannonBase) {
        _cannonBase->SetSprite(FishingAssets::CannonBase(seat->Index, PivotOf(seat->Index)));
        FitCannon(_cannonBase, size);
    }
    if (auto turret = FishingAssets::CannonTurret(seat->Index, PivotOf(seat->Index)); turret && _cannonBody) {
        _cannonBody->SetSprite(turret);
        FitCannon(_cannonBody, size);
    }
    if (_cannonBase) {
        auto& o = _cannonBase->Owner();
        o.Transform().SetLocalPosition(L(seat->VisualCannon));
        SetAngle(o, -seat->Angle);
        o.SetActive(true);
    }
    // The value label may have been built at the 0.9 scale of another player's seat, so the labels
    // are dropped for SeatNumbers to build afresh.
    if (seat->LedLabel) seat->LedLabel->Destroy();
    if (seat->BadgeLabel) seat->BadgeLabel->Destroy();
    seat->LedLabel.reset();
    seat->BadgeLabel.reset();
    seat->LedFrame = seat->BadgeFrame = nullptr;
    seat->ShownBalance = -1;
    seat->ShownValue = -1;
    _cannon = seat->Cannon;
    if (_cannonPivot) {
        _cannonPivot->Transform().SetLocalPosition(L(seat->VisualCannon));
        SetAngle(*_cannonPivot, -seat->Angle);
        _cannonPivot->SetActive(true);
    }
    // The aim starts straight ahead, and in radians, unlike seat.Angle.
    _aimAngle = seat->Angle / Deg;
    PaintSeat(*seat);
}

// A free seat shows no cannon and a dim tint, another player's seat shows its own cannon, and the
// player's seat shows the halo but not its own cannon, since the shared one stands there.
void FishingWorld::PaintSeat(Seat& seat) {
    const bool on = seat.Taken || seat.Player;
    const Kit::Color tint = on ? Kit::Color::White() : EmptySeat;
    if (seat.Plate) {
        seat.Plate->SetColor(
            {tint.r * _plateTint.r, tint.g * _plateTint.g, tint.b * _plateTint.b, tint.a * _plateTint.a});
        seat.Plate->SetEnabled(false);
    }
    if (seat.LedR) {
        seat.LedR->SetColor(tint);
        seat.LedR->SetEnabled(false);
    }
    if (seat.BadgeR) seat.BadgeR->SetColor(tint);
    if (seat.CannonR) seat.CannonR->SetColor(tint);
    const bool other = seat.Taken && !seat.Player;
    if (seat.Pivot) seat.Pivot->SetActive(other);
    if (seat.BaseR) seat.BaseR->Owner().SetActive(other);
    if (seat.Halo) seat.Halo->SetColor({1, 0.75f, 0.3f, seat.Player ? 0.32f : 0});
    // Voiding the shown numbers makes the next player's labels appear even if their numbers equal
    // the old ones. The frames are children of the labels, so their pointers are cleared too.
    if (!on) {
        if (seat.LedLabel) seat.LedLabel->Destroy();
        if (seat.BadgeLabel) seat.BadgeLabel->Destroy();
        seat.LedLabel.reset();
        seat.BadgeLabel.reset();
        seat.LedFrame = seat.BadgeFrame = nullptr;
        seat.ShownBalance = seat.ShownValue = -1;
    }
}

// The alpha swings between 0.10 and 0.38 and replaces the fixed 0.32 from PaintSeat.
void FishingWorld::AnimateSeats() {
    if (_playerSeat && _playerSeat->Halo)
        _playerSeat->Halo->SetColor(
            {1, 0.75f, 0.3f, 0.24f + 0.14f * static_cast<float>(std::sin(2.6 * Now()))});
}

// The cache is written only after the guards, so numbers that come too early are still drawn by a
// later call.
void FishingWorld::SetSeat(int32_t cannonValue, int64_t coins) {
    if (!_glyphs || !_root || !_playerSeat) return;
    if (cannonValue == _seatValue && coins == _seatCoins) return;
    _seatValue = cannonValue;
    _seatCoins = coins;
    SeatNumbers(*_playerSeat, cannonValue, coins);
}

// The value hangs from the seat's anchor and turns with it; the coins hang from the root and
// ignore the seat's angle, turning only by their look's own rotation. A changed look takes effect
// when its label is next rebuilt, except that the coins' show flag is applied on each call.
void FishingWorld::SeatNumbers(Seat& seat, int32_t cannonValue, int64_t coins) {
    if (!_glyphs) return;
    const HudDto hud = FishingHud::Of(_cfg ? &*_cfg : nullptr);
    const HudSeatDto* entry = FishingHud::Seat(&hud, seat.Index);
    HudTextDto valueLook;
    if (entry && entry->value) {
        valueLook = *entry->value;
    } else {
        valueLook.size = 26;
        valueLook.maxW = 78;
        valueLook.align = "center";
        valueLook.colour = "#fff2b3";
    }
    // Moves the centre so that the chosen edge meets the anchor point: a left-aligned text shown
    // 60 wide shifts by +30, a right-aligned one by -30.
    auto shift = [](const HudTextDto& look, float shown) {
        return look.align == "left" ? shown / 2 : look.align == "right" ? -shown / 2 : 0.0f;
    };
    if (cannonValue != seat.ShownValue) {
        seat.ShownValue = cannonValue;
        if (seat.BadgeLabel) seat.BadgeLabel->Destroy();
        seat.BadgeLabel.reset();
        seat.BadgeFrame = nullptr;
        const float k = seat.Player ? 1.0f : 0.9f;
        const Kit::Color colour =
            FishingHud::ColourOf(valueLook.colour, Kit::Color32(Kit::Color{1, 0.95f, 0.7f, 1}));
        DigitLabel& label =
            seat.BadgeLabel.emplace(seat.T, &*_glyphs, Digits(cannonValue), k * valueLook.size, 224, colour);
        // Only ever shrinks: with k 1 and maxW 78, a label 104 wide gets 0.75, while one 50 wide
        // keeps 1.
        const float fit = label.Width > k * valueLook.maxW ? k * valueLook.maxW / label.Width : 1;
        const float d = shift(valueLook, label.Width * fit);
        const float r = valueLook.rot / Deg;
        // The anchor's local y already points from the plate towards the sea (the cannon point is
        // its local (0, PlateDrop)), so the look's offsets go in as they stand.
        const float lx = std::cos(r) * d + k * valueLook.x;
        // The sine is subtracted because local y points up; the coins, placed in y-down sea space,
        // add it.
        const float ly = k * (valueLook.y + WindowY) + PlateDrop - std::sin(r) * d;
        label.Root->Transform().SetLocalPosition({lx, ly, 0});
        SetAngle(*label.Root, -valueLook.rot);
        label.Root->Transform().SetLocalScale({fit, fit, 1});
        seat.BadgeFrame = NumberFrame(&label, &valueLook, 223);
        label.Root->SetActive(valueLook.show);
    }
    const bool on = seat.Taken || seat.Player;
    const HudTextDto* coinsLook = entry && entry->coins ? &*entry->coins : nullptr;
    // Declared out here because defaults ends with the block below, while coinsLook is still read
    // after it.
    std::optional<HudTextDto> builtIn;
    if (!coinsLook) {
        const std::vector<SeatPosDto> positions = _cfg ? _cfg->seats : std::vector<SeatPosDto>{};
        const HudDto defaults = FishingHud::Defaults(positions);
        // Every seat takes its own built-in look (seats 6 and 7 too).
        if (const HudSeatDto* own = FishingHud::Seat(&defaults, seat.Index); own && own->coins)
            builtIn = own->coins;
        if (builtIn) coinsLook = &*builtIn;
    }
    if (on && coins != seat.ShownBalance) {
        seat.ShownBalance = coins;
        if (seat.LedLabel) seat.LedLabel->Destroy();
        seat.LedLabel.reset();
        seat.LedFrame = nullptr;
        if (coinsLook) {
            const Kit::Color colour =
                FishingHud::ColourOf(coinsLook->colour, Kit::Color32(Kit::Color{1, 0.92f, 0.5f, 1}));
            DigitLabel& label =
                seat.LedLabel.emplace(_root, &*_glyphs, Digits(coins), coinsLook->size, 280, colour);
            const float fit = label.Width > coinsLook->maxW ? coinsLook->maxW / label.Width : 1;
            const float d = shift(*coinsLook, label.Width * fit);
            const float a = seat.Angle / Deg, s = std::sin(a), c = std::cos(a), r = coinsLook->rot / Deg;
            // The look's x runs along the seat's edge and its y towards the sea: an offset of (10,
            // 20) becomes (10, -20) at angle 0 and (20, 10) at 90. The last term is the alignment
            // shift along the text's own direction.
            const Vec2 at = seat.VisualCannon +
                            Vec2{c * coinsLook->x + s * coinsLook->y, s * coinsLook->x - c * coinsLook->y} +
                            Vec2{std::cos(r), std::sin(r)} * d;
            label.Root->Transform().SetLocalPosition(L(at));
            SetAngle(*label.Root, -coinsLook->rot);
            label.Root->Transform().SetLocalScale({fit, fit, 1});
            seat.LedFrame = NumberFrame(&label, coinsLook, 279);
            label.Root->SetActive(coinsLook->show);
        }
    }
    if (!on) {
        if (seat.LedLabel) seat.LedLabel->Destroy();
        seat.LedLabel.reset();
        seat.ShownBalance = -1;
    }
    if (seat.LedLabel && seat.LedLabel->Root)
        seat.LedLabel->Root->SetActive(on && (!entry || !entry->coins || entry->coins->show));
}

// The frame hangs under the label's root and so shares its shrink, which is why the unscaled Width
// is used. Callers pass an order one below the digits' to keep it behind them.
SpriteRenderer* FishingWorld::NumberFrame(const DigitLabel* label, const HudTextDto* look, int order) {
    if (!label || !label->Root || !look || (look->frame != "tag" && look->frame != "box")) return nullptr;
    SpritePtr picture = FishingAssets::Picture("Table/ui_tag");
    if (!picture) return nullptr;
    SR* r = NewSprite("frame", picture, order, false);
    r->Owner().SetParent(label->Root, false);
    r->SetColor(look->frame == "box" ? Kit::Color{0.05f, 0.08f, 0.18f, 0.8f} : Kit::Color::White());
    const Vec2 size = picture->Size();
    // A label 60 wide in size 26 gets a frame 83.4 by 32.24, divided by the picture's size to give
    // a scale; the 0.01 prevents a division by zero.
    r->Owner().Transform().SetLocalScale({(label->Width + 0.9f * look->size) / std::max(size.x, 0.01f),
                                          1.24f * look->size / std::max(size.y, 0.01f), 1});
    return r;
}

}  // namespace Games::Fishing

// Seat slots in 2D: chairs round the ellipse, avatar pods with glow, ring and turn timer, name
// plates, the two cards lying on the felt, the face-up cards of a showdown, the bet spot and the
// dealer button's point; and the 2D chip stack of an amount.
#include <algorithm>
#include <cmath>

#include "games/poker/protocol/CardCode.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/math/Checked.h"
#include "kit/ui/Painter2D.h"

namespace Games::Poker {

using namespace Kit::UI;

// Builds the 2D elements of each seat slot and stacks chip pictures for an amount. BuildSeats
// makes one view per slot, taking its points either from the 3D room or from the ellipse with
// chair pictures, and hands each to BuildSeatUi for the plate, cards and bet spot. Views are
// stored by slot, counted from the hero's seat, so ViewOf turns a seat number into a slot. The
// views hold plain pointers to elements that the stage's layers own, and the parts made by
// BuildSeatUi start hidden.
PokerScreen::TimerRing::TimerRing() {
    SetPickingMode(PickingMode::Ignore);
    SetPaint([this](Painter2D& p) {
        if (Progress <= 0) return;
        const RectF r = ContentRect();
        const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
        // A stroke is centred on its path, so the radius gives up half the width to stay inside
        // the box: a 120 unit box with width 8 gives 60 - 4 = 56.
        const float radius = std::min(r.width, r.height) / 2 - Width / 2;
        p.lineWidth = Width;
        p.lineCap = LineCap::Round;
        // A dark full circle goes down first as the track, and the coloured arc is painted over
        // it.
        p.strokeColor = ColorF{0, 0, 0, 0.55f};
        p.BeginPath();
        p.Arc(c, radius, 0, 360);
        p.Stroke();
        p.strokeColor = Colour;
        p.BeginPath();
        // The arc starts at -90, the top of the circle. Progress 0.25 ends at 0, a quarter turn,
        // and anything above 1 is held to one full turn.
        p.Arc(c, radius, -90, std::clamp(Progress, 0.0f, 1.0f) * 360 - 90);
        p.Stroke();
    });
}

// Turns the table so that the hero sits in slot 0. The pointer reaches into _views, so it must not
// be kept across a BuildSeats call that rebuilds them.
PokerScreen::SeatView* PokerScreen::ViewOf(int seat) {
    // A seat the table does not have is nobody's: never wrapped round onto another seat.
    if (seat < 0 || seat >= _seats) return nullptr;
    // Without a valid hero seat, seat 0 takes slot 0 and slots equal seat numbers.
    const int hero = _heroSeat >= 0 && _heroSeat < _seats ? _heroSeat : 0;
    // Adding _seats keeps the dividend positive, since % keeps the sign in C++. With 6 seats and
    // the hero in seat 4, seat 1 gives (1 - 4 + 6) % 6 = slot 3.
    const int i = (seat - hero + _seats) % _seats;
    return i < static_cast<int>(_views.size()) ? &_views[i] : nullptr;
}

// Does nothing when the count is unchanged, so repeated calls are cheap. Remeasure sets _seats to
// -1 first to force a rebuild at new points.
void PokerScreen::BuildSeats(int seats) {
    if (seats == _seats && static_cast<int>(_views.size()) == seats) return;
    _seats = seats;
    // Clearing the views would not remove their elements, so the outer ones leave the tree first
    // and take their children along. Pointers may be null: a room seat has no chair, and one built
    // on a detached stage has no elements at all.
    for (SeatView& v : _views)
        for (El* e : {v.Chair, v.Pod, v.Plate, v.Flat, v.Shown, v.Bet})
            if (e && e->Parent()) e->RemoveFromHierarchy();
    _views.clear();
    _platePicture.clear();
    _shownAmount.clear();
    // A negative count would become a huge unsigned size here and make reserve throw.
    _views.reserve(std::max(seats, 0));
    PokerWorld* world = World();
    // The room gets the new count before its seat points are asked for below.
    if (world) world->SetSeats(seats);
    for (int slot = 0; slot < seats; ++slot) {
        SeatView v;
        v.Slot = slot;
        v.Angle = PokerLayout::AngleOf(slot, seats);
        if (world) {
            // The room's seat ring anchors the seat; its person stands in for the avatar. A
            // detached stage gets its elements from the re-measure after the first fit.
            if (_stage && _stage->GetPanel()) {
                v.Point = Stage(world->SeatLocal(slot));
                v.Head = Stage(world->HeadLocal(slot));
                v.Scale = 1;
                v.Avatar = 90;
                v.PlateAt = Stage(world->PlateLocal(slot));
                BuildSeatUi(v, Stage(world->FeltLocal(slot, 0.13f)), Stage(world->BetLocal(slot)));
            }
            // The view is stored even without elements, so the number of views still matches the
            // seat count and slots stay valid indices.
            _views.push_back(v);
            continue;
        }
        v.Point = PokerLayout::SeatPoint(v.Angle);
        v.Scale = PokerLayout::Depth(v.Point.y);
        const ChairPick chair = PokerLayout::ChairFor(v.Angle);
        const TexPtr texture = Tex("Room/" + chair.sprite);
        // Without a texture the chair still gets a size, 260 by 300 before scaling, so the head
        // and plate positions below stay usable.
        const float cw = (texture ? texture->Width() : 260.0f) * v.Scale;
        const float ch = (texture ? texture->Height() : 300.0f) * v.Scale;
        auto chairImg = Img("Room/" + chair.sprite, cw, ch);
        // The anchor is a fraction of the picture's width, so a mirrored chair measures it from
        // the other side: 0.4 becomes 0.6. The head point below follows the same rule.
        const float ax = chair.mirrored ? 1 - chair.anchor.x : chair.anchor.x;
        const float left = v.Point.x - ax * cw, top = v.Point.y - chair.anchor.y * ch;
        chairImg->Style().left = left;
        chairImg->Style().top = top;
        if (chair.mirrored) chairImg->Style().scale = ScaleXY{-1, 1};
        chairImg->SetName("pk-chair-" + std::to_string(slot));
        v.Chair = (PokerLayout::BehindTable(v.Angle) ? _farLayer : _nearLayer)->Add(std::move(chairImg));
        const float hx = chair.mirrored ? 1 - chair.head.x : chair.head.x;
        v.Head = {left + hx * cw, std::clamp(top + chair.head.y * ch, 64.0f, 771.0f)};
        // Avatars follow only half of the depth scaling so that far faces stay readable: a scale
        // of 0.8 turns 92 into 92 * 0.9 = 82.8.
        v.Avatar = (slot == 0 ? 96.0f : 92.0f) * ((v.Scale - 1) * 0.5f + 1);

        const float A = v.Avatar;
        auto pod = std::make_unique<El>();
        Abs(pod.get());
        pod->SetPickingMode(PickingMode::Ignore);
        // The pod is 36 larger than the avatar, and each part's offset is half its size
        // difference: 18 for the face, 13 for the ring, 6 for the timer. The glow is larger than
        // the pod, so its offset goes negative.
        Place(pod.get(), v.Head, A + 36, A + 36);
        pod->Style().alignItems = Align::Center;
        auto glow = Img("Ui/glow", 2.3f * A, 2.3f * A);
        glow->Style().left = glow->Style().top = (A + 36) / 2 - 1.15f * A;
        glow->Style().opacity = 0;
        v.Glow = pod->Add(std::move(glow));
        auto face = Img("Avatars/a0", A, A);
        face->Style().left = face->Style().top = 18;
        Round(face.get(), A / 2);
        v.Face = pod->Add(std::move(face));
        auto ring = Img("Ui/ring", A + 10, A + 10);
        ring->Style().left = ring->Style().top = 13;
        pod->Add(std::move(ring));
        auto timer = std::make_unique<TimerRing>();
        Abs(timer.get());
        timer->Width = 8;
        timer->Style().left = timer->Style().top = 6;
        timer->Style().width = timer->Style().height = A + 24;
        v.Timer = pod->Add(std::move(timer));
        pod->SetName("pk-pod-" + std::to_string(slot));
        v.Pod = _podLayer->Add(std::move(pod));

        const Vec2 c = PokerLayout::Center;
        // Cards lie 24 percent of the way from the seat point to the centre and the bet 52
        // percent, before OnFelt adjusts them. From x 200 towards a centre at 1000 that is 392 and
        // 616.
        const Vec2 felt = PokerLayout::OnFelt(
            {v.Point.x + (c.x - v.Point.x) * 0.24f, v.Point.y + (c.y - v.Point.y) * 0.24f}, 440, 146);
        const Vec2 bet = PokerLayout::OnFelt(
            {v.Point.x + (c.x - v.Point.x) * 0.52f, v.Point.y + (c.y - v.Point.y) * 0.52f}, 330, 98);
        BuildSeatUi(v, felt, bet);
        _views.push_back(v);
    }
}

// Expects Slot, Angle and Point to be set already, plus PlateAt with a room or Head and Avatar
// without one. It also reads the layout centre and Squash, which is why Remeasure updates those
// before rebuilding.
void PokerScreen::BuildSeatUi(SeatView& v, Vec2 feltAt, Vec2 betAt) {
    const float w = v.Hero() ? 200.0f : 184.0f;
    const std::string slot = std::to_string(v.Slot);
    const bool room = World() != nullptr;
    // With a room the person replaces the avatar, so empty elements stand in and Glow, Face and
    // Timer are non-null in both modes.
    if (!v.Pod) {
        auto pod = std::make_unique<El>();
        Abs(pod.get());
        pod->SetPickingMode(PickingMode::Ignore);
        v.Glow = pod->Add(std::make_unique<El>());
        v.Face = pod->Add(std::make_unique<El>());
        v.Timer = pod->Add(std::make_unique<TimerRing>());
        pod->SetName("pk-pod-" + slot);
        v.Pod = _podLayer->Add(std::move(pod));
    }
    auto plate = std::make_unique<El>();
    Abs(plate.get());
    plate->SetPickingMode(PickingMode::Ignore);
    plate->Style().alignItems = Align::Center;
    Slice(plate.get(), "Ui/plate", 20, 20, 20, 20, 0.7f);
    Pad(plate.get(), 12, 6);
    plate->Style().width = w;
    Vec2 c = room ? v.PlateAt : Vec2{v.Head.x, v.Head.y + v.Avatar / 2 + 34};
    // Half the plate's width plus 6 is kept free at both sides, so a 184 wide plate has its centre
    // at 98 or more.
    c.x = std::clamp(c.x, w / 2 + 6, PokerLayout::W - w / 2 - 6);
    c.y = std::clamp(c.y, 40.0f, 901.0f);
    // The clamped centre is stored back because the showdown cards below are placed from it.
    v.PlateAt = c;
    plate->Style().left = c.x - w / 2;
    plate->Style().top = c.y - 36;
    v.Name = plate->Add(Text("", 23, ColorF{1, 1, 1, 1}, false));
    auto row = std::make_unique<El>();
    row->Style().flexDirection = FlexDirection::Row;
    row->Style().alignItems = Align::Center;
    row->SetPickingMode(PickingMode::Ignore);
    auto chip = std::make_unique<El>();
    chip->Style().width = chip->Style().height = 24;
    chip->Style().marginRight = 6;
    SetImage(chip.get(), "Ui/chip_icon");
    chip->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
    chip->SetPickingMode(PickingMode::Ignore);
    row->Add(std::move(chip));
    v.Stack = row->Add(Text("", 26, ColorF{1, 1, 1, 1}, true));
    plate->Add(std::move(row));
    plate->SetName("pk-plate-" + slot);

    v.FeltAt = feltAt;
    v.Lie = PokerLayout::LieAngle(v.Point, Squash);
    auto flat = Flat(v.FeltAt, v.Lie);
    El* lie = flat->ChildAt(0);
    for (int i = 0; i < 2; ++i) {
        auto card = CardPicture(FlatW, FlatH, std::nullopt);
        card->Style().left = i == 0 ? -35.0f : -11.0f;
        card->Style().top = -32;
        card->Style().rotate = i == 0 ? -6.0f : 6.0f;
        v.Card[i] = lie->Add(std::move(card));
    }
    Show(flat.get(), false);
    v.Flat = _feltLayer->Add(std::move(flat));

    const float m = v.Hero() ? 96.0f : 64.0f;
    auto shown = std::make_unique<El>();
    Abs(shown.get());
    shown->SetPickingMode(PickingMode::Ignore);
    shown->Style().alignItems = Align::Center;
    auto upRow = std::make_unique<El>();
    upRow->Style().flexDirection = FlexDirection::Row;
    upRow->SetPickingMode(PickingMode::Ignore);
    // The second card starts at 0.88 of a card width, so the row spans 0.88 + 1 widths.
    upRow->Style().width = 1.88f * m;
    upRow->Style().height = 1.4f * m;
    for (int i = 0; i < 2; ++i) {
        // The second card lies over the first's edge, placed rather than flowed.
        auto up = CardPicture(m, 1.4f * m, std::nullopt);
        up->Style().left = i == 0 ? 0.0f : 0.88f * m;
        up->Style().top = 0;
        v.Up[i] = upRow->Add(std::move(up));
    }
    shown->Add(std::move(upRow));
    auto label = Text("", 18, Gold, true);
    label->Style().marginTop = 2;
    v.ShownLabel = shown->Add(std::move(label));
    const float shownH = 1.4f * m + 26;
    if (v.Hero()) {
        Place(shown.get(), {v.PlateAt.x + w / 2 + 0.95f * m + 6, v.PlateAt.y - 24}, 1.9f * m, shownH);
    } else {
        // The cards and the hand's name stand wholly above the plate, so the plate hides neither;
        // a seat too near the top edge keeps them beside its plate instead, towards the middle.
        const float above = v.PlateAt.y - 36 - 4 - shownH / 2;
        // For a seat other than the hero's, shownH is 115.6, so a plate centred at y 160 puts the
        // cards at 62.2, above the limit of 49.8. A plate at 120 would give 22.2, so they go
        // beside it.
        if (above >= shownH / 2 - 8) {
            Place(shown.get(), {v.PlateAt.x, above}, 1.9f * m, shownH);
        } else {
            const float side = v.PlateAt.x < PokerLayout::Center.x ? 1.0f : -1.0f;
            Place(shown.get(),
                  {v.PlateAt.x + side * (w / 2 + 0.95f * m + 6), std::max(v.PlateAt.y, shownH / 2 - 8)},
                  1.9f * m, shownH);
        }
    }
    Show(shown.get(), false);
    v.Shown = _podLayer->Add(std::move(shown));

    v.BetAt = betAt;
    auto bet = std::make_unique<El>();
    Abs(bet.get());
    bet->SetPickingMode(PickingMode::Ignore);
    bet->Style().left = betAt.x;
    bet->Style().top = betAt.y;
    // A box of no size makes the bet spot itself the origin, and the chips and label are offset
    // from it.
    bet->Style().width = bet->Style().height = 0;
    auto chips = std::make_unique<El>();
    Abs(chips.get());
    chips->Style().left = -22;
    chips->Style().top = 14;
    chips->SetPickingMode(PickingMode::Ignore);
    v.BetChips = bet->Add(std::move(chips));
    auto betLabel = Text("", 22, ColorF{1, 1, 1, 1}, true);
    Abs(betLabel.get());
    betLabel->Style().left = 26;
    betLabel->Style().top = -6;
    v.BetLabel = bet->Add(std::move(betLabel));
    if (room) {
        // The 3D chips show the bet; the amount sits in a box beside them on the side away from
        // the middle, where the pot's figure stands.
        auto& ls = v.BetLabel->Style();
        if (betAt.x > PokerLayout::Center.x) {
            ls.left = 30;
        } else {
            // Pinning the right edge with an automatic left makes a longer amount grow outwards,
            // away from the pot. The parent has no width, so that edge stays 30 left of the spot.
            ls.left = Length::Auto();
            ls.right = 30;
        }
        ls.top = -18;
        ls.color = ColorF{1, 0.82f, 0.3f, 1};
        ls.fontSize = 24;
        Slice(v.BetLabel, "Ui/bet_box", 14, 14, 14, 14, 0.7f);
        Pad(v.BetLabel, 10, 2);
        ls.minWidth = 46;
        Show(v.BetChips, false);
    }
    Show(bet.get(), false);
    v.Bet = _feltLayer->Add(std::move(bet));

    const Vec2 centre = PokerLayout::Center;
    float nx = centre.x - v.FeltAt.x, ny = centre.y - v.FeltAt.y;
    const float len = std::sqrt(nx * nx + ny * ny);
    // Cards lying exactly on the centre have no direction; the vector stays zero and the button
    // point falls on the cards' point.
    if (len > 0) nx /= len, ny /= len;
    const float s = v.Angle >= 0 ? -1.0f : 1.0f;
    // Steps 26 towards the centre and 64 sideways, with the side chosen by the sign of Angle. For
    // cards straight below the centre the direction is (0, -1), so a negative angle gives x + 64,
    // y - 26 and any other gives x - 64, y - 26.
    v.ButtonAt = {v.FeltAt.x + 26 * nx + 64 * s * -ny, v.FeltAt.y + 26 * ny + 64 * s * nx};

    auto bar = std::make_unique<El>();
    bar->Style().height = 5;
    bar->Style().marginTop = 2;
    // The plate centres its children; this keeps the bar at the left edge whatever its width.
    bar->Style().alignSelf = Align::FlexStart;
    bar->Style().backgroundColor = ColorF{0.35f, 1, 0.45f, 1};
    Round(bar.get(), 2);
    bar->Style().display = Display::None;
    v.Bar = plate->Add(std::move(bar));
    Show(v.Pod, false);
    Show(plate.get(), false);
    v.Plate = _podLayer->Add(std::move(plate));
}

// Moves the whole element but turns just the child named "lie", so other children keep their own
// rotation.
void PokerScreen::MoveFlat(El* flat, Vec2 at, float angle) {
    if (!flat) return;
    flat->Style().left = at.x;
    flat->Style().top = at.y;
    for (int i = 0; i < flat->ChildCount(); ++i)
        if (flat->ChildAt(i)->Name() == "lie") flat->ChildAt(i)->Style().rotate = angle;
}

void PokerScreen::SetFace(El* card, const std::optional<std::string>& face) {
    if (!card) return;
    const std::optional<std::string> path = CardCode::PicturePath(face.value_or(""));
    if (!path) {
        // With no picture for the code, the old one is removed so that a reused card does not keep
        // showing its previous face.
        card->Style().backgroundImage = BackgroundImage{};
        return;
    }
    SetImage(card, *path);
}

// Picks chips greedily in ChipOrder, each worth its ChipBb multiple of the big blind. A multiple
// of 5 with bb 20 is worth 100, so 350 takes three and passes 50 on. Once the limit is reached the
// rest is dropped, so the stack is a picture and not an exact sum.
std::vector<std::string> PokerScreen::ChipsFor(int64_t amount, int64_t bb, int most) {
    std::vector<std::string> chips;
    if (amount <= 0) return chips;
    const int64_t unit = std::max<int64_t>(1, bb);
    for (size_t i = 0; i < ChipOrder.size() && static_cast<int>(chips.size()) < most; ++i) {
        // Saturating keeps a huge blind from overflowing, and the floor of 1 keeps the division
        // below from dividing by zero.
        const int64_t value =
            std::max<int64_t>(1, Kit::Checked::SaturatingMultiply<int64_t>(unit, ChipBb[i]));
        int64_t count = 0;
        // An entry with multiple 0 has no value of its own: it adds one chip for whatever is left
        // and subtracts nothing.
        if (ChipBb[i] != 0)
            count = std::min<int64_t>(most - static_cast<int64_t>(chips.size()), amount / value);
        else
            count = amount > 0 ? 1 : 0;
        for (int64_t k = 0; k < count; ++k) chips.emplace_back(ChipOrder[i]);
        if (ChipBb[i] != 0) amount -= value * count;
    }
    // A positive amount shows at least one chip, even if the loop picked none.
    if (chips.empty()) chips.emplace_back("white");
    // The first chips picked move to the end of the list, which FillChips draws at the top of the
    // stack.
    std::reverse(chips.begin(), chips.end());
    return chips;
}

void PokerScreen::FillChips(El* box, int64_t amount, int64_t bb, int most, float cw) {
    if (!box) return;
    // Emptied before the amount is checked, so zero leaves no old chips behind.
    box->Clear();
    if (amount <= 0) return;
    const auto chips = ChipsFor(amount, bb, most);
    for (size_t k = 0; k < chips.size(); ++k) {
        auto chip = Img("Chips/chip_" + chips[k], cw, 0.75f * cw);
        chip->Style().left = 0;
        // The stack grows upwards from the box's origin, each chip 0.17 of its height above the
        // last. With cw 40 the tops are -30, -35.1 and -40.2.
        chip->Style().top = -0.75f * cw * (1 + 0.17f * static_cast<float>(k));
        box->Add(std::move(chip));
    }
}

}  // namespace Games::Poker

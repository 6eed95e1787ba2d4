// The screen's side of the 3D room: points of the room's table projected onto the stage, the
// layout points and felt squash re-measured after each fit, the person each seat shows, and the
// server's look and table number.
#include <algorithm>
#include <cmath>
#include <set>

#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/ui/Panel.h"

namespace Games::Poker {

using namespace Kit::UI;

Vec2 PokerScreen::Stage(Kit::Vector3 local) const {
    const PokerWorld* world = World();
    if (!world || !_stage) return {0, 0};
    const Panel* panel = _stage->GetPanel();
    const Kit::Vector2 p = world->ToStage(local, [&](Kit::Vector2 screen) {
        // Screen pixels to panel units, then undo the frame's turn and the stage's scale and offset.
        const Vec2 at = panel ? panel->ScreenToPanel({screen.x, screen.y}) : Vec2{screen.x, screen.y};
        const Vec2 l = _stage->WorldToLocal(at);
        return Kit::Vector2{l.x, l.y};
    });
    return {p.x, p.y};
}

void PokerScreen::Remeasure() {
    PokerWorld* world = World();
    if (!world || !_stage || !_stage->GetPanel()) return;
    const float ty = PokerWorld::TableY;
    PokerLayout::Center = Stage({0, ty, 0});
    PokerLayout::BoardAt = Stage({0, ty, -0.04f});
    PokerLayout::DeckAt = Stage(world->Deck());
    const auto apart = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // How much the table's depth is foreshortened against its width on screen.
    const float depth = apart(Stage({0, ty, -0.3f}), Stage({0, ty, 0.3f}));
    const float width = apart(Stage({-0.3f, ty, 0}), Stage({0.3f, ty, 0}));
    Squash = std::clamp(depth / (width < 1 ? 1.0f : width), 0.3f, 1.0f);
    PlaceTableParts();
    const int n = _seats;
    _seats = -1;
    if (n > 0) BuildSeats(n);
    if (_state) Sync(*_state);
}

void PokerScreen::PickPeople(const StateDto& s) {
    PokerWorld* world = World();
    if (!world) return;
    const LookDto* look = Present(s.table.look) ? &*s.table.look : nullptr;
    const int count = world->CharacterCount();
    std::vector<int> allowed;
    if (look)
        for (int i : look->players)
            if (i >= 0 && i < count && i != look->dealer) allowed.push_back(i);
    if (allowed.empty() && look)
        for (int i : look->players)
            if (i >= 0 && i < count) allowed.push_back(i);
    if (allowed.empty() && count >= 2)
        for (int i = 1; i < count; ++i) allowed.push_back(i);
    if (allowed.empty()) allowed.push_back(0);
    const auto isAllowed = [&](int c) {
        return std::find(allowed.begin(), allowed.end(), c) != allowed.end();
    };
    std::erase_if(_character, [&](const auto& entry) { return !isAllowed(entry.second); });

    std::set<int> used;
    for (const auto& [k, c] : _character)
        if (k >= 0 && k < static_cast<int>(s.seats.size()) && !s.seats[static_cast<size_t>(k)].empty)
            used.insert(c);
    const int m = static_cast<int>(allowed.size());
    for (const SeatDto& seat : s.seats) {
        if (seat.empty) {
            _character.erase(seat.seat);
            continue;
        }
        if (_character.count(seat.seat)) continue;
        // Stable for a name and seat on every device; distinct seats avoid repeats while they can.
        const int32_t h = Hash(seat.name + std::to_string(seat.seat));
        const int start = ((h % m) + m) % m;
        int pick = start;
        for (int step = 0; step < m; ++step) {
            const int i = (start + step) % m;
            if (!used.count(allowed[static_cast<size_t>(i)])) {
                pick = i;
                break;
            }
        }
        _character[seat.seat] = allowed[static_cast<size_t>(pick)];
        used.insert(allowed[static_cast<size_t>(pick)]);
    }
}

PokerRoomLook PokerScreen::RoomLook(const LookDto& look) {
    PokerRoomLook room;
    room.set = look.set;
    room.tableNumber = look.tableNumber;
    room.feltColor = look.feltColor;
    room.railColor = look.railColor;
    room.chairColor = look.chairColor;
    room.background = look.background;
    room.cardBack = look.cardBack;
    room.dealer = look.dealer;
    return room;
}

void PokerScreen::SyncLook(const StateDto& s) {
    PokerWorld* world = World();
    if (!world || !Present(s.table.look)) return;
    world->ApplyLook(RoomLook(*s.table.look));
    const int n = s.table.number;
    const std::string text = n <= 0 ? "--" : (n < 10 ? "0" : "") + std::to_string(n);
    world->SetTableNumber(text, s.table.look->numberColor);
}

}  // namespace Games::Poker

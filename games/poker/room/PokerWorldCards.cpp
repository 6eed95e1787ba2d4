// The room's cards: card objects with their face materials, the board row in the middle of the
// felt, and the burn, deal, turn-over and spread of the board from the deck in the dealer's hand.
// Hole cards never get a face here: the room shows the back of every player's cards.
#include <algorithm>
#include <cmath>

#include "games/poker/protocol/CardCode.h"
#include "games/poker/room/PokerTableMesh.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/Random.h"
#include "kit/gfx/Renderer.h"

namespace Games::Poker {

using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;
using Kit::Gfx::Material;
using Kit::Gfx::MeshRenderer;

namespace {

// The colour goes on the renderers as a property block because the materials are shared: cardBack_
// is on each card and Face hands out cached ones, so changing a material would tint other cards
// too. Only direct children are visited, which is where Card puts its two quads.
void Tint(SceneObject& card, Kit::Color c) {
    Kit::Gfx::PropertyBlock block;
    block.SetColor("_BaseColor", c);
    for (size_t i = 0; i < card.ChildCount(); ++i)
        for (auto* r : card.Child(i).GetComponents<Kit::Gfx::Renderer>()) r->SetPropertyBlock(block);
}

// Destroys the card at once and clears the handle, so the place can take a new card in the same
// call. An empty handle passes through unharmed.
void Drop(Kit::Weak<SceneObject>& card) {
    if (auto* c = card.Get()) SceneObject::DestroyImmediate(*c);
    card.Reset();
}

}  // namespace

std::shared_ptr<Material> PokerWorld::Face(const std::string& face) {
    if (face.empty()) return cardBack_;
    // Only real card codes become pictures: no server text grows the cache or names a path.
    const auto path = CardCode::PicturePath(face);
    // The back has one material, cardBack_, so a code that maps to the back picture gets that one
    // and makes no cache entry.
    if (!path || *path == "Cards/back") return cardBack_;
    if (auto it = faces_.find(face); it != faces_.end()) return it->second;
    auto tex = Kit::Gfx::Texture::Load("Poker/" + *path, {.mipmaps = true});
    // FacePicture is the second source, asked only when the picture could not be loaded and the
    // callback is set.
    if (!tex && FacePicture) tex = FacePicture(*path);
    auto mat = Lit({1, 1, 1, 1}, 0.45f, 0, std::move(tex));
    faces_[face] = mat;
    return mat;
}

// Builds a card as an empty parent with two quads turned opposite ways. With no rotation the back
// looks up and the face looks down, so a dealt card lies face down until it is turned to FaceUp.
// An empty face puts the back material on both sides.
SceneObject& PokerWorld::Card(const std::string& face) {
    auto& card = SceneObject::Create("Card", root_);
    auto side = [&](const char* name, float turn, float y, std::shared_ptr<Material> m) {
        auto& q = PokerTableMesh::Prim(Kit::Gfx::PrimitiveType::Quad);
        q.SetName(name);
        q.SetParent(&card, false);
        q.Transform().SetLocalRotation(Quaternion::Euler(turn, 0, 0));
        q.Transform().SetLocalPosition({0, y, 0});
        q.Transform().SetLocalScale({CardW, CardL, 1});
        auto* r = q.GetComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        // Cards receive shadows but cast none.
        r->SetCastShadows(false);
        r->SetReceiveShadows(true);
    };
    side("Back", 90, 0, cardBack_);
    // The face sits 0.0004 under the back so that the two quads do not share one plane.
    side("Face", -90, -0.0004f, Face(face));
    return card;
}

SceneObject& PokerWorld::BoardCard(const std::string& face) {
    auto& card = Card(face);
    card.Transform().SetLocalScale({BoardScale, BoardScale, BoardScale});
    return card;
}

// Place 2 is the middle of the row at x = 0; place 0 lies at -2 * BoardGap and place 4 at +2 *
// BoardGap.
Vector3 PokerWorld::BoardLocal(int i) { return {static_cast<float>(i - 2) * BoardGap, 0.762f, -0.03f}; }

// Handles whose card has been destroyed are left out, so the result can be shorter than mucked_.
std::vector<SceneObject*> PokerWorld::Mucked() const {
    std::vector<SceneObject*> out;
    for (const auto& c : mucked_)
        if (auto* card = c.Get()) out.push_back(card);
    return out;
}

// Brings the row to the given state without animation and can be called repeatedly: a place
// already showing the right code keeps its card. With five faces and shown = 3, places 0 to 2 are
// filled and 3 and 4 are emptied. After a gather, calls with cards are ignored until one arrives
// with no faces or shown = 0, which marks the new hand.
void PokerWorld::SetBoard(const std::vector<std::string>* faces, int shown) {
    if (!faces || faces->empty() || shown == 0)
        gathered_ = false;
    else if (gathered_)
        return;  // last hand's cards were collected: they must not come back
    for (int i = 0; i < 5; ++i) {
        const bool has = faces && i < shown && i < static_cast<int>(faces->size());
        SceneObject* card = board_[i].Get();
        // A queued slide would overwrite any position set here, so a card that DealBoard is still
        // dealing keeps its place and code until a later call.
        if (card && Moving(*card)) continue;
        if (!has) {
            Drop(board_[i]);
            boardFace_[i].clear();
            continue;
        }
        const std::string& code = (*faces)[static_cast<size_t>(i)];
        if (card && boardFace_[i] == code) continue;
        Drop(board_[i]);
        auto& made = BoardCard(code);
        made.Transform().SetLocalPosition(BoardLocal(i));
        made.Transform().SetLocalRotation(FaceUp);
        board_[i] = &made;
        boardFace_[i] = code;
    }
}

// Queues a whole street: a burn card to the muck, then up to three slides for each board card
// (pitch, turn over, settle). Nothing moves inside this call; Step plays the slides, and runs
// those of one card in the order queued here. The callback gets the board place, not the index in
// the list, once that card has settled.
void PokerWorld::DealBoard(int first, const std::vector<std::string>* cards, float delay,
                           std::function<void(int)> landed) {
    if (!cards) return;
    const int n = static_cast<int>(cards->size());
    const float d = DealStart(delay);
    const Vector3 top = DeckTop();
    const Vector3 origin = root_->Transform().Position();
    auto* dealer = dealer_.Get();

    auto& burn = Card("");
    burn.Transform().SetLocalPosition(top);
    burn.Transform().SetLocalRotation(HoldRot);
    // Hidden until its slide begins, when Step switches it on; otherwise it would show on the deck
    // during the delay.
    burn.SetActive(false);
    // Taken before the burn is added, so the first card in the muck lies at height 0 and each
    // later one 0.0006 higher.
    const float m = static_cast<float>(mucked_.size());
    mucked_.emplace_back(&burn);
    const float jx = Kit::Random::Range(-0.015f, 0.015f);
    const float jz = Kit::Random::Range(-0.015f, 0.015f);
    const Vector3 target = muck_ + Vector3{jx, 0.0006f * m, jz};
    if (dealer) dealer->Pitch(origin + top, origin + (top + target) * 0.5f, d);
    // The slide starts 0.09 before the time given to Pitch, so the card is already moving at that
    // moment.
    Move(burn, d - 0.09f, 0.35f, top, target, HoldRot,
         Quaternion::Euler(0, Kit::Random::Range(-25.0f, 25.0f), 0), 0.02f);

    const bool flop = n == 3;
    // The turn waits for the last pitch. In a flop the third card starts at d + 0.76 and lands at
    // d + 1.16, before the turn at d + 1.37; a single card lands at d + 0.72, before d + 0.77. The
    // turn takes 0.3, which ends just ahead of settleAt in both cases.
    const float turnAt = d + (flop ? 1.37f : 0.77f);
    const float settleAt = d + (flop ? 1.69f : 1.09f);
    const Vector3 stackAt{static_cast<float>(first - 2) * BoardGap, 0.762f, -0.03f};
    for (int i = 0; i < n; ++i) {
        const int p = first + i;
        // Cards that would fall outside the five places are skipped, and landed is not called for
        // them.
        if (p > 4) break;
        if (p < 0) continue;
        // The old card goes now, not when the new one lands. Step discards any slides it still
        // had.
        Drop(board_[p]);
        const std::string& code = (*cards)[static_cast<size_t>(i)];
        auto& card = BoardCard(code);
        card.Transform().SetLocalPosition(top);
        card.Transform().SetLocalRotation(HoldRot);
        card.SetActive(false);
        board_[p] = &card;
        boardFace_[p] = code;
        // A flop is first pitched into one stack on the place of its first card, each card 0.001
        // above the last; other cards go straight to their own place.
        const Vector3 at = flop ? stackAt + Vector3{0, 0.001f * static_cast<float>(i), 0} : BoardLocal(p);
        const float t = d + 0.32f + 0.22f * static_cast<float>(i);
        if (dealer) dealer->Pitch(origin + top, origin + (top + (at - top) * 0.45f), t);
        Move(card, t, 0.4f, top, at, HoldRot, Quaternion::Identity(), 0.03f);
        const Vector3 over = at + Vector3::Up() * 0.002f;
        Move(card, turnAt, 0.3f, at, over, Quaternion::Identity(), FaceUp, 0.07f);
        // Only the second and third flop cards have a distance to travel. The others are already
        // over their place and just drop the 0.002 left by the turn, so they report landing
        // sooner: d + 1.70 for the first flop card, d + 1.99 for the rest.
        const float spread = flop && i > 0 ? 0.3f : 0.01f;
        Move(card, settleAt, spread, over, BoardLocal(p), FaceUp, FaceUp, 0, [landed, p] {
            if (landed) landed(p);
        });
    }
    if (dealer) {
        // The right hand turns the cards over, and for a flop sweeps the stack out.
        dealer->KeyRight(turnAt - 0.15f, dealer->Grip(origin + stackAt + Vector3::Up() * 0.02f));
        dealer->KeyRight(turnAt + 0.25f, dealer->Grip(origin + stackAt));
        // An x of first * BoardGap is the place of the third card: for first = 0 it is 0, the
        // middle of the row.
        if (flop)
            dealer->KeyRight(
                turnAt + 0.6f,
                dealer->Grip(origin + Vector3{static_cast<float>(first) * BoardGap, 0.762f, -0.03f}));
    }
}

std::pair<Vector3, Quaternion> PokerWorld::CardSpot(int slot, int i) const {
    if (!Has(slot)) return {Vector3::Zero(), Quaternion::Identity()};
    const Seat& seat = seats_[static_cast<size_t>(slot)];
    // Up x facing gives the player's right: facing (0, 0, 1) gives (1, 0, 0). Card 0 therefore
    // lies to the left and later ones to the right, with 14 degrees between their turns and 0.001
    // in height to keep them apart where they overlap.
    const Vector3 right{seat.Facing.z, 0, -seat.Facing.x};
    const float side = i == 0 ? -0.045f : 0.045f;
    const Vector3 at =
        FeltLocal(slot, 0.2f) + right * side + Vector3::Up() * (0.002f + 0.001f * static_cast<float>(i));
    const Quaternion rot = Quaternion::AngleAxis(i == 0 ? -7.0f : 7.0f, Vector3::Up()) *
                           Quaternion::LookRotation(seat.Facing, Vector3::Up());
    return {at, rot};
}

// Makes the seat's list exactly count long, removing from the end or adding cards already in
// place. Cards that stay are not moved.
void PokerWorld::SetCards(int slot, int count) {
    if (!Has(slot) || count < 0) return;
    auto& cards = seats_[static_cast<size_t>(slot)].Cards;
    while (static_cast<int>(cards.size()) > count) {
        Kit::Weak<SceneObject> last = cards.back();
        cards.pop_back();
        // A card still on its way is left to finish its slide.
        if (auto* c = last.Get(); c && !Moving(*c)) SceneObject::DestroyImmediate(*c);
    }
    while (static_cast<int>(cards.size()) < count) {
        // The current size is the index of the card about to be added, so it takes the next free
        // spot.
        const auto [at, rot] = CardSpot(slot, static_cast<int>(cards.size()));
        auto& card = Card("");
        card.Transform().SetLocalPosition(at);
        card.Transform().SetLocalRotation(rot);
        cards.emplace_back(&card);
    }
}

// Deals one card in two joined slides: a short pull off the deck that ends at d, then the throw to
// the seat. The seat's list gets the card only when it lands.
void PokerWorld::DealCard(int slot, int i, float delay, std::function<void()> landed) {
    if (!Has(slot)) {
        // With no such seat the callback still runs, at once, so a caller waiting for the deal can
        // go on.
        if (landed) landed();
        return;
    }
    auto& card = Card("");  // a hole card never shows a face in the room
    const float d = DealStart(delay);
    const auto [spotAt, spotRot] = CardSpot(slot, i);
    const Vector3 from = DeckTop() + Vector3{0, 0, -0.03f};
    const Vector3 dir = Vector3{spotAt.x - from.x, 0, spotAt.z - from.z}.Normalized();
    card.Transform().SetLocalPosition(from);
    card.Transform().SetLocalRotation(HoldRot);
    card.SetActive(false);
    // The slides meet 0.15 from the deck on the flat line to the seat, where the card has turned
    // to point along its path.
    const Vector3 mid{from.x + 0.15f * dir.x, 0.772f, from.z + 0.15f * dir.z};
    const Vector3 origin = root_->Transform().Position();
    if (auto* dealer = dealer_.Get()) dealer->Pitch(origin + from, origin + mid, d);
    const Quaternion along = Quaternion::LookRotation(dir, Vector3::Up());
    Move(card, d - 0.09f, 0.09f, from, mid, HoldRot, along, 0.01f, [this] {
        if (Sound) Sound("deal");
    });
    Kit::Weak<SceneObject> self(&card);
    Move(card, d, 0.4f, mid, spotAt, along, spotRot, 0.02f,
         [this, slot, i, self, landed = std::move(landed)] {
             // Checked again because SetSeats may have rebuilt the seats while the card was in the
             // air.
             if (Has(slot) && i >= 0) {
                 auto& cards = seats_[static_cast<size_t>(slot)].Cards;
                 // Cards may land in any order: if card 1 lands first the list grows to two, with
                 // place 0 empty until its card arrives.
                 if (static_cast<int>(cards.size()) <= i) cards.resize(static_cast<size_t>(i) + 1);
                 auto& place = cards[static_cast<size_t>(i)];
                 // A card already on this spot is replaced, so a repeated deal does not leave two
                 // there.
                 if (auto* old = place.Get(); old && old != self.Get()) SceneObject::DestroyImmediate(*old);
                 place = self;
             }
             if (landed) landed();
         });
}

// Sends the seat's cards to the muck from where they lie now, 0.05 apart. Each joins mucked_
// before its slide starts, so with four cards there already the next two are aimed at heights
// 0.0024 and 0.0030.
void PokerWorld::FoldCards(int slot) {
    if (!Has(slot)) return;
    auto& cards = seats_[static_cast<size_t>(slot)].Cards;
    for (size_t j = 0; j < cards.size(); ++j) {
        SceneObject* card = cards[j].Get();
        if (!card) continue;
        const float jx = Kit::Random::Range(-0.02f, 0.02f);
        const float jz = Kit::Random::Range(-0.02f, 0.02f);
        const float m = static_cast<float>(mucked_.size());
        mucked_.emplace_back(card);
        const auto& t = card->Transform();
        Move(*card, 0.12f + 0.05f * static_cast<float>(j), 0.45f, t.LocalPosition(),
             muck_ + Vector3{jx, 0.0006f * m, jz}, t.LocalRotation(),
             Quaternion::Euler(0, Kit::Random::Range(-40.0f, 40.0f), 0), 0.02f);
    }
    cards.clear();  // the cards now belong to the muck
}

// A null list restores the normal look: full colour and no lift. With a list, winning cards rise
// by 0.012 and the others are dimmed; places beyond its end count as not winning, so {true, false}
// raises place 0 and dims 1 to 4.
void PokerWorld::HighlightBoard(const std::vector<bool>* win) {
    for (int i = 0; i < 5; ++i) {
        SceneObject* card = board_[i].Get();
        if (!card || Moving(*card)) continue;
        const bool marked = !win || (i < static_cast<int>(win->size()) && (*win)[static_cast<size_t>(i)]);
        card->Transform().SetLocalPosition(BoardLocal(i) + Vector3::Up() * (win && marked ? 0.012f : 0.0f));
        Tint(*card, marked ? Kit::Color{1, 1, 1, 1} : Kit::Color{0.5f, 0.5f, 0.55f, 1});
    }
}

}  // namespace Games::Poker

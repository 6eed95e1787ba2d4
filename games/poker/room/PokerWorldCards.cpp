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

void Tint(SceneObject& card, Kit::Color c) {
    Kit::Gfx::PropertyBlock block;
    block.SetColor("_BaseColor", c);
    for (size_t i = 0; i < card.ChildCount(); ++i)
        for (auto* r : card.Child(i).GetComponents<Kit::Gfx::Renderer>()) r->SetPropertyBlock(block);
}

void Drop(Kit::Weak<SceneObject>& card) {
    if (auto* c = card.Get()) SceneObject::DestroyImmediate(*c);
    card.Reset();
}

}  // namespace

std::shared_ptr<Material> PokerWorld::Face(const std::string& face) {
    if (face.empty()) return cardBack_;
    // Only real card codes become pictures: no server text grows the cache or names a path.
    const auto path = CardCode::PicturePath(face);
    if (!path || *path == "Cards/back") return cardBack_;
    if (auto it = faces_.find(face); it != faces_.end()) return it->second;
    auto tex = Kit::Gfx::Texture::Load("Poker/" + *path, {.mipmaps = true});
    if (!tex && FacePicture) tex = FacePicture(*path);
    auto mat = Lit({1, 1, 1, 1}, 0.45f, 0, std::move(tex));
    faces_[face] = mat;
    return mat;
}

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
        r->SetCastShadows(false);
        r->SetReceiveShadows(true);
    };
    side("Back", 90, 0, cardBack_);
    side("Face", -90, -0.0004f, Face(face));
    return card;
}

SceneObject& PokerWorld::BoardCard(const std::string& face) {
    auto& card = Card(face);
    card.Transform().SetLocalScale({BoardScale, BoardScale, BoardScale});
    return card;
}

Vector3 PokerWorld::BoardLocal(int i) { return {static_cast<float>(i - 2) * BoardGap, 0.762f, -0.03f}; }

std::vector<SceneObject*> PokerWorld::Mucked() const {
    std::vector<SceneObject*> out;
    for (const auto& c : mucked_)
        if (auto* card = c.Get()) out.push_back(card);
    return out;
}

void PokerWorld::SetBoard(const std::vector<std::string>* faces, int shown) {
    if (!faces || faces->empty() || shown == 0)
        gathered_ = false;
    else if (gathered_)
        return;  // last hand's cards were collected: they must not come back
    for (int i = 0; i < 5; ++i) {
        const bool has = faces && i < shown && i < static_cast<int>(faces->size());
        SceneObject* card = board_[i].Get();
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
    burn.SetActive(false);
    const float m = static_cast<float>(mucked_.size());
    mucked_.emplace_back(&burn);
    const float jx = Kit::Random::Range(-0.015f, 0.015f);
    const float jz = Kit::Random::Range(-0.015f, 0.015f);
    const Vector3 target = muck_ + Vector3{jx, 0.0006f * m, jz};
    if (dealer) dealer->Pitch(origin + top, origin + (top + target) * 0.5f, d);
    Move(burn, d - 0.09f, 0.35f, top, target, HoldRot,
         Quaternion::Euler(0, Kit::Random::Range(-25.0f, 25.0f), 0), 0.02f);

    const bool flop = n == 3;
    const float turnAt = d + (flop ? 1.37f : 0.77f);
    const float settleAt = d + (flop ? 1.69f : 1.09f);
    const Vector3 stackAt{static_cast<float>(first - 2) * BoardGap, 0.762f, -0.03f};
    for (int i = 0; i < n; ++i) {
        const int p = first + i;
        if (p > 4) break;
        if (p < 0) continue;
        Drop(board_[p]);
        const std::string& code = (*cards)[static_cast<size_t>(i)];
        auto& card = BoardCard(code);
        card.Transform().SetLocalPosition(top);
        card.Transform().SetLocalRotation(HoldRot);
        card.SetActive(false);
        board_[p] = &card;
        boardFace_[p] = code;
        const Vector3 at = flop ? stackAt + Vector3{0, 0.001f * static_cast<float>(i), 0} : BoardLocal(p);
        const float t = d + 0.32f + 0.22f * static_cast<float>(i);
        if (dealer) dealer->Pitch(origin + top, origin + (top + (at - top) * 0.45f), t);
        Move(card, t, 0.4f, top, at, HoldRot, Quaternion::Identity(), 0.03f);
        const Vector3 over = at + Vector3::Up() * 0.002f;
        Move(card, turnAt, 0.3f, at, over, Quaternion::Identity(), FaceUp, 0.07f);
        const float spread = flop && i > 0 ? 0.3f : 0.01f;
        Move(card, settleAt, spread, over, BoardLocal(p), FaceUp, FaceUp, 0, [landed, p] {
            if (landed) landed(p);
        });
    }
    if (dealer) {
        // The right hand turns the cards over, and for a flop sweeps the stack out.
        dealer->KeyRight(turnAt - 0.15f, dealer->Grip(origin + stackAt + Vector3::Up() * 0.02f));
        dealer->KeyRight(turnAt + 0.25f, dealer->Grip(origin + stackAt));
        if (flop)
            dealer->KeyRight(
                turnAt + 0.6f,
                dealer->Grip(origin + Vector3{static_cast<float>(first) * BoardGap, 0.762f, -0.03f}));
    }
}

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

/*
 * Shows amounts of money as chip heaps and animates chips between them. An amount is split into
 * counts per denomination, the counts into columns, and the columns into chip nodes that share one
 * mesh and one material per denomination. Move books an amount as incoming and launches it at once
 * or after a delay; Tick then starts due launches, advances flights, lands them and lastly
 * rebuilds idle piles to their target. Move leaves Target alone, so the caller also has to call
 * SetTarget on both piles, and Tick has to run every frame. Nodes no longer shown go to a hidden
 * store for reuse.
 */
#include "games/poker/room/PokerChips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "games/poker/room/PokerPainting.h"
#include "games/poker/room/PokerRoomTextures.h"
#include "kit/core/Random.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/Mathf.h"
#include "kit/math/Quaternion.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Vector2;
using Kit::Vector3;

namespace {

constexpr float kPi = Kit::Mathf::PI;
constexpr int kSegments = 32;
// Must follow Values in the header: 100 over 25 gives 4 at index 3, and 1000 over 500 gives 2 at
// index 5. Index 0 has no lower chip, and the exchange loop in Breakdown stops at 1, so it is not
// read there.
constexpr int64_t kRatio[10] = {0, 5, 5, 4, 5, 2, 5, 5, 4, 10};  // value of d over value of d - 1

// Column places in units of Spacing, from the middle outwards, so that a small heap stays compact.
// Heap tests for 13 columns by number, so that test has to change with this list.
const Vector2 kHeapSpots[] = {
    {0, 0},        {1, 0},         {-0.5f, 0.87f}, {-0.5f, -0.87f}, {0.5f, 0.87f}, {-1, 0}, {0.5f, -0.87f},
    {1.5f, 0.87f}, {-1.5f, 0.87f}, {1.5f, -0.87f}, {-1.5f, -0.87f}, {2, 0},        {-2, 0}};

// Denominations 0 and 3 have the light and the near-black body, where this spot colour stands out;
// the others take white.
Color Spot(int index) {
    if (index == 0) return {0.20f, 0.36f, 0.82f, 1};
    if (index == 3) return {0.95f, 0.95f, 0.95f, 1};
    return Color::White();
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Frac(float v) { return v - std::floor(v); }

}  // namespace

// Indexed by denomination in the same order as Values.
const std::array<Color, 10> PokerChips::Colours{Color{0.93f, 0.93f, 0.90f, 1}, Color{0.80f, 0.10f, 0.10f, 1},
                                                Color{0.10f, 0.56f, 0.26f, 1}, Color{0.13f, 0.13f, 0.15f, 1},
                                                Color{0.47f, 0.20f, 0.66f, 1}, Color{0.96f, 0.78f, 0.16f, 1},
                                                Color{0.96f, 0.47f, 0.10f, 1}, Color{0.93f, 0.42f, 0.62f, 1},
                                                Color{0.16f, 0.42f, 0.88f, 1}, Color{0.78f, 0.64f, 0.32f, 1}};

// Builds a disc with its base at y = 0 and its top at y = H, so chip i of a column can sit at i *
// H. The caps read the left half of the texture and the side reads the right half. Caps and side
// have their own vertices, since their normals differ at the rim.
std::shared_ptr<Kit::Gfx::Mesh> PokerChips::ChipMesh() {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? H : 0;
        const Vector3 normal = cap == 0 ? Vector3::Up() : Vector3::Down();
        const auto centre = static_cast<uint32_t>(v.size());
        v.push_back({0, y, 0});
        n.push_back(normal);
        uv.push_back({0.25f, 0.5f});
        // Runs to kSegments inclusive: the last rim vertex repeats the first place, so each
        // triangle below can use a + 1 without wrapping round.
        for (int k = 0; k <= kSegments; ++k) {
            const float th = 2 * kPi * static_cast<float>(k) / kSegments;
            v.push_back({R * std::cos(th), y, R * std::sin(th)});
            n.push_back(normal);
            // The u radius is half the v radius because the texture is twice as wide as high:
            // 0.245 * 256 and 0.49 * 128 are both about 62.7 texels. The largest u is 0.495, which
            // keeps the face out of the edge half that starts at 0.5.
            uv.push_back({0.25f + 0.245f * std::cos(th), 0.5f + 0.49f * std::sin(th)});
        }
        for (uint32_t k = 0; k < kSegments; ++k) {
            const uint32_t a = centre + 1 + k;
            // The bottom cap is wound the other way round, as it faces down.
            if (cap == 0)
                t.insert(t.end(), {centre, a + 1, a});
            else
                t.insert(t.end(), {centre, a, a + 1});
        }
    }
    const auto side = static_cast<uint32_t>(v.size());
    for (int k = 0; k <= kSegments; ++k) {
        const float th = 2 * kPi * static_cast<float>(k) / kSegments;
        const Vector3 out{std::cos(th), 0, std::sin(th)};
        v.push_back({R * out.x, 0, R * out.z});
        v.push_back({R * out.x, H, R * out.z});
        n.insert(n.end(), {out, out});
        // u goes from 0.5 at k = 0 to 1 at k = 32. The repeated last pair of vertices is needed
        // here, as one vertex cannot hold both ends of the strip.
        uv.push_back({0.5f + static_cast<float>(k) / 64, 0});
        uv.push_back({0.5f + static_cast<float>(k) / 64, 1});
    }
    for (uint32_t k = 0; k < kSegments; ++k) {
        // Two vertices a step, bottom then top: a and a + 1 are this step's pair, a + 2 and a + 3
        // the next one's.
        const uint32_t a = side + 2 * k;
        t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    auto mesh = Kit::Gfx::Mesh::Create("Chip");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

namespace {

// Where each texel of a chip's face falls, the same for every chip: a ring's colour, or the
// centre's blend towards the body by `toBody`. Worked out once, not once a chip.
enum class Ring : uint8_t { Dark, Spot, Body, Stripe, Centre };
struct FaceTexel {
    Ring ring;
    float toBody;
};
// Equals the texture's height and half its width, which ChipTexture writes out as 128 and 256;
// they must change together.
constexpr int kFace = 128;

const std::vector<FaceTexel>& FaceLayout() {
    static const std::vector<FaceTexel> layout = [] {
        std::vector<FaceTexel> texels(kFace * kFace);
        for (int i = 0; i < kFace; ++i)
            for (int j = 0; j < kFace; ++j) {
                // Texel centres mapped to -1..1: j = 0 gives about -0.992 and j = 127 about 0.992.
                const float x = (static_cast<float>(j) + 0.5f) / kFace * 2 - 1;
                const float y = (static_cast<float>(i) + 0.5f) / kFace * 2 - 1;
                const float o = std::sqrt(x * x + y * y);
                // The angle as a fraction of a turn. atan2 gives -0.5..0.5 after the division, and
                // adding 1 before Frac brings it into 0..1 without a jump in direction.
                const float a = Frac(std::atan2(y, x) / (2 * kPi) + 1);
                FaceTexel t{Ring::Dark, 0};
                // The tests go from the rim inwards, so each needs only its lower bound. The
                // corners outside the circle also fall in this first one. In the centre the blend
                // grows with the radius: o = 0.295 gives 0.3.
                if (o > 0.97f)
                    t.ring = Ring::Dark;
                else if (o > 0.74f)
                    t.ring = Frac(8 * a) < 0.42f ? Ring::Spot : Ring::Body;
                else if (o > 0.70f)
                    t.ring = Ring::Dark;
                else if (o > 0.62f)
                    t.ring = Frac(24 * a) < 0.5f ? Ring::Stripe : Ring::Body;
                else if (o > 0.59f)
                    t.ring = Ring::Dark;
                else
                    t = {Ring::Centre, Kit::Mathf::Clamp01(o / 0.59f * 0.6f)};
                texels[static_cast<size_t>(i) * kFace + static_cast<size_t>(j)] = t;
            }
        return texels;
    }();
    return layout;
}

}  // namespace

// Paints the face into the left 128 columns and the edge strip into the right 128, both in one
// pass over the rows.
std::shared_ptr<Kit::Gfx::Texture> PokerChips::ChipTexture(Color body, Color spot) {
    const Color centre = Mix(body, Color::White(), 0.18f);
    Color dark = Mix(body, Color::Black(), 0.35f);
    // Mix blends alpha as well, so it is set back to opaque.
    dark.a = 1;
    const Color stripe = Mix(spot, body, 0.35f);
    std::vector<uint8_t> px(256 * 128 * 4);
    using Painting::PixelByte;
    auto put = [&](int x, int y, Color c) {
        uint8_t* p = &px[(static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4];
        p[0] = PixelByte(c.r), p[1] = PixelByte(c.g), p[2] = PixelByte(c.b), p[3] = PixelByte(c.a);
    };
    // Indexed by the Ring value, so the order must match the enum. Centre has no entry and must
    // stay the enum's last value; it is blended separately below.
    const Color rings[] = {dark, spot, body, stripe};
    const auto& layout = FaceLayout();
    for (int i = 0; i < kFace; ++i)
        for (int j = 0; j < kFace; ++j) {
            const FaceTexel t = layout[static_cast<size_t>(i) * kFace + static_cast<size_t>(j)];
            put(j, i, t.ring == Ring::Centre ? Mix(centre, body, t.toBody) : rings[static_cast<int>(t.ring)]);
            // Splits the strip into eight parts of 16 texels, as the face's outer ring is split
            // into eight: columns 0 to 6 of each part are spot, as 6 / 16 is below 0.42 and 7 / 16
            // is not.
            Color edge = Frac(8.0f * static_cast<float>(j) / 128) < 0.42f ? spot : body;
            const float v = static_cast<float>(i) / 128;
            if (v < 0.12f || v > 0.88f) edge = Mix(edge, dark, 0.5f);
            put(128 + j, i, edge);
        }
    return Kit::Gfx::Texture::FromPixels(256, 128, px,
                                         {.mipmaps = true,
                                          .filter = Kit::Gfx::FilterMode::Trilinear,
                                          .wrap = Kit::Gfx::WrapMode::Clamp,
                                          .anisoLevel = 4,
                                          .name = "Chip"});
}

namespace {
// Weak references, so this cache alone does not keep a picture in memory.
std::array<std::weak_ptr<Kit::Gfx::Texture>, 10>& ChipPictures() {
    static std::array<std::weak_ptr<Kit::Gfx::Texture>, 10> pictures;
    return pictures;
}
void ResetChipPictures() { ChipPictures() = {}; }
}  // namespace
KIT_STATIC_RESET(ResetChipPictures)

std::shared_ptr<Kit::Gfx::Texture> PokerChips::Chip(int d) {
    // at() throws for a d outside 0 to 9, before Colours is indexed with it.
    auto& kept = ChipPictures().at(static_cast<size_t>(d));
    auto picture = kept.lock();
    // A picture can still be referenced after Destroy was called on it, as the destructor below
    // does, so a successful lock is not enough.
    if (!picture || picture->Destroyed())
        kept = picture = ChipTexture(Colours[static_cast<size_t>(d)], Spot(d));
    return picture;
}

void PokerChips::PrepareChips() {
    for (int d = 0; d < 10; ++d) {
        auto picture = Chip(d);
        picture->GlName();
        // Handed over here because the cache holds only a weak reference and the local one ends
        // with this pass.
        PokerRoomTextures::Hold(picture);
    }
}

// The materials are pushed in denomination order, so the index in mats_ is the denomination;
// AddChip relies on it.
PokerChips::PokerChips(Kit::SceneObject& root) : root_(&root), mesh_(ChipMesh()) {
    for (int d = 0; d < 10; ++d) {
        auto m = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Chip" + std::to_string(Values[d]));
        m->SetBaseMap(Chip(d));
        m->SetBaseColor(Color::White());
        m->SetFloat("_Smoothness", 0.55f);
        m->SetFloat("_Metallic", 0);
        mats_.push_back(std::move(m));
    }
}

// The pictures are destroyed explicitly, not just released; Chip sees that through Destroyed() and
// paints new ones for the next room.
PokerChips::~PokerChips() {
    for (auto& m : mats_)
        if (auto tex = m->BaseMap()) tex->Destroy();
}

float PokerChips::Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

// Compares addresses and does not read through the pointer, so it can be asked about a pile that
// has already been removed.
bool PokerChips::Live(const Pile* pile) const {
    return pile && std::any_of(piles_.begin(), piles_.end(), [&](const auto& p) { return p.get() == pile; });
}

// piles_ owns the pile. Each one is allocated separately, so the returned pointer stays valid
// while the vector grows, until Remove.
PokerChips::Pile* PokerChips::NewPile(Vector3 at, Vector3 right, bool stack) {
    auto pile = std::make_unique<Pile>();
    pile->At = at;
    pile->Right = right;
    pile->Stack = stack;
    piles_.push_back(std::move(pile));
    return piles_.back().get();
}

// Delayed launches and flights may still point at the pile; Launch and Land check Live before they
// use it.
void PokerChips::Remove(Pile* pile) {
    auto it = std::find_if(piles_.begin(), piles_.end(), [&](const auto& p) { return p.get() == pile; });
    if (it == piles_.end()) return;
    if (auto* heap = (*it)->T.Get()) Recycle(*heap);
    piles_.erase(it);
}

// Only records the amount, with negatives taken as 0. The heap changes in a later Tick, once the
// pile's hold is over and nothing is incoming.
void PokerChips::SetTarget(Pile* pile, int64_t amount) {
    if (pile) pile->Target = std::max<int64_t>(0, amount);
}

// Takes the fewest chips first, then changes high chips into the next lower denomination until
// there are about `want`. For 100 with want 12: one 100 becomes four 25s (4 chips), one 25 becomes
// five 5s (8 chips), then another does (12 chips), leaving two 25s and ten 5s.
PokerChips::Counts PokerChips::Breakdown(int64_t amount, int want) {
    Counts counts{};
    int64_t total = 0;
    for (int d = 9; d >= 0; --d) {
        // The count is capped; what the cap leaves over stays in amount and goes on to the lower
        // denominations.
        counts[d] = std::min<int64_t>(amount / Values[d], std::numeric_limits<int32_t>::max());
        amount -= counts[d] * Values[d];
        total += counts[d];
    }
    for (int exchanges = 0; total < want && exchanges < 60; ++exchanges) {
        int pick = -1;
        for (int d = 9; d >= 1 && pick < 0; --d)
            if (counts[d] > 0 && total - 1 + kRatio[d] <= want + 3) pick = d;
        if (pick < 0) break;
        counts[pick] -= 1;
        counts[pick - 1] += kRatio[pick];
        total += kRatio[pick] - 1;
    }
    return counts;
}

// 105,000,005 breaks into 105 chips of 1,000,000 and one of 5; the first 100 fill the room and the
// rest are not drawn, so a very large heap shows less than its amount.
PokerChips::Counts PokerChips::HeapCounts(int64_t amount, int want) {
    Counts counts = Breakdown(amount, want);
    int64_t room = MaxHeapChips;
    for (int d = 9; d >= 0; --d) {
        counts[d] = std::min(counts[d], room);
        room -= counts[d];
    }
    return counts;
}

// Only makes the heap at the root's origin; Build and Launch place and turn it. Counts become
// columns of ten, so 23 chips of one kind give 10, 10 and 3, highest denomination first.
Kit::SceneObject* PokerChips::Heap(int64_t amount, int want, bool stackRows) {
    const Counts counts = HeapCounts(amount, want);
    columns_.clear();
    for (int d = 9; d >= 0; --d)
        for (int64_t left = counts[d]; left > 0; left -= 10)
            columns_.emplace_back(d, std::min<int64_t>(left, 10));
    if (columns_.empty()) return nullptr;
    auto& heap = TakeHeap();
    const int count = static_cast<int>(columns_.size());
    for (int c = 0; c < count; ++c) {
        float x = 0, z = 0;
        if (stackRows) {
            const int row = c / 5;
            const int inRow = std::min(5, count - 5 * row);
            // Centres each row on its own number of columns: with 7 columns the second row holds
            // 2, at -0.5 and +0.5 Spacing.
            x = (static_cast<float>(c % 5) - static_cast<float>(inRow - 1) / 2) * Spacing;
            z = -static_cast<float>(row) * Spacing * 0.95f;
        } else if (c < 13) {
            x = kHeapSpots[c].x * Spacing;
            z = kHeapSpots[c].y * Spacing;
        } else {
            x = Kit::Random::Range(-2.5f, 2.5f) * Spacing;
            z = Kit::Random::Range(-1.5f, 1.5f) * Spacing;
        }
        for (int64_t i = 0; i < columns_[c].second; ++i) {
            const float u = Kit::Random::Range(-1.0f, 1.0f), v = Kit::Random::Range(-1.0f, 1.0f);
            AddChip(heap, columns_[c].first, {x + u * 0.0012f, static_cast<float>(i) * H, z + v * 0.0012f},
                    Kit::Random::Range(0.0f, 360.0f));
        }
    }
    return &heap;
}

// The spare lists hold raw pointers that are good only while the hidden node lives, so they are
// cleared as soon as it is found gone. AddChip reads its list directly and depends on TakeHeap
// having come through here first.
Kit::SceneObject& PokerChips::Spares() {
    if (Kit::SceneObject* spares = spares_.Get()) return *spares;
    // Gone with the root (or never made): whatever it held went with it.
    spareHeaps_.clear();
    spareChips_.clear();
    auto& spares = Kit::SceneObject::Create("Spare chips", root_);
    spares.SetActive(false);
    spares_ = Kit::Weak<Kit::SceneObject>(&spares);
    return spares;
}

Kit::SceneObject& PokerChips::TakeHeap() {
    Spares();  // forgets spares that went with an old root
    if (spareHeaps_.empty()) return Kit::SceneObject::Create("Chips", root_);
    Kit::SceneObject& heap = *spareHeaps_.back();
    spareHeaps_.pop_back();
    heap.SetParent(root_, false);  // last, as a new heap would be
    // A spare still has its last place and turn. Orient may leave the rotation alone, so the old
    // one must not remain.
    heap.Transform().SetLocalPosition(Vector3::Zero());
    heap.Transform().SetLocalRotation(Kit::Quaternion::Identity());
    return heap;
}

// The mesh is the same for all denominations, so a spare needs only another material, place and
// turn.
void PokerChips::AddChip(Kit::SceneObject& heap, int denomination, Vector3 at, float turn) {
    Kit::SceneObject* chip = nullptr;
    if (spareChips_.empty()) {
        chip = &Kit::SceneObject::Create("Chip", &heap);
        auto& r = chip->AddComponent<Kit::Gfx::MeshRenderer>(mesh_, mats_[denomination]);
        r.SetCastShadows(true);
        r.SetReceiveShadows(true);
    } else {
        auto [spare, renderer] = spareChips_.back();
        spareChips_.pop_back();
        spare->SetParent(&heap, false);
        renderer->SetSharedMaterial(mats_[denomination]);
        chip = spare;
    }
    chip->Transform().SetLocalPosition(at);
    chip->Transform().SetLocalRotation(Kit::Quaternion::Euler(0, turn, 0));
}

void PokerChips::Recycle(Kit::SceneObject& heap) {
    Kit::SceneObject& spares = Spares();
    // Each SetParent takes one child away, which ends the loop, and the heap is empty by the time
    // it is stored.
    while (heap.ChildCount() > 0) {
        Kit::SceneObject& chip = heap.Child(heap.ChildCount() - 1);
        chip.SetParent(&spares, false);
        spareChips_.emplace_back(&chip, chip.GetComponent<Kit::Gfx::MeshRenderer>());
    }
    heap.SetParent(&spares, false);
    spareHeaps_.push_back(&heap);
}

// For right = (1, 0, 0) the cross product is (0, 0, 1), which means no turn. A zero or vertical
// right gives no forward direction, and the heap keeps its rotation.
void PokerChips::Orient(Kit::SceneObject& heap, Vector3 right) const {
    const Vector3 forward = Vector3::Cross(right, Vector3::Up());
    if (forward.SqrMagnitude() <= 0.001f) return;
    heap.Transform().SetLocalRotation(Kit::Quaternion::LookRotation(forward, Vector3::Up()));
}

void PokerChips::Build(Pile& pile, int64_t amount) {
    pile.Shown = std::max<int64_t>(0, amount);
    // The old heap goes back before the new one is taken, so its nodes can serve in the same
    // rebuild.
    if (auto* old = pile.T.Get()) Recycle(*old);
    pile.T = {};
    if (pile.Shown == 0) return;
    if (auto* heap = Heap(pile.Shown, pile.Stack ? 22 : 12, pile.Stack)) {
        heap->Transform().SetLocalPosition(pile.At);
        Orient(*heap, pile.Right);
        pile.T = Kit::Weak<Kit::SceneObject>(heap);
    }
}

// Booking Incoming now, even for a delayed launch, keeps Tick from settling the receiver early. At
// time 10 with delay 0.3 and dur 0.5, the receiver is held until 10.85 and the giver until 10.35.
void PokerChips::Move(Pile* from, Pile* to, int64_t amount, float delay, float dur, float lift) {
    if (!Live(from) || !Live(to) || amount <= 0) return;
    const float now = Now();
    to->Incoming += amount;
    to->Hold = std::max(to->Hold, now + delay + dur + 0.05f);
    from->Hold = std::max(from->Hold, now + delay + 0.05f);
    if (delay <= 0) {
        Launch(from, to, amount, dur, lift);
        return;
    }
    Pending launch;
    launch.At = now + delay;
    launch.From = from, launch.To = to, launch.Amount = amount, launch.Dur = dur, launch.Lift = lift;
    later_.push_back(std::move(launch));
}

void PokerChips::Launch(Pile* from, Pile* to, int64_t amount, float dur, float lift) {
    if (!Live(from) || !Live(to)) {
        // The giver was removed during the delay, so the booking is taken back; otherwise the
        // receiver would wait for chips that do not come.
        if (Live(to)) to->Incoming = std::max<int64_t>(0, to->Incoming - amount);
        return;
    }
    Build(*from, std::max<int64_t>(0, from->Shown - amount));
    Fly fly;
    fly.From = from->At;
    fly.To = to->At;
    fly.Start = Now();
    fly.Dur = dur;
    fly.Lift = lift;
    fly.Lands = to;
    fly.Amount = amount;
    if (auto* heap = Heap(amount, 7, false)) {
        heap->Transform().SetLocalPosition(from->At);
        Orient(*heap, from->Right);
        fly.T = Kit::Weak<Kit::SceneObject>(heap);
    }
    flies_.push_back(std::move(fly));
}

void PokerChips::Tick() {
    const float now = Now();
    for (size_t i = 0; i < later_.size();) {
        if (later_[i].At <= now) {
            // Copied because the erase below ends the element's life.
            const Pending due = later_[i];
            later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
            Launch(due.From, due.To, due.Amount, due.Dur, due.Lift);
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < flies_.size();) {
        Kit::SceneObject* heap = flies_[i].T.Get();
        if (!heap) {
            flies_.erase(flies_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Fly& f = flies_[i];
        // Dur is the divisor, so it must be above zero.
        const float c = Kit::Mathf::Clamp01((now - f.Start) / f.Dur);
        // Eases in and out: c = 0.25 gives 0.125 and c = 0.75 gives 0.875. The sine below adds the
        // full Lift at c = 0.5.
        const float e = c < 0.5f ? 2 * c * c : 1 - (2 - 2 * c) * (2 - 2 * c) / 2;
        heap->Transform().SetLocalPosition(f.From + (f.To - f.From) * e +
                                           Vector3::Up() * (std::sin(kPi * c) * f.Lift));
        if (c >= 1) {
            // Copied before the erase, which leaves f invalid. The flight is also out of the list
            // before Land calls Landed, so a callback may call Move and add new flights.
            Pile* to = f.Lands;
            const int64_t amount = f.Amount;
            flies_.erase(flies_.begin() + static_cast<std::ptrdiff_t>(i));
            Recycle(*heap);
            Land(to, amount);
            continue;
        }
        ++i;
    }
    for (auto& pile : piles_)
        if (pile->Hold <= now && pile->Incoming == 0 && pile->Shown != pile->Target)
            Build(*pile, pile->Target);
}

// Landed comes last, when the pile already shows the new amount, and the pile is not touched after
// it.
void PokerChips::Land(Pile* to, int64_t amount) {
    if (!Live(to)) return;
    to->Incoming = std::max<int64_t>(0, to->Incoming - amount);
    Build(*to, to->Shown + amount);
    if (Landed) Landed(to, amount);
}

}  // namespace Games::Poker

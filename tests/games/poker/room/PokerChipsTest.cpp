#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "games/poker/room/PokerChips.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/Renderer.h"

namespace {

using Games::Poker::PokerChips;
using Counts = PokerChips::Counts;

struct BreakdownCase {
    int64_t amount;
    int want;
    std::vector<std::pair<int, int64_t>> counts;  // denomination index, chips
};

int64_t Total(const Counts& c) { return std::accumulate(c.begin(), c.end(), int64_t{0}); }
int64_t Amount(const Counts& c) {
    int64_t sum = 0;
    for (int d = 0; d < 10; ++d) sum += c[d] * PokerChips::Values[d];
    return sum;
}

TEST(PokerChipsTest, BreakdownAimsAtTheWantedChips) {
    const BreakdownCase cases[] = {
        {100, 12, {{2, 2}, {1, 10}}},
        {1000, 22, {{3, 6}, {2, 16}}},
        {2500, 12, {{4, 3}, {3, 10}}},
        {12345, 22, {{5, 10}, {4, 4}, {3, 3}, {2, 1}, {1, 4}}},
        {1, 12, {{0, 1}}},
        {20, 7, {{1, 3}, {0, 5}}},
        {1000000, 12, {{8, 9}, {7, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        Counts want{};
        for (auto [d, n] : c.counts) want[d] = n;
        const Counts got = PokerChips::Breakdown(c.amount, c.want);
        EXPECT_EQ(got, want);
        EXPECT_EQ(Amount(got), c.amount);
    }
}

TEST(PokerChipsTest, AHugeHeapIsCappedKeepingTheHighestValues) {
    const Counts full = PokerChips::Breakdown(1'000'000'000'000LL, 12);
    EXPECT_EQ(full[9], 1'000'000);
    const Counts heap = PokerChips::HeapCounts(1'000'000'000'000LL + 25, 12);
    EXPECT_EQ(Total(heap), PokerChips::MaxHeapChips);
    EXPECT_EQ(heap[9], PokerChips::MaxHeapChips);
    EXPECT_EQ(heap[2], 0);
    // Under the cap nothing is cut.
    EXPECT_EQ(PokerChips::HeapCounts(12345, 22), PokerChips::Breakdown(12345, 22));
}

class PokerChipsPiles : public testing::Test {
protected:
    void SetUp() override {
        Kit::Time::UseManualClock();
        Kit::Random::Seed(42);
        Kit::Time::BeginFrame(1.0 / 60);
    }
    void Frame(double dt = 0.1) {
        Kit::Time::BeginFrame(dt);
        chips.Tick();
    }
    static size_t ChipCount(PokerChips::Pile* p) { return p->T.Get() ? p->T.Get()->ChildCount() : 0; }

    Kit::SceneObject& root = Kit::SceneObject::Create("Root");
    PokerChips chips{root};
};

TEST_F(PokerChipsPiles, StackRowsAndLooseSpotsPlaceTheColumns) {
    auto* stack = chips.NewPile({0, 0.76f, -0.5f}, {1, 0, 0}, true);
    PokerChips::SetTarget(stack, 1000);
    EXPECT_EQ(stack->T.Get(), nullptr);  // follows on the next tick
    Frame();
    ASSERT_NE(stack->T.Get(), nullptr);
    auto* heap = stack->T.Get();
    EXPECT_EQ(heap->ChildCount(), 22u);
    // Three columns centred in one row: 100 x 6 at x -0.072, then 25 x 10 and 25 x 6.
    EXPECT_NEAR(heap->Child(0).Transform().LocalPosition().x, -0.072f, 0.002f);
    EXPECT_NEAR(heap->Child(5).Transform().LocalPosition().y, 5 * PokerChips::H, 1e-6f);
    EXPECT_NEAR(heap->Child(6).Transform().LocalPosition().x, 0.0f, 0.002f);
    EXPECT_NEAR(heap->Child(16).Transform().LocalPosition().x, 0.072f, 0.002f);
    EXPECT_EQ(heap->Child(0).GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial()->Name(), "Chip100");

    auto* loose = chips.NewPile({0, 0.76f, 0}, {1, 0, 0}, false);
    PokerChips::SetTarget(loose, 100);
    Frame();
    ASSERT_NE(loose->T.Get(), nullptr);
    EXPECT_NEAR(loose->T.Get()->Child(0).Transform().LocalPosition().x, 0.0f, 0.002f);    // 25s at the centre
    EXPECT_NEAR(loose->T.Get()->Child(2).Transform().LocalPosition().x, 0.072f, 0.002f);  // 5s beside

    PokerChips::SetTarget(loose, -5);
    EXPECT_EQ(loose->Target, 0);
    Frame();
    EXPECT_EQ(loose->T.Get(), nullptr);
}

TEST_F(PokerChipsPiles, MovesFlyLandAndSettle) {
    auto* from = chips.NewPile({-0.5f, 0.76f, -0.4f}, {1, 0, 0}, true);
    auto* to = chips.NewPile({0, 0.76f, 0.16f}, {1, 0, 0}, false);
    PokerChips::SetTarget(from, 500);
    Frame();
    std::vector<int64_t> landed;
    chips.Landed = [&](PokerChips::Pile* p, int64_t amount) {
        EXPECT_EQ(p, to);
        landed.push_back(amount);
    };
    // Delay 0 launches inside Move: the source shows less at once, a heap is in flight.
    PokerChips::SetTarget(from, 300);
    PokerChips::SetTarget(to, 300);
    chips.Move(from, to, 100, 0, 0.5f, 0.1f);
    EXPECT_EQ(from->Shown, 400);
    ASSERT_EQ(chips.Flies().size(), 1u);
    // A second move into the same pile, later; the pile waits for both.
    chips.Move(from, to, 100, 0.3f, 0.5f, 0.1f);
    EXPECT_EQ(to->Incoming, 200);
    Frame(0.25);
    const float midY = chips.Flies()[0].T.Get()->Transform().LocalPosition().y;
    EXPECT_GT(midY, 0.76f + 0.05f);  // arcs over the table
    Frame(0.3);                      // first lands, second launched
    EXPECT_EQ(landed, std::vector<int64_t>{100});
    EXPECT_EQ(to->Shown, 100);
    EXPECT_EQ(to->Incoming, 100);
    EXPECT_EQ(from->Shown, 300);
    Frame(0.3);
    EXPECT_EQ(to->Shown, 100);  // still waiting for the second
    Frame(0.3);
    EXPECT_EQ(landed.size(), 2u);
    EXPECT_EQ(to->Incoming, 0);
    Frame(0.1);
    EXPECT_EQ(to->Shown, 300);
    EXPECT_EQ(from->Shown, 300);
    EXPECT_TRUE(chips.Flies().empty());
}

TEST_F(PokerChipsPiles, MovingMoreThanShownEmptiesTheSourceAndDeliversAll) {
    auto* from = chips.NewPile({0, 0, 0}, {1, 0, 0}, false);
    auto* to = chips.NewPile({1, 0, 0}, {1, 0, 0}, false);
    PokerChips::SetTarget(from, 50);
    Frame();
    PokerChips::SetTarget(from, 0);
    PokerChips::SetTarget(to, 80);
    chips.Move(from, to, 80, 0, 0.2f, 0.05f);
    EXPECT_EQ(from->T.Get(), nullptr);
    Frame(0.3);
    EXPECT_EQ(to->Shown, 80);
    // Ignored: a removed pile, a zero amount.
    chips.Remove(from);
    chips.Move(from, to, 10, 0, 0.2f, 0.05f);
    chips.Move(to, to, 0, 0, 0.2f, 0.05f);
    EXPECT_TRUE(chips.Flies().empty());
    EXPECT_EQ(to->Incoming, 0);
}

// A pile rebuilt from the chips of its earlier heaps shows what a heap of new objects shows: the
// same chips in the same places, turns and colours. Once the pile has shown its most chips, no
// object is made any more.
TEST_F(PokerChipsPiles, RebuiltHeapsReuseTheirChipsAndShowWhatNewOnesShow) {
    auto* pile = chips.NewPile({0.2f, 0.76f, -0.3f}, {0, 0, 1}, true);
    const int64_t amounts[] = {12345, 100, 2500, 0, 1000, 12345};
    std::vector<std::unique_ptr<PokerChips>> fresh;  // kept to the end: they share the chip pictures
    size_t objects = 0;
    for (int round = 0; round < 2; ++round) {
        for (int64_t amount : amounts) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << amount);
            PokerChips::SetTarget(pile, amount);
            Kit::Random::Seed(7);
            Frame();
            fresh.push_back(std::make_unique<PokerChips>(Kit::SceneObject::Create("Fresh")));
            auto* same = fresh.back()->NewPile(pile->At, pile->Right, true);
            PokerChips::SetTarget(same, amount);
            Kit::Random::Seed(7);
            fresh.back()->Tick();
            ASSERT_EQ(pile->T.Get() != nullptr, same->T.Get() != nullptr);
            if (round == 1) {
                EXPECT_EQ(root.DescendantCount(), objects);
            }
            if (!pile->T.Get()) continue;
            const Kit::SceneObject &heap = *pile->T.Get(), &made = *same->T.Get();
            EXPECT_TRUE(heap.ActiveInHierarchy());
            EXPECT_EQ(heap.Transform().LocalPosition(), made.Transform().LocalPosition());
            EXPECT_EQ(heap.Transform().LocalRotation(), made.Transform().LocalRotation());
            ASSERT_EQ(heap.ChildCount(), made.ChildCount());
            for (size_t i = 0; i < heap.ChildCount(); ++i) {
                const Kit::SceneObject &a = heap.Child(i), &b = made.Child(i);
                EXPECT_TRUE(a.ActiveInHierarchy()) << i;
                EXPECT_EQ(a.Transform().LocalPosition(), b.Transform().LocalPosition()) << i;
                EXPECT_EQ(a.Transform().LocalRotation(), b.Transform().LocalRotation()) << i;
                EXPECT_EQ(a.GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial()->Name(),
                          b.GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial()->Name())
                    << i;
            }
        }
        objects = root.DescendantCount();
    }
}

TEST(PokerChipsTextureTest, FaceHasRimSpotsAndALightCentre) {
    const auto tex = PokerChips::ChipTexture(PokerChips::Colours[1], Kit::Color::White());
    ASSERT_EQ(tex->Width(), 256);
    EXPECT_TRUE(tex->HasMipmaps());
    const auto centre = tex->GetPixel(64, 64);
    EXPECT_GT(centre[0], 200);  // lighter red than the body
    const auto rim = tex->GetPixel(127, 64);
    EXPECT_LT(rim[0], 180);                        // dark outer rim
    const auto spot = tex->GetPixel(64 + 53, 64);  // o ~ 0.84 at angle 0: a white spot
    EXPECT_GT(spot[1], 200);
    // Pinned to the byte: the face's rings are worked out once for every chip.
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t byte : tex->Pixels()) hash = (hash ^ byte) * 1099511628211ull;
    EXPECT_EQ(hash, 15662582037178931083ull);
}

}  // namespace

#pragma once
// PokerChips: amounts shown as heaps of casino chips in the 3D room. A pile breaks its amount
// into ten denominations in columns of up to ten; chips fly between piles in eased arcs, and a
// pile settles on its target once nothing is in flight towards it. Positions are local to the
// room's root, in metres, +y up.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/core/SceneObject.h"
#include "kit/core/Weak.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::Poker {

class PokerChips {
public:
    static constexpr float R = 0.034f;
    static constexpr float H = 0.0074f;
    static constexpr float Spacing = 0.072f;
    // A heap never holds more chip objects than this (the highest values are kept).
    static constexpr int MaxHeapChips = 100;
    static constexpr std::array<int64_t, 10> Values{1, 5, 25, 100, 500, 1000, 5000, 25000, 100000, 1000000};
    static const std::array<Kit::Color, 10> Colours;
    using Counts = std::array<int64_t, 10>;

    struct Pile {
        Kit::Vector3 At;
        Kit::Vector3 Right{1, 0, 0};
        bool Stack = false;
        int64_t Shown = 0;
        int64_t Target = 0;
        int64_t Incoming = 0;
        float Hold = 0;
        Kit::Weak<Kit::SceneObject> T;
    };

    struct Fly {
        Kit::Weak<Kit::SceneObject> T;
        Kit::Vector3 From, To;
        float Start = 0;
        float Dur = 1;
        float Lift = 0.05f;
        Pile* Lands = nullptr;  // the pile it adds Amount to when it lands
        int64_t Amount = 0;
    };

    explicit PokerChips(Kit::SceneObject& root);
    ~PokerChips();
    PokerChips(const PokerChips&) = delete;
    PokerChips& operator=(const PokerChips&) = delete;

    Pile* NewPile(Kit::Vector3 at, Kit::Vector3 right, bool stack);
    void Remove(Pile* pile);
    static void SetTarget(Pile* pile, int64_t amount);
    void Move(Pile* from, Pile* to, int64_t amount, float delay, float dur, float lift);
    void Tick();

    std::function<void(Pile*, int64_t)> Landed;

    // Chip counts by denomination for an amount, aiming at `want` chips.
    static Counts Breakdown(int64_t amount, int want);
    // The counts a heap draws: the breakdown, cut to MaxHeapChips keeping the highest values.
    static Counts HeapCounts(int64_t amount, int want);
    // A heap node "Chips" of one "Chip" node per chip (nullptr when the amount shows no chip).
    Kit::SceneObject* Heap(int64_t amount, int want, bool stackRows);
    // The chip face and edge picture for a body and spot colour.
    static std::shared_ptr<Kit::Gfx::Texture> ChipTexture(Kit::Color body, Kit::Color spot);
    // The picture of denomination d (0 to 9), made once and again after a room that leaves
    // destroys it; with the GPU copy made, as a scene's preparation step.
    static std::shared_ptr<Kit::Gfx::Texture> Chip(int d);
    static void PrepareChips();
    static std::shared_ptr<Kit::Gfx::Mesh> ChipMesh();

    const std::vector<std::unique_ptr<Pile>>& Piles() const { return piles_; }
    const std::vector<Fly>& Flies() const { return flies_; }
    const std::vector<std::shared_ptr<Kit::Gfx::Material>>& Materials() const { return mats_; }

private:
    // Chips to launch between two piles once their delay is over.
    struct Pending {
        float At = 0;
        Pile* From = nullptr;
        Pile* To = nullptr;
        int64_t Amount = 0;
        float Dur = 0, Lift = 0;
    };

    void Build(Pile& pile, int64_t amount);
    // A heap object under the root (a spare one when there is one) and a chip object in it.
    Kit::SceneObject& TakeHeap();
    void AddChip(Kit::SceneObject& heap, int denomination, Kit::Vector3 at, float turn);
    // Hides a heap and its chips for later heaps, instead of destroying them.
    void Recycle(Kit::SceneObject& heap);
    Kit::SceneObject& Spares();
    void Orient(Kit::SceneObject& heap, Kit::Vector3 right) const;
    void Launch(Pile* from, Pile* to, int64_t amount, float dur, float lift);
    void Land(Pile* to, int64_t amount);
    bool Live(const Pile* pile) const;
    static float Now();

    Kit::SceneObject* root_;
    std::shared_ptr<Kit::Gfx::Mesh> mesh_;
    std::vector<std::shared_ptr<Kit::Gfx::Material>> mats_;
    std::vector<std::unique_ptr<Pile>> piles_;
    std::vector<Fly> flies_;
    std::vector<Pending> later_;
    // Heaps and chips no pile or flight shows, under a hidden node of the root: rebuilding a pile
    // makes no new object once as many chips have been shown.
    Kit::Weak<Kit::SceneObject> spares_;
    std::vector<Kit::SceneObject*> spareHeaps_;
    std::vector<std::pair<Kit::SceneObject*, Kit::Gfx::MeshRenderer*>> spareChips_;
    std::vector<std::pair<int, int64_t>> columns_;  // a heap's columns: denomination, chips
};

}  // namespace Games::Poker

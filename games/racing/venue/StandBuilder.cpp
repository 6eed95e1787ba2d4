/*
 * Models the grandstand in a local frame where x grows away from the track, y goes up and z runs
 * along the stand, and converts positions to world space as shapes are added. Each part fills a
 * fresh MeshBuilder, which then becomes one scene object with a single material kind and shadow
 * setting. Paint stays in force on a builder until it is changed, so the order of paint and shape
 * calls decides the colours. Many dimensions fit one another across parts, so moving one part can
 * open gaps in its neighbours.
 */
#include "games/racing/venue/StandBuilder.h"

#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/GrandstandLayout.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/SignAtlas.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using L = GrandstandLayout;
using P = ScenePalette;

// Boxes and points in the stand's local frame.
struct StandFrame {
    // Both members are references, so a frame must not outlive the layout and builder it was made
    // from.
    const GrandstandLayout& stand;
    MeshBuilder& b;
    void Box(float x, float y, float z, float sx, float sy, float sz) const {
        // x, y, z is the centre of the box; its sides are turned by the same rotation as the
        // stand.
        b.AddBox(stand.ToWorld({x, y, z}), {sx, sy, sz}, stand.Rotation());
    }
    Vector3 At(float x, float y, float z) const { return stand.ToWorld({x, y, z}); }
};

float TierMiddle(int t) { return L::FrontX() + static_cast<float>(t) + 0.5f; }

void Structure(const GrandstandLayout& stand, MeshBuilder& b) {
    const StandFrame s{stand, b};
    for (int t = 0; t < L::TierCount; ++t) {
        const float x = TierMiddle(t), h = L::FloorHeight(t);
        P::Paint(b, P::ConcreteLight);
        // Each tier is a solid box from the ground to its floor height. The step of 8.85 is a 7.45
        // block plus a 1.4 aisle: block 0 covers z from -17 to -9.55 and block 1 starts at -8.15.
        for (int block = 0; block < L::BlockCount; ++block)
            s.Box(x, h / 2, -17 + 8.85f * static_cast<float>(block) + 3.725f, 1, h, 7.45f);
        P::Paint(b, P::ConcreteDark);
        for (int k = 0; k < 3; ++k) {
            const float a = L::AisleCentre(k);
            // The aisle box stops 0.04 below the floor height, and the white strip along its front
            // edge fills exactly that 0.04 as a step marking.
            s.Box(x, h / 2 - 0.02f, a, 1, h - 0.04f, 1.4f);
            P::Paint(b, P::PostWhite);
            s.Box(x - 0.46f, h - 0.02f, a, 0.08f, 0.04f, 1.4f);
            // The next aisle's box needs the concrete colour again.
            P::Paint(b, P::ConcreteDark);
        }
    }
    P::Paint(b, P::WallCream);
    s.Box(4.4f, 3.5f, 0, 0.2f, 7, 34);
    P::Paint(b, P::ConcreteDark);
    s.Box(0, 1.2f, 17, 9, 2.4f, 0.3f);
    s.Box(0, 1.2f, -17, 9, 2.4f, 0.3f);
    P::Paint(b, P::ConcreteLight);
    s.Box(-4.65f, 0.55f, 0, 0.3f, 1.1f, 34);
    for (float z : StandBuilder::SupportZs()) s.Box(4.2f, 3.6f, z, 0.45f, 7.2f, 0.45f);
    P::Paint(b, P::TarmacGrey);
    s.Box(-7, 0.04f, 0, 4.6f, 0.08f, 37);
}

void Seats(const GrandstandLayout& stand, MeshBuilder& b) {
    const StandFrame s{stand, b};
    // The fixed seed gives the same seat pattern on every run.
    SeededRandom random(5150);
    const std::vector<float> alongs = L::SeatAlongs();
    for (int d = 0; d < L::SeatedTiers; ++d)
        for (size_t k = 0; k < alongs.size(); ++k) {
            // Takes each run of 13 seats as one block, so the number must follow SeatAlongs.
            const int block = static_cast<int>(k / 13);
            int colour = P::SeatBlue;
            // Patches are one block wide and three tiers deep, and in every other patch about one
            // seat in ten turns green. The && skips the draw elsewhere, so changing the patch rule
            // also shifts every later draw.
            if ((block + d / 3) % 2 != 0 && random.NextDouble() >= 0.9) colour = P::SeatGreen;
            // Every second tier of block 2 is wholly green, whatever was drawn.
            if (block == 2 && d % 2 == 1) colour = P::SeatGreen;
            P::Paint(b, colour);
            const float x = TierMiddle(d), r = L::FloorHeight(d) + L::SeatPanHeight;
            s.Box(x + 0.22f, r - 0.03f, alongs[k], 0.46f, 0.06f, 0.5f);
            // The backrest starts 0.01 below the top of the pan and overlaps its rear edge, so no
            // gap shows between them.
            s.Box(x + 0.45f, r + 0.22f, alongs[k], 0.05f, 0.46f, 0.5f);
        }
}

void Rails(const GrandstandLayout& stand, MeshBuilder& b) {
    const StandFrame s{stand, b};
    P::Paint(b, P::RailGrey);
    for (int k = 0; k < 3; ++k)
        for (float side : {-0.65f, 0.65f}) {
            // 0.65 puts each handrail 0.05 inside the edge of the 1.4 wide aisle.
            const float z = L::AisleCentre(k) + side;
            std::vector<Vector3> handrail;
            for (int m = 0; m < L::TierCount; ++m) {
                b.AddPrism(s.At(TierMiddle(m), L::FloorHeight(m), z), 0.03f, 0.03f, 0.95f, 5, 0);
                handrail.push_back(s.At(TierMiddle(m), L::FloorHeight(m) + 0.95f, z));
            }
            b.AddTubePath(handrail, 0.03f, 5);
        }
    P::Paint(b, P::SteelMid);
    b.AddTube(s.At(-4.35f, 1.9f, -17), s.At(-4.35f, 1.9f, 17), 0.04f, 6);
    for (int i = 0;; ++i) {
        // Computed from i, not summed, so rounding does not build up. Twenty steps of 1.7 reach
        // 17, and the 0.01 of slack keeps that last post, making 21.
        const float z = -17 + 1.7f * static_cast<float>(i);
        if (!(z <= 17.01f)) break;
        b.AddPrism(s.At(-4.35f, 0.9f, z), 0.04f, 0.035f, 1, 6);
    }
}

void Glass(const GrandstandLayout& stand, MeshBuilder& b) {
    const StandFrame s{stand, b};
    P::Paint(b, P::GlassDark);
    for (int i = 0;; ++i) {
        // Starts half a step after the first rail post, so each pane sits between two posts; a
        // width of 1.62 leaves 0.08, the thickness of a post at its foot.
        const float z = -16.15f + 1.7f * static_cast<float>(i);
        if (!(z < 17)) break;
        s.Box(-4.35f, 1.4f, z, 0.025f, 0.8f, 1.62f);
    }
    for (int i = 0;; ++i) {
        // Gives eight windows, centred from -14.9 to 14.85, lying against the inner face of the
        // back wall at x = 4.3.
        const float z = -14.9f + 4.25f * static_cast<float>(i);
        if (!(z < 17)) break;
        s.Box(4.28f, 6, z, 0.04f, 1.6f, 3.55f);
    }
}

void Roof(const GrandstandLayout& stand, MeshBuilder& b) {
    const StandFrame s{stand, b};
    P::Paint(b, P::RoofLight);
    s.Box(1.8f, 7.6f, 0, 6.9f, 0.22f, 35.2f);
    P::Paint(b, P::RoofGrey);
    // The ceiling's top, at 7.49, meets the underside of the roof slab.
    s.Box(1.8f, 7.44f, 0, 6.6f, 0.1f, 34.9f);
    P::Paint(b, P::RoofRed);
    s.Box(-1.65f, 7.55f, 0, 0.14f, 0.62f, 35.2f);
    P::Paint(b, P::RailGrey);
    s.Box(5.25f, 7.75f, 0, 0.12f, 0.12f, 35.2f);
    P::Paint(b, P::SteelMid);
    for (float z : StandBuilder::SupportZs()) {
        const Vector3 a = s.At(-1.25f, 7.35f, z), back = s.At(4.1f, 7.35f, z), k = s.At(-1.25f, 6.5f, z);
        // Three tubes form a triangular truss, 0.85 deep at the front and closing to a point at
        // the back.
        b.AddTube(a, back, 0.05f, 6);
        b.AddTube(k, back, 0.04f, 6);
        b.AddTube(k, a, 0.04f, 6);
    }
}

}  // namespace

void StandBuilder::Build(const GrandstandLayout& stand, const RaceVisualTheme* theme, Kit::Transform& root,
                         CurvedTrackInfo& info, const TrackPath&, float) {
    {
        MeshBuilder b;
        Structure(stand, b);
        SceneMeshes::Palette(&info, root, "Stand structure", b, theme, SurfaceKind::Scene, true, true);
    }
    {
        MeshBuilder b;
        Seats(stand, b);
        SceneMeshes::Palette(&info, root, "Stand seats", b, theme, SurfaceKind::SceneGloss, true, true);
    }
    {
        MeshBuilder b;
        Rails(stand, b);
        SceneMeshes::Palette(&info, root, "Stand rails", b, theme, SurfaceKind::SceneMetal, true, true);
    }
    {
        MeshBuilder b;
        Glass(stand, b);
        // The panes cast no shadow, as they would otherwise shade the stand like solid boards.
        SceneMeshes::Palette(&info, root, "Stand glass", b, theme, SurfaceKind::SceneGloss, false, true);
    }
    {
        MeshBuilder b;
        Roof(stand, b);
        SceneMeshes::Palette(&info, root, "Stand roof", b, theme, SurfaceKind::SceneMetal, true, true);
    }
    {
        MeshBuilder b;
        P::Paint(b, P::ConcreteLight);
        // The columns rise from 1.9 by 5.7 to 7.6, so their tops end inside the roof slab, which
        // spans 7.49 to 7.71.
        for (float z : {-17.0f, 17.0f}) b.AddPrism(stand.ToWorld({-1.25f, 1.9f, z}), 0.2f, 0.16f, 5.7f, 8);
        SceneMeshes::Palette(&info, root, "Stand supports", b, theme, SurfaceKind::Scene, true, true);
    }
    {
        MeshBuilder b;
        P::Paint(b, P::SteelDark);
        for (float z : {-14.0f, -5.5f, 3.0f, 11.5f}) {
            const Vector3 p = stand.ToWorld({-8.4f, 0, z});
            b.AddPrism(p, 0.1f, 0.06f, 4.6f, 6);
            b.AddBox(p + Vector3{0, 4.7f, 0}, {0.5f, 0.12f, 0.3f}, stand.Rotation());
        }
        SceneMeshes::Palette(&info, root, "Stand lamps", b, theme, SurfaceKind::SceneMetal, true, true);
    }
    {
        MeshBuilder b;
        const Vector3 towardTrack = -(stand.Rotation() * Vector3{1, 0, 0});
        // x = -1.74 holds the signs 0.02 in front of the red roof edge, whose face is at -1.72; in
        // the same plane the two would flicker. Their height of 0.5 fits within its 0.62.
        SceneMeshes::AddSignPanel(b, stand.ToWorld({-1.74f, 7.55f, -8.5f}), towardTrack, 5.2f, 0.5f,
                                  SignAtlas::IndexOf("GRANDSTAND"));
        SceneMeshes::AddSignPanel(b, stand.ToWorld({-1.74f, 7.55f, 8.5f}), towardTrack, 5.2f, 0.5f,
                                  SignAtlas::IndexOf("TURF CLUB"));
        SceneMeshes::Sign(&info, root, "Stand signs", b, theme);
    }
}

}  // namespace Games::HorseRacing

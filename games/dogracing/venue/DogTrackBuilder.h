#pragma once
// The greyhound night stadium, built once per race scene from the shared venue kit: the sand oval
// with its racing and lane lines, the inner rail with its light strip, the ten starting boxes, the
// finish, the stand, the hoarding with its lit boards, the floodlight towers and the city round
// about. Every lit part goes to one lamp mesh per name, drawn with the scene's lamp material.
//
// Sections: sizes; path and build; lamp set; the placement plans the builders follow (pure, so
// the layout can be checked without a scene); the build steps.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/VenueSteps.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Material.h"
#include "kit/math/Color.h"

namespace Games::DogRacing {

using HorseRacing::CurvedTrackInfo;
using HorseRacing::MeshBuilder;
using HorseRacing::RaceVisualTheme;
using HorseRacing::TrackPath;

class DogTrackBuilder {
public:
    // ---- sizes ----
    static constexpr int32_t LaneCount = 10;
    static constexpr float LaneWidth = 1.15f;
    static constexpr float StraightLength = 95;
    static constexpr float TurnRadius = 40;
    static constexpr float StartGap = 25;
    static constexpr float Margin = 1;
    static constexpr float BoxLength = 2.6f;
    static constexpr float BoxHeight = 1.05f;
    static constexpr int32_t TowerCount = 8;
    static constexpr Kit::Color Cyan{0.31f, 0.78f, 1, 1};
    static constexpr Kit::Color Amber{1, 0.8f, 0.45f, 1};
    static constexpr Kit::Color CoolWindow{0.62f, 0.82f, 1, 1};
    static constexpr Kit::Color NightTrees{0.3f, 0.34f, 0.44f, 1};
    // Packaged night facade materials and the metres one texture repeat covers.
    static constexpr std::array<std::pair<const char*, float>, 4> Facades = {{
        {"Environment/Facade009_Night", 48},
        {"Environment/Facade012_Night", 135},
        {"Environment/Facade014_Night", 110},
        {"Environment/Facade016_Night", 115},
    }};
    // The seed of every random choice of the city, so a build always looks the same.
    static constexpr int32_t CitySeed = 4242;

    // ---- path and build ----
    // Ten lanes whatever the field; std::out_of_range for a length of 0 or less.
    static TrackPath CreatePath(double simulationLength);
    // The stadium under a new child "DogTrack" of parent. No lamp material means the theme's base
    // material; no theme means the built-in one.
    static CurvedTrackInfo Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& parent,
                                 std::shared_ptr<Kit::Gfx::Material> lampMaterial);
    // The same stadium as steps (the root is made now); path and theme must outlive them.
    static HorseRacing::VenueSteps Stage(const TrackPath& path, const RaceVisualTheme* theme,
                                         Kit::Transform& parent,
                                         std::shared_ptr<Kit::Gfx::Material> lampMaterial);
    // Half the track width plus the sand margin.
    static float HalfWidth(const TrackPath& path) { return path.TrackWidth() * 0.5f + Margin; }

    // ---- lamp set ----
    // Collects every lit part by lamp name; Flush makes one mesh and object per name, in the order
    // the names were first asked for.
    class LampSet {
    public:
        explicit LampSet(std::shared_ptr<Kit::Gfx::Material> material) : material_(std::move(material)) {}
        // The first caller of a name decides its colour.
        MeshBuilder& Get(const std::string& name, Kit::Color colour);
        void Flush(Kit::Transform& root, CurvedTrackInfo& info) const;
        int32_t Count() const { return static_cast<int32_t>(sets_.size()); }

    private:
        struct Set {
            std::string name;
            Kit::Color colour;
            std::unique_ptr<MeshBuilder> builder;
        };
        std::shared_ptr<Kit::Gfx::Material> material_;
        std::vector<Set> sets_;
    };

    // ---- plans ----
    // The stand beside the home straight is centred 6 before the finish; s within 17 + margin of it
    // (round the lap, strictly) is kept clear.
    static float StandCentreS(const TrackPath& path) { return path.FinishS() - 6; }
    static bool NearStand(const TrackPath& path, float s, float margin);
    // The eight signs of the hoarding boards, in the order they repeat: texts looked up in the
    // sign atlas (-1 when missing).
    static std::array<int, 8> HoardingSigns();
    struct Board {
        float S;
        int32_t Candidate;
        int SignIndex;
    };
    // Boards every 6.5 from s = 3, skipping the stand zone and 4 either side of the start; a
    // skipped candidate still uses up its sign.
    static std::vector<Board> HoardingBoards(const TrackPath& path);
    struct Tower {
        int32_t Slot;
        float S;
    };
    // The first TowerCount of sixteen even slots round the lap that lie clear of the stand.
    static std::vector<Tower> Towers(const TrackPath& path);

    // What the city step placed, for checks and logs: tower blocks of the ring, near buildings (or
    // houses) and trees actually built.
    struct CityCounts {
        bool Facades = false;
        int32_t Towers = 0;
        int32_t Near = 0;
        int32_t Trees = 0;
    };

    // ---- build steps (in Build's order) ----
    static void BuildGround(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                            CurvedTrackInfo& info, float halfWidth);
    static void BuildInnerRail(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                               CurvedTrackInfo& info, float halfWidth, LampSet& lamps);
    static void BuildBoxes(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                           CurvedTrackInfo& info, LampSet& lamps);
    static void BuildFinish(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                            CurvedTrackInfo& info, float halfWidth);
    static void BuildStand(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                           CurvedTrackInfo& info, float halfWidth);
    static void BuildHoarding(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                              CurvedTrackInfo& info, float halfWidth, LampSet& lamps);
    static void BuildFloodlights(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                 CurvedTrackInfo& info, float halfWidth, LampSet& lamps);
    static CityCounts BuildSurroundings(const TrackPath& path, const RaceVisualTheme* theme,
                                        Kit::Transform& root, CurvedTrackInfo& info, float halfWidth,
                                        LampSet& lamps);

    // The boards' unlit material showing the sign atlas, made once per run.
    static const std::shared_ptr<Kit::Gfx::Material>& SignGlow();
    static void Reset();
};

}  // namespace Games::DogRacing

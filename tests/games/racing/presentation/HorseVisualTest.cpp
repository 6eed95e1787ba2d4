/*
 * Checks one runner's looks and how it is placed on the track. PlaceholderHorseFactory builds a
 * HorseVisual from primitive parts, with its colours, label and marker, and the first tests read
 * these back from the scene. HorseVisualController then takes a race frame, samples the track at
 * the lane centre or at a lane plan's offset, and moves the visual there, turning it towards any
 * sideways drift.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Renderer.h"
#include "tests/games/racing/presentation/KnownLanePlans.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Quaternion;
using Kit::Vector3;

Kit::Color ColourOf(Kit::SceneObject& part) {
    Kit::Gfx::PropertyBlock block;
    part.GetComponent<Kit::Gfx::Renderer>()->GetPropertyBlock(block);
    // The tint is read from the renderer's property block, not from its material. A part without
    // one gives transparent black, so a missing tint shows up as a wrong colour. The part must
    // have a renderer.
    return block.GetColor("_BaseColor").value_or(Kit::Color(0, 0, 0, 0));
}

struct Field {
    Kit::SceneObject& horses = Kit::SceneObject::Create("Horses");
    PlaceholderHorseFactory& factory = horses.AddComponent<PlaceholderHorseFactory>();

    HorseVisual& Make(int number, const std::string& name, bool player) {
        // Silks come from the number alone, so the tests can look up the expected colour with the
        // same call.
        return factory.Create(HorseDefinition(number, name), HorseColors::For(number), player,
                              horses.Transform(), nullptr);
    }
};

TEST(HorseVisualTest, PrimitiveRunnerIsAHorseWithItsRiderInSilks) {
    Field field;
    HorseVisual& visual = field.Make(3, "Storm", false);
    Kit::SceneObject& root = visual.Owner();
    EXPECT_EQ(root.Name(), "Horse 3 Storm");
    EXPECT_EQ(visual.Number(), 3);
    EXPECT_EQ(visual.HorseName(), "Storm");
    EXPECT_EQ(visual.Color(), HorseColors::For(3));
    const RaceVisualTheme& theme = RaceVisualTheme::Default();
    for (const char* part : {"Torso", "Neck", "Head"})
        EXPECT_EQ(ColourOf(*root.FindDescendant(part)), theme.horseBody);
    for (const char* part : {"Jockey", "SaddleCloth"})
        EXPECT_EQ(ColourOf(*root.FindDescendant(part)), HorseColors::For(3));
    EXPECT_EQ(ColourOf(*root.FindDescendant("Legs")), theme.horseLegs);
    EXPECT_EQ(root.FindDescendant("Jockey")->Transform().LocalPosition(), (Vector3{0, 0.72f, -0.05f}));
    // The leg pivots sit at equal distances before and behind the middle, at the same height.
    EXPECT_EQ(root.FindDescendant("ForeLegs")->Transform().LocalPosition(), (Vector3{0, 0.75f, 0.5f}));
    EXPECT_EQ(root.FindDescendant("HindLegs")->Transform().LocalPosition(), (Vector3{0, 0.75f, -0.5f}));

    ASSERT_NE(visual.Movement(), nullptr);
    // The height the body was built at, which the movement controller keeps as the base for its
    // bob.
    EXPECT_EQ(visual.Movement()->RestHeight(), 1);
    // With no animator set, the movement controller swings the legs and bobs the body itself.
    EXPECT_EQ(visual.Movement()->Animator(), nullptr);
    EXPECT_EQ(visual.CameraRoot(), nullptr);
    EXPECT_EQ(visual.HeadCamera(), nullptr);
    EXPECT_TRUE(visual.LabelFacesCamera());
}

TEST(HorseVisualTest, OnlyThePlayersRunnerHasAMarkerAndALargeLabelInTheMarkerColour) {
    Field field;
    const RaceVisualTheme& theme = RaceVisualTheme::Default();
    HorseVisual& mine = field.Make(1, "Thunder", true);
    HorseVisual& other = field.Make(2, "Lightning", false);
    ASSERT_NE(mine.PlayerMarker(), nullptr);
    EXPECT_EQ(mine.PlayerMarker()->Name(), "PlayerMarker");
    EXPECT_EQ(other.PlayerMarker(), nullptr);
    // The search through the children also rules out a marker that was built but not reported.
    EXPECT_EQ(other.Owner().FindDescendant("PlayerMarker"), nullptr);
    ASSERT_NE(mine.NumberLabel(), nullptr);
    EXPECT_EQ(mine.NumberLabel()->Text(), "1");
    EXPECT_EQ(mine.NumberLabel()->CharacterSize(), 0.17f);
    EXPECT_EQ(mine.NumberLabel()->GetColor(), theme.playerMarker);
    EXPECT_EQ(other.NumberLabel()->CharacterSize(), 0.12f);
    EXPECT_EQ(other.NumberLabel()->GetColor(), theme.labelColor);
}

TEST(HorseVisualTest, TheLabelFacesTheCameraUnlessTheLooksSayOtherwise) {
    Field field;
    HorseVisual& visual = field.Make(4, "Blaze", false);
    const Quaternion camera = Quaternion::Euler(20, 135, 0);
    // The label takes over the camera's rotation itself; it is not aimed at the camera's position.
    visual.FaceCamera(camera);
    EXPECT_TRUE(Quaternion::ApproxEqual(visual.NumberLabel()->Transform().Rotation(), camera));
    visual.SetLooks(nullptr, false);
    // With facing switched off this call must change nothing, so the label keeps the earlier
    // camera rotation and does not turn to identity.
    visual.FaceCamera(Quaternion::Identity());
    EXPECT_TRUE(Quaternion::ApproxEqual(visual.NumberLabel()->Transform().Rotation(), camera));
}

TEST(HorseVisualTest, WithoutAPlanARunnerRunsOnItsLaneCentre) {
    Field field;
    // The controller takes a lane counted from 0, so runner 2 is on lane 1.
    HorseVisualController controller(&field.Make(2, "Lightning", false), 1);
    const TrackPath path(8, 680);
    HorseFrame frame;
    frame.Distance = 300;
    frame.Speed = 16;
    const PathSample sample = controller.Apply(path, frame, 1 / 60.0f);
    const PathSample lane = path.SampleHorse(1, 300);
    // Exact equality holds because no drift is added: the position is the lane sample itself.
    EXPECT_EQ(sample.Position, lane.Position);
    EXPECT_EQ(controller.Visual().Transform().Position(), lane.Position);
    EXPECT_TRUE(Quaternion::ApproxEqual(controller.Visual().Transform().Rotation(), lane.Rotation));
    EXPECT_EQ(controller.LastSample().S, lane.S);
}

TEST(HorseVisualTest, ADriftTurnsTheHeadingByAtMostAFifthOfTheForwardSpeed) {
    const TrackPath path(8, 680);
    const LanePlan plan = Games::HorseRacing::Testing::KnownHorsePlan(20240601, 8);
    // A moment when runner 5 drifts sideways.
    double time = 0;
    float lateral = 0;
    // OffsetAt returns the sideways offset and writes the sideways speed into its last argument.
    // Storing t before the call keeps time paired with the speed that ends the search, as the loop
    // still adds a step to t before it stops.
    for (double t = 0; t < 40 && std::fabs(lateral) < 0.3f; t += 0.05) {
        time = t;
        plan.OffsetAt(5, t, lateral);
    }
    // If no drift this strong turned up, the cases below would prove nothing about clamping.
    ASSERT_GE(std::fabs(lateral), 0.3f);

    Field field;
    HorseVisualController controller(&field.Make(6, "Comet", false), 5);
    HorseFrame frame;
    frame.Distance = 200;
    // The turn is the arctangent of sideways over forward speed, with the ratio held to 0.2, or
    // about 11.3 degrees. At speed 1 the drift is over that limit. At 16, a drift of 0.3 on a
    // track with one unit to the metre would give atan(0.3 / 16), about 1.1 degrees. The factor
    // 57.29578 turns radians into degrees.
    struct Case {
        double speed;
        float expectedTurn;  // degrees, towards the drift
    } cases[] = {
        {1.0, std::atan(0.2f) * 57.29578f},                                               // clamped
        {0.7, 0},                                                                         // too slow to turn
        {16.0, std::atan(std::fabs(lateral) / (16 * path.UnitsPerMetre())) * 57.29578f},  // not clamped
    };
    for (const Case& c : cases) {
        frame.Speed = c.speed;
        const PathSample sample = controller.Apply(path, frame, 1 / 60.0f, &plan, time);
        // The offset applies in all three cases, even where the runner is too slow to turn. Asking
        // the plan again at the same time writes the same sideways speed back.
        EXPECT_FLOAT_EQ(sample.Position.x,
                        path.SampleAtOffset(plan.OffsetAt(5, time, lateral), 200).Position.x);
        const Vector3 heading = controller.Visual().Transform().Forward();
        // This angle has no sign, so the direction of the turn needs its own check.
        const float turn = Vector3::Angle(sample.Forward, heading);
        EXPECT_NEAR(turn, c.expectedTurn, 0.05f) << c.speed;
        // Turned towards the drift: outward (Right) for a positive lateral speed.
        if (c.expectedTurn > 0) {
            // The dot product is positive for a turn to the right. Multiplying by the drift makes
            // one test serve both sides: left with a negative drift is positive too.
            EXPECT_GT(Vector3::Dot(heading, TrackPath::Right(sample.Forward)) * lateral, 0) << c.speed;
        }
        // The sample keeps the path's own rotation.
        EXPECT_TRUE(Quaternion::ApproxEqual(controller.LastSample().Rotation, sample.Rotation));
        // Only the visual is turned by the drift; whoever reads the sample still gets the
        // direction of the track.
        EXPECT_TRUE(Quaternion::ApproxEqual(sample.Rotation, Quaternion::LookRotation(sample.Forward)));
    }
}

TEST(HorseVisualTest, AControllerNeedsAVisual) {
    // The missing visual is reported on construction, before any frame is applied.
    EXPECT_EQ(TestSupport::ErrorOf([] { HorseVisualController(nullptr, 0); }), "visual");
}

}  // namespace

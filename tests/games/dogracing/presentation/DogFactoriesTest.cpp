/*
 * Builds dog runners through both factories and inspects the scene objects they make.
 * DogVisualFactory makes a procedural greyhound, while ModelDogFactory needs a DogModelSet, which
 * the tests supply through DogModelSet::Override, and a coat mask if the dog is to be painted.
 * DogRunnerFactories::Choose picks between them for a given scene object. Make creates a runner
 * under the shared parent, and the tests then look up its parts by name and check meshes, colours,
 * numbers, animator and cameras. The model set and the coats are static, so the fixture clears
 * both after each test.
 */
#include <gtest/gtest.h>

#include "games/dogracing/presentation/ClipDogAnimator.h"
#include "games/dogracing/presentation/DogAnimator.h"
#include "games/dogracing/presentation/DogAnimatorHost.h"
#include "games/dogracing/presentation/DogBreedShape.h"
#include "games/dogracing/presentation/DogCoatTextures.h"
#include "games/dogracing/presentation/DogFlankNumbers.h"
#include "games/dogracing/presentation/DogLooks.h"
#include "games/dogracing/presentation/DogMeshBuilder.h"
#include "games/dogracing/presentation/DogRunnerFactories.h"
#include "games/dogracing/presentation/DogVariationSystem.h"
#include "games/dogracing/presentation/DogVisualFactory.h"
#include "games/dogracing/presentation/ModelDogFactory.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/presentation/HorseAnimatorHost.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "tests/games/dogracing/presentation/TestDogModel.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::HorseColors;
using Games::HorseRacing::HorseDefinition;
using Games::HorseRacing::HorseVisual;
using Games::HorseRacing::HorseVisualFactory;
using Kit::Vector3;

// The reset matters beyond tidiness: the choice test begins by expecting that no model set is
// available, which a set left over from another test would break.
struct DogFactoriesTest : testing::Test {
    TestSupport::TempDataFolder folder;
    Kit::SceneObject& dogs = Kit::SceneObject::Create("Dogs");

    // The runner's number also picks its colour, so a test can work out the expected jacket from
    // the number alone.
    HorseVisual& Make(HorseVisualFactory& factory, int number, bool player) {
        return factory.Create(HorseDefinition(number, "Dog"), HorseColors::For(number), player,
                              dogs.Transform(), nullptr);
    }
    void TearDown() override {
        DogModelSet::Reset();
        DogCoatTextures::Reset();
    }
};

float Near(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

TEST_F(DogFactoriesTest, TheProceduralGreyhoundHasItsBonesSkinJacketNumbersShadowAndAnchors) {
    DogVisualFactory factory;
    HorseVisual& visual = Make(factory, 4, false);
    Kit::SceneObject& root = visual.Owner();
    EXPECT_EQ(root.Name(), "Horse 4 Dog");
    EXPECT_EQ(root.Parent(), &dogs);
    Kit::SceneObject& model = *root.FindDescendant("Model");
    const DogLooks looks = DogLooks::For(4, HorseColors::For(4));
    // The breed's proportions are multiplied by a common size of 1.35 for the procedural dog.
    EXPECT_LT(Near(model.Transform().LocalScale(), looks.Proportions * 1.35f), 1e-6f);
    EXPECT_LT(Near(model.Transform().LocalPosition(), {0, 0, 0.8f}), 1e-6f);

    auto* skin = root.FindDescendant("Skin")->GetComponent<Kit::Gfx::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // Compared by pointer: the runners must share one mesh, with their differences carried by
    // scale, bones and colours.
    EXPECT_EQ(skin->SharedMesh(), DogMeshBuilder::Shared());
    ASSERT_EQ(skin->Bones().size(), static_cast<size_t>(DogSkeleton::Count));
    EXPECT_EQ(skin->Bones()[DogSkeleton::HlPaw]->Owner().Name(), "HL_Paw");
    EXPECT_EQ(skin->Bones()[DogSkeleton::HlPaw]->Parent(), skin->Bones()[DogSkeleton::HlLower]);
    // Standing: every paw bone at its skeleton place under the scaled model.
    EXPECT_LT(Near(model.Transform().InverseTransformPoint(skin->Bones()[DogSkeleton::FrPaw]->Position()),
                   DogSkeleton::Positions[DogSkeleton::FrPaw]),
              1e-4f);
    // Listed in submesh order: coat, jacket, dark parts, muzzle. The loop below indexes this
    // array, so a new submesh needs an entry here too.
    const Kit::Color expected[] = {looks.Coat, HorseColors::For(4), looks.Dark, looks.Muzzle};
    for (int s = 0; s < DogMeshBuilder::SubmeshCount; ++s) {
        // Colours are set in a property block for each submesh, which lets runners keep the same
        // materials and still look different.
        Kit::Gfx::PropertyBlock block;
        skin->GetPropertyBlock(block, s);
        EXPECT_EQ(block.GetColor("_BaseColor"), expected[s]) << s;
    }
    EXPECT_EQ(skin->SharedMaterials().size(), 4u);

    auto* host = root.GetComponent<Games::HorseRacing::HorseAnimatorHost>();
    ASSERT_NE(host, nullptr);
    EXPECT_NE(dynamic_cast<DogAnimator*>(host->Animator()), nullptr);
    // The movement must drive the very animator the host owns; a second one would leave the
    // visible bones still.
    EXPECT_EQ(visual.Movement()->Animator(), host->Animator());

    ASSERT_NE(visual.NumberLabel(), nullptr);
    // For the greyhound the main label is the left flank number. It hangs on the Body bone so that
    // it moves with the gait, and it does not turn to the camera.
    EXPECT_EQ(visual.NumberLabel()->Owner().Name(), "NumberLeft");
    EXPECT_EQ(visual.NumberLabel()->Text(), "4");
    EXPECT_EQ(visual.NumberLabel()->Transform().Parent(), skin->Bones()[DogSkeleton::Body]);
    EXPECT_FALSE(visual.LabelFacesCamera());
    // Only the flank facing the viewer draws its number.
    auto* right = root.FindDescendant("NumberRight")->GetComponent<Kit::Gfx::TextMesh>();
    auto* flanks = root.GetComponent<DogFlankNumbers>();
    ASSERT_NE(flanks, nullptr);
    // A viewer at x = 5 stands on the dog's right, so the right number shows and the left one is
    // hidden; x = -5 swaps them.
    flanks->ShowToward({5, 1, 0});
    EXPECT_TRUE(right->Enabled());
    EXPECT_FALSE(visual.NumberLabel()->Enabled());
    flanks->ShowToward({-5, 1, 0});
    EXPECT_FALSE(right->Enabled());
    EXPECT_TRUE(visual.NumberLabel()->Enabled());
    EXPECT_NE(root.FindDescendant("ContactShadow"), nullptr);
    EXPECT_EQ(visual.PlayerMarker(), nullptr);
    EXPECT_EQ(root.FindDescendant("PlayerMarker"), nullptr);
    ASSERT_NE(visual.CameraRoot(), nullptr);
    EXPECT_EQ(visual.CameraRoot()->Owner().Name(), "DogCameraRoot");
    EXPECT_LT(Near(visual.HeadCamera()->Position() - root.Transform().Position(), {0, 1.1f, 1}), 1e-5f);
    // Looking along minus right means that this camera stands on the dog's right side and sees it
    // in profile.
    EXPECT_LT(Near(visual.SideCamera()->Forward(), -Vector3::Right()), 1e-5f);
}

TEST_F(DogFactoriesTest, OnlyThePlayersDogGetsTheRing) {
    DogVisualFactory factory;
    HorseVisual& mine = Make(factory, 2, true);
    ASSERT_NE(mine.PlayerMarker(), nullptr);
    EXPECT_EQ(mine.PlayerMarker()->Name(), "PlayerMarker");
    const auto& ring = DogVisualFactory::RingMesh();
    EXPECT_EQ(ring->Vertices().size(), 56u);
    // 336 indices are 112 triangles, four for each of the 28 vertex pairs among the 56 vertices.
    EXPECT_EQ(ring->Triangles().size(), 336u);
    EXPECT_NEAR(ring->Vertices()[1].Magnitude(), 0.86f, 1e-6f);
    EXPECT_EQ(mine.PlayerMarker()->GetComponent<Kit::Gfx::MeshRenderer>()->GetMesh(), ring);
    EXPECT_EQ(Make(factory, 3, false).PlayerMarker(), nullptr);
}

TEST_F(DogFactoriesTest, TheSceneChoosesAPlacedFactoryThenModelDogsThenGreyhounds) {
    Kit::SceneObject& bare = Kit::SceneObject::Create("Presenter");
    EXPECT_FALSE(ModelDogFactory::Available());
    // With no model set the greyhound factory is chosen, and it stays on this object; the last
    // check on bare depends on that.
    EXPECT_NE(dynamic_cast<DogVisualFactory*>(&DogRunnerFactories::Choose(bare, 0.5f)), nullptr);
    DogModelSet::Override(Testing::TestDogSet(folder.Path()));
    ASSERT_TRUE(ModelDogFactory::Available());
    // A second object is needed because bare already has its factory, and a placed factory wins
    // over the model dogs.
    Kit::SceneObject& other = Kit::SceneObject::Create("Presenter 2");
    auto* model = dynamic_cast<ModelDogFactory*>(&DogRunnerFactories::Choose(other, 0.61f));
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->UnitsPerMetre, 0.61f);
    // Asking again returns the factory already placed, even with another scale, so the first 0.61
    // stands.
    EXPECT_EQ(&DogRunnerFactories::Choose(other, 1), model);
    EXPECT_NE(dynamic_cast<DogVisualFactory*>(&DogRunnerFactories::Choose(bare, 1)), nullptr);
    // A set without its run clip is no set.
    auto noRun = std::make_shared<DogModelSet>(*DogModelSet::Current());
    // Done on a copy, so the set that is still current keeps its run clip until the override
    // replaces it.
    noRun->run.reset();
    DogModelSet::Override(noRun);
    EXPECT_FALSE(ModelDogFactory::Available());
    ModelDogFactory factory;
    // Creating a dog without a usable set throws instead of returning an empty visual, so callers
    // must check Available first.
    EXPECT_THROW(Make(factory, 1, false), std::logic_error);
}

TEST_F(DogFactoriesTest, AModelDogIsScaledToItsBreedCoatedJacketedAndBadged) {
    auto set = Testing::TestDogSet(folder.Path());
    DogModelSet::Override(set);
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Testing::TestCoatMask()));
    // Here the factory lives as a component on the runners' parent, whereas other tests use a
    // plain local one.
    auto& factory = dogs.AddComponent<ModelDogFactory>();
    HorseVisual& visual = Make(factory, 8, true);
    Kit::SceneObject& root = visual.Owner();
    const DogCoat& coat = DogVariationSystem::For(8);
    Kit::SceneObject* instance = root.FindDescendant("Rottweiler");
    ASSERT_NE(instance, nullptr);
    Kit::SceneObject& model = *instance->Parent();
    EXPECT_EQ(model.Name(), "Model");
    // The model is scaled from its own length of 1.62 to a dog length of 1.9, a factor of about
    // 1.173, before the breed's proportions apply.
    const float d = 1.9f / 1.62f;
    EXPECT_LT(Near(model.Transform().LocalScale(), coat.Proportions * d), 1e-5f);
    // A longer breed is set further back: with a z proportion of 1 the offset is 1.8 - 0.82 x
    // 1.173, about 0.84.
    EXPECT_NEAR(model.Transform().LocalPosition().z, 1.8f - coat.Proportions.z * 0.82f * d, 1e-5f);

    auto* skin = root.FindDescendant("DogBody")->GetComponent<Kit::Gfx::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->SharedMaterial(), set->coat);
    Kit::Gfx::PropertyBlock block;
    skin->GetPropertyBlock(block, 0);
    // The painted texture already holds the breed's colours, so the base colour stays white.
    EXPECT_EQ(block.GetColor("_BaseColor"), Kit::Color::White());
    EXPECT_EQ(block.GetTexture("_BaseMap"), DogCoatTextures::For(coat));
    EXPECT_TRUE(skin->CastShadows());

    // The head and tail scales hold over the clips.
    auto* shape = root.GetComponent<DogBreedShape>();
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->Head(), nullptr);
    EXPECT_LT(Near(shape->Head()->Transform().LocalScale(), Vector3{1.2f, 1.2f, 1.2f}), 1e-6f);
    EXPECT_LT(Near(shape->Tail()->Transform().LocalScale(), Vector3{0.45f, 0.45f, 0.45f}), 1e-6f);

    auto* host = root.GetComponent<DogAnimatorHost>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(visual.Movement()->Animator(), host->Animator());
    ASSERT_NE(host->Animator()->Graph(), nullptr);
    // (8 x 37) mod 100 = 96: each clip starts 0.96 of the way in.
    EXPECT_NEAR(host->Animator()->Graph()->Mixer().Time(2), 0.96 * 0.4, 1e-5);

    // The jacket arches over the spine bone, in the runner colour, numbered on both flanks.
    Kit::SceneObject* jacket = root.FindDescendant("Jacket");
    ASSERT_NE(jacket, nullptr);
    // Being a child of the spine bone makes the jacket follow the clips.
    EXPECT_EQ(jacket->Parent()->Name(), "DEF-spine.007");
    const auto& mesh = jacket->GetComponent<Kit::Gfx::MeshRenderer>()->GetMesh();
    EXPECT_EQ(mesh->Name(), "Dog jacket");
    EXPECT_EQ(mesh->Vertices().size(), 30u);
    // The 30 vertices form 15 pairs with 14 gaps between them, at 12 indices a gap; the strip is
    // open, unlike the closed player ring.
    EXPECT_EQ(mesh->Triangles().size(), 14u * 12u);
    Kit::SceneObject* left = jacket->Parent()->FindDescendant("NumberLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetComponent<Kit::Gfx::TextMesh>()->Text(), "8");
    // Measured in the instance's own space, where the left flank lies on negative x; the number
    // must sit clear of the middle by at least 0.08.
    EXPECT_LT(instance->Transform().InverseTransformPoint(left->Transform().Position()).x, -0.08f);
    EXPECT_NE(jacket->Parent()->FindDescendant("NumberRight"), nullptr);

    ASSERT_NE(visual.NumberLabel(), nullptr);
    // Unlike the greyhound, a model dog uses a badge above it as its main label, and this one does
    // turn to the camera.
    EXPECT_EQ(visual.NumberLabel()->Owner().Name(), "NumberBadge");
    EXPECT_NEAR(visual.NumberLabel()->Transform().LocalPosition().y, 1.65f, 1e-6f);
    EXPECT_TRUE(visual.LabelFacesCamera());
    ASSERT_NE(visual.PlayerMarker(), nullptr);
    EXPECT_NE(root.FindDescendant("DogSideCamera"), nullptr);

    // The runner can go with its clips (the host lets them go first).
    Kit::SceneObject::DestroyImmediate(root);
    EXPECT_EQ(dogs.ChildCount(), 0u);
}

TEST_F(DogFactoriesTest, ABreedOfNormalHeadAndTailGetsNoShapeAndATinyModelLengthIsBounded) {
    auto set = Testing::TestDogSet(folder.Path());
    // The length is raised to 0.1 before dividing, so the scale is 1.9 / 0.1 = 19 and not 190.
    set->modelLength = 0.01f;
    DogModelSet::Override(set);
    ModelDogFactory factory;
    HorseVisual& shepherd = Make(factory, 3, false);
    EXPECT_EQ(shepherd.Owner().GetComponent<DogBreedShape>(), nullptr);
    EXPECT_LT(Near(shepherd.Owner().FindDescendant("Model")->Transform().LocalScale(), Vector3{19, 19, 19}),
              1e-4f);
    // Without a mask (none is packaged) the model keeps its own coat, tinted white.
    Kit::Gfx::PropertyBlock block;
    shepherd.Owner()
        .FindDescendant("DogBody")
        ->GetComponent<Kit::Gfx::SkinnedMeshRenderer>()
        ->GetPropertyBlock(block, 0);
    EXPECT_EQ(block.GetTexture("_BaseMap"), nullptr);
    HorseVisual& labrador = Make(factory, 1, false);
    // The Labrador differs from normal in head or tail, so it gets the component that the shepherd
    // goes without.
    EXPECT_NE(labrador.Owner().GetComponent<DogBreedShape>(), nullptr);
}

TEST_F(DogFactoriesTest, AModelWithoutTheSpineBoneRacesWithoutAJacket) {
    DogModelSet::Override(Testing::TestDogSet(folder.Path(), false));
    // The capture must exist before Make, because the warning is logged while the dog is being
    // built.
    Kit::LogCapture log;
    ModelDogFactory factory;
    HorseVisual& visual = Make(factory, 5, false);
    EXPECT_EQ(visual.Owner().FindDescendant("Jacket"), nullptr);
    // The badge does not depend on the spine bone, so the runner still shows a number without its
    // jacket.
    EXPECT_EQ(visual.NumberLabel()->Owner().Name(), "NumberBadge");
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "Dog jacket: spine bone not found"));
}

}  // namespace

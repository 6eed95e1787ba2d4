/*
 * Follows the loading overlay from launch to removal by stepping a test driver and reading the
 * overlay's elements and static state. One fixture starts the packaged games from the home screen;
 * the other registers a bare lobby and a table scene that holds the overlay open. In both, a
 * launch creates the overlay at once, then frames must be stepped before the scene loads, the bar
 * advances and the fade runs. GameLoader::Current() turns null when the fade is over, so a loader
 * reference may be used only until then. The title size and the shade picture are checked without
 * any scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/Texture.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/GameLoader.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/StandInScenes.h"
#include "tests/platform/services/ServicesFixtures.h"

namespace {

using Korvessa::Services::GameDefinition;
using Korvessa::Services::GameDefinitionRecord;
using Korvessa::Services::GameLoader;
using Korvessa::Services::GameRegistry;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::SceneFlow;
using Korvessa::Services::StandInScenes;

// Durations are differences of this clock, read before and after the driver has stepped frames.
double Now() { return Kit::Time::RealTimeSinceStartup(); }

// An object of this name must exist and carry a UiDocument whose root is already built; the
// expectation puts the name in the output.
Kit::UI::Element& DocumentRoot(const char* objectName) {
    Kit::SceneObject* object = Kit::SceneObject::Find(objectName);
    EXPECT_NE(object, nullptr) << objectName;
    return *object->GetComponent<Kit::UI::UiDocument>()->RootElement();
}

// A found element of another type ends up null through the cast, just like one that does not
// exist, so the check covers both. The default T is enough when only the element's place is
// needed.
template <typename T = Kit::UI::Element>
T& Named(const char* objectName, const char* element) {
    T* found = dynamic_cast<T*>(Kit::UI::Query::ByName(DocumentRoot(objectName), element));
    EXPECT_NE(found, nullptr) << element;
    return *found;
}

// The home scene with the packaged games, signed in as Ann, with a 1280 x 720 screen.
class GameLoaderFlowTest : public ServicesTest::OfflineAnnFixture {
protected:
    // A fatal failure inside the base SetUp only returns from that function, so it is wrapped here
    // to stop this one as well.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OfflineAnnFixture::SetUp());
        StandInScenes::Register(GameRegistry::Load());
        ASSERT_TRUE(ui.BindScene("Home"));
    }
};

TEST_F(GameLoaderFlowTest, PokerLoadsUnderTheOverlayWhichClosesByItselfAndTheGameReturnsHome) {
    EXPECT_EQ(Named<Kit::UI::Label>(StandInScenes::HomeObject, "player-name").Text(), "Ann");
    EXPECT_EQ(Named<Kit::UI::Label>(StandInScenes::HomeObject, "balance").Text(), "Balance 100");

    // The overlay exists as soon as the click returns; no frame has to be stepped before Current()
    // is read.
    ASSERT_TRUE(ui.Click("game-poker"));
    GameLoader* loader = GameLoader::Current();
    ASSERT_NE(loader, nullptr);
    // The overlay covers the home screen: a press on a home button does not reach it.
    const auto horses = ui.CentreOf(Named(StandInScenes::HomeObject, "game-horse-racing"));
    ASSERT_TRUE(horses.has_value());
    // Pressed by position rather than by name, so whatever lies on top receives it. Had it reached
    // the button, horse racing would have opened instead.
    ui.ClickAt(*horses);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    EXPECT_EQ(GameLoader::Current(), loader);
    EXPECT_TRUE(GameLoader::Active());
    EXPECT_EQ(loader->Title()->Text(), "POKER");
    EXPECT_EQ(loader->Tagline()->Text(), "TEXAS HOLD'EM");
    EXPECT_EQ(loader->StatusLabel()->Text(), "Loading...");
    EXPECT_EQ(loader->Percent()->Text(), "0%");
    // The overlay sorts relative to the document it was launched over, 100 above it, rather than
    // at a fixed order.
    EXPECT_EQ(loader->Document()->SortingOrder(), Kit::SceneObject::Find(StandInScenes::HomeObject)
                                                          ->GetComponent<Kit::UI::UiDocument>()
                                                          ->SortingOrder() +
                                                      100);
    ASSERT_NE(loader->Art()->InlineStyle().backgroundImage, std::nullopt);
    // The game's full-screen picture, drawn for a screen of this shape and at least its size.
    const auto& shown = loader->Art()->InlineStyle().backgroundImage->texture;
    // Index 3 is poker in the sorted packaged list: horse-racing, dog-racing, fruit-machine,
    // poker, fishing.
    EXPECT_TRUE(GameRegistry::Load()->GetGames()[3]->IsArt(shown.get()));
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->Width(), shown->Height());
    EXPECT_GE(shown->Width(), 1280);

    // Two frames pass before the load starts (the clicks above ran them); the home scene stays
    // until it is done.
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    ASSERT_TRUE(driver.RunUntil([&] { return loader->SceneLoaded(); }, 5));
    EXPECT_EQ(Kit::Scenes::Current(), "Poker");
    EXPECT_EQ(GameLoader::Current(), loader);  // kept across the load
    // A lower bound, because the target may already have moved past the 0.65 given by the finished
    // load.
    EXPECT_GE(loader->Target(), 0.65f);
    EXPECT_EQ(loader->StatusLabel()->Text(), "Preparing the table...");

    // Not held: it starts closing 0.4 s after the load.
    const double loadedAt = Now();
    ASSERT_TRUE(driver.RunUntil([&] { return loader->Closing(); }, 2));
    // The window is 0.05 s wide because loading and closing are both noticed only on frame
    // boundaries, so the measured time can run slightly over 0.4 s.
    EXPECT_GT(Now() - loadedAt, 0.4);
    EXPECT_LT(Now() - loadedAt, 0.45);
    // Active() turns false when closing begins, while Current() still returns the fading overlay.
    // Code that waits for the overlay to vanish has to look at Current().
    EXPECT_FALSE(GameLoader::Active());

    const double closingAt = Now();
    ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 2));
    // The fade takes about 0.6 s, so an unheld overlay stays roughly one second after its scene
    // has loaded.
    EXPECT_NEAR(Now() - closingAt, 0.6, 0.05);
    // One more frame lets the scene object itself go after Current() has turned null.
    driver.Step();
    EXPECT_EQ(Kit::SceneObject::Find(GameLoader::ObjectName), nullptr);

    ASSERT_TRUE(ui.Click("home-button"));
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    // And the game can be launched again.
    ASSERT_TRUE(ui.Click("game-poker"));
    EXPECT_NE(GameLoader::Current(), nullptr);
}

// While one overlay is open, Launch returns false for a game and for null alike, and the open
// overlay stays the current one. Horse racing shows the other route, a scene change with no
// overlay at all.
TEST_F(GameLoaderFlowTest, ASecondLaunchIsRefusedAndTheOthersLoadDirectly) {
    std::shared_ptr<const Korvessa::Services::GameDefinition> poker, horses;
    ASSERT_TRUE(GameRegistry::Load()->TryGet("poker", poker));
    ASSERT_TRUE(GameRegistry::Load()->TryGet("horse-racing", horses));
    ASSERT_TRUE(GameLoader::Launch(poker));
    GameLoader* first = GameLoader::Current();
    EXPECT_FALSE(GameLoader::Launch(poker));
    EXPECT_FALSE(GameLoader::Launch(nullptr));
    EXPECT_EQ(GameLoader::Current(), first);
    // Searching from the document's first child shows that the loader's root is really attached to
    // its own document.
    EXPECT_EQ(Kit::UI::Query::ByName(*DocumentRoot(GameLoader::ObjectName).ChildAt(0), "game-loader"),
              first->RootElement());
    // Five seconds cover the load, the 0.4 s wait and the 0.6 s fade, since this poker scene does
    // not hold the overlay.
    ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 5));
    EXPECT_EQ(Kit::Scenes::Current(), "Poker");

    ASSERT_TRUE(SceneFlow::GoToHome());
    // The home scene needs a frame to appear before its buttons can be looked up.
    driver.Step();
    Named<Kit::UI::Button>(StandInScenes::HomeObject, "game-horse-racing").Click();
    EXPECT_EQ(GameLoader::Current(), nullptr);
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "HorseRacing_Lobby");
}

// A held game: its scene takes hold of the overlay as the poker and fishing screens do.
class GameLoaderHeldTest : public testing::Test {
protected:
    void SetUp() override {
        // Stored values live in memory here, so the test neither reads nor changes saved ones.
        PlatformServices::Override(std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Kit::UI::Panels::SetScreenSize(1280, 720);
        Kit::Scenes::Register("Lobby", [] {
            Kit::SceneObject::Create("Lobby").AddComponent<Kit::UI::UiDocument>(
                Kit::UI::LayoutDocument::Parse("<Layout/>"));
        });
        Kit::Scenes::Register("Table", [this] {
            Kit::SceneObject::Create("Table");
            // Runs while the scene is being built, so the overlay is already held when
            // SceneLoaded() is first seen true. The flag is read at that moment, not when the
            // scene is registered.
            if (hold) GameLoader::Hold();
        });
        ASSERT_TRUE(driver.LoadScene("Lobby"));
    }
    // Launches a game whose entry scene is "Table" and returns the overlay it opened. The id
    // selects the tips and the name becomes the title. The reference dies with the overlay, so
    // tests that wait for the end switch to GameLoader::Current().
    GameLoader& Launch(std::string id, bool landscapeOnly = false, std::string name = "Poker") {
        GameDefinitionRecord r;
        r.id = std::move(id);
        r.displayName = std::move(name);
        r.entrySceneName = "Table";
        r.landscapeOnly = landscapeOnly;
        EXPECT_TRUE(GameLoader::Launch(std::make_shared<const GameDefinition>(r)));
        return *GameLoader::Current();
    }
    bool hold = true;
    Kit::Testing::Driver driver;
};

TEST_F(GameLoaderHeldTest, StatusRaisesTheTargetButNeverLowersIt) {
    GameLoader& loader = Launch("poker");
    ASSERT_TRUE(driver.RunUntil([&] { return loader.SceneLoaded(); }, 5));
    ASSERT_TRUE(loader.Held());
    const float target = loader.Target();
    ASSERT_GE(target, 0.65f);

    // 0.3 lies below the 0.65 already reached, so the text changes and the target stays.
    GameLoader::Status("Connecting...", 0.3f);
    EXPECT_EQ(loader.StatusLabel()->Text(), "Connecting...");
    EXPECT_FLOAT_EQ(loader.Target(), target);
    // An empty text keeps the previous message, and 1.4 is limited to 1.
    GameLoader::Status("", 1.4f);
    EXPECT_EQ(loader.StatusLabel()->Text(), "Connecting...");
    EXPECT_FLOAT_EQ(loader.Target(), 1.0f);

    // The shown value trails the target, so it gets two seconds to catch up. A reported 1.0 takes
    // the bar to 100%, beyond the 95% where creeping alone stops.
    driver.RunFor(2);
    EXPECT_FLOAT_EQ(loader.Shown(), 1.0f);
    EXPECT_EQ(loader.Percent()->Text(), "100%");
    EXPECT_FALSE(loader.Closing());  // held: only Ready or the time limit closes it

    GameLoader::Ready();
    EXPECT_TRUE(loader.Closing());
    EXPECT_FALSE(GameLoader::Active());
    GameLoader::Status("Late", 0.9f);  // ignored while closing
    EXPECT_EQ(loader.StatusLabel()->Text(), "Connecting...");
    // Half of the 0.6 s fade, so the opacity must lie strictly between its two ends. An unset
    // inline opacity counts as fully opaque.
    driver.RunFor(0.3);
    const float opacity = loader.RootElement()->InlineStyle().opacity.value_or(1.0f);
    EXPECT_GT(opacity, 0.0f);
    EXPECT_LT(opacity, 1.0f);
    ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 1));
    GameLoader::Ready();  // no overlay: ignored
    GameLoader::Status("Nothing", 0.5f);
    EXPECT_FALSE(GameLoader::Active());
}

// The game's 3D scene is readied for the GPU under the overlay: the first frame that shows it
// (the fade's first) has no shader state left to compile.
TEST_F(GameLoaderHeldTest, TheSceneUnderTheOverlayIsWarmWhenTheFadeShowsIt) {
    using namespace Kit::Gfx;
    // The context has to exist before the GL backend starts, and both before the UI driver that
    // draws with them.
    ASSERT_TRUE(GlContext::Create({.width = 1280, .height = 720}));
    Graphics::Start(BackendKind::Gl);
    Kit::Testing::UiDriver ui(driver, true);  // the UI drawn by GL: its overlay covers the scene
    // Replaces the fixture's empty table with one that has something to compile: three boxes, each
    // with a different shader model.
    Kit::Scenes::Register("Table", [] {
        Kit::SceneObject& eye = Kit::SceneObject::Create("Camera");
        eye.Transform().SetPosition({0, 0, -5});
        eye.AddComponent<Camera>();
        // Counts up from -1, which puts the boxes side by side at x = -1, 0 and 1.
        int at = -1;
        for (const ShaderModel model :
             {ShaderModel::Unlit, ShaderModel::Lit, ShaderModel::UnlitTransparent}) {
            Kit::SceneObject& box = Kit::SceneObject::Create("Box");
            box.Transform().SetPosition({static_cast<float>(at++), 0, 0});
            box.AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Cube),
                                           Material::Create(model));
        }
        // Holding keeps the overlay opaque until Ready() below, so the covered state can be
        // checked first.
        GameLoader::Hold();
    });
    GameLoader& loader = Launch("fishing");
    ASSERT_TRUE(driver.RunUntil([&] { return loader.SceneLoaded(); }, 5));
    driver.Step(2);
    // While the scene is covered, drawing it cannot be what prepares its shaders, so the result
    // below speaks for the warm-up.
    ASSERT_TRUE(Graphics::SceneCovered());
    GameLoader::Ready();
    // Stops at the first frame whose opacity is below 1, the earliest moment the scene shows
    // through.
    ASSERT_TRUE(
        driver.RunUntil([&] { return loader.RootElement()->InlineStyle().opacity.value_or(1) < 1; }, 5));
    EXPECT_EQ(Graphics::WarmUp(0), 0);
    ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 2));
}

// From 0.65, creeping 0.02 a second reaches 0.95 after 15 s, so the bar rests at its cap well
// before the 30 s limit.
TEST_F(GameLoaderHeldTest, AHeldOverlayCreepsToAtMost95PercentAndClosesAfter30Seconds) {
    GameLoader& loader = Launch("poker");
    const double openedAt = Now();
    ASSERT_TRUE(driver.RunUntil([&] { return loader.SceneLoaded(); }, 5));
    // Both readings are taken after the jump that comes with the load, so their difference is
    // creep alone.
    driver.RunFor(1);
    const float early = loader.Target();
    driver.RunFor(1);
    EXPECT_NEAR(loader.Target() - early, 0.02f, 0.002f);  // creeps 0.02 a second

    float highest = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // Checked first, so a value shown once closing has begun does not count towards the
            // highest.
            if (loader.Closing()) return true;
            highest = std::max(highest, loader.Shown());
            return false;
        },
        40));
    // The limit counts from the launch, not from the end of the load.
    EXPECT_GT(Now() - openedAt, 30.0);
    EXPECT_LT(Now() - openedAt, 30.05);
    EXPECT_LE(highest, 0.95f + 1e-6f);
    // Without a lower bound, a bar that never moved would also satisfy the cap.
    EXPECT_GT(highest, 0.9f);
    ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 1));
}

TEST_F(GameLoaderHeldTest, TheProgressBarFollowsTheSceneLoadAndNeverGoesBack) {
    // Eight empty steps stretch the load over several frames, so values between the start and the
    // end can be observed.
    Kit::Scenes::Register(
        "Slow", [] { Kit::SceneObject::Create("Slow"); }, std::vector<std::function<void()>>(8, [] {}));
    GameDefinitionRecord r;
    r.id = "fishing";
    r.entrySceneName = "Slow";
    ASSERT_TRUE(GameLoader::Launch(std::make_shared<const GameDefinition>(r)));
    GameLoader& loader = *GameLoader::Current();
    float last = 0;
    std::vector<float> targets;
    while (!loader.SceneLoaded()) {
        driver.Step();
        // Two rules hold on each frame: the target never falls, and the shown bar never runs ahead
        // of it.
        ASSERT_GE(loader.Target(), last);
        ASSERT_LE(loader.Shown(), loader.Target());
        last = loader.Target();
        targets.push_back(last);
        // Ends the loop if the load never finishes.
        ASSERT_LT(targets.size(), 100u);
    }
    // Starts at 5 %, reaches 60 % with the load, then jumps to 65 %.
    EXPECT_NEAR(*std::find_if(targets.begin(), targets.end(), [](float t) { return t > 0; }), 0.05f, 0.08f);
    EXPECT_FLOAT_EQ(loader.Target(), 0.65f);
    // More than three readings in between show a gradual rise rather than a single jump.
    EXPECT_GT(std::count_if(targets.begin(), targets.end(), [](float t) { return t > 0.05f && t < 0.6f; }),
              3);
}

// Launch accepts a game whose scene is not registered, since the load is tried only after the
// first frames. Three steps take the overlay past that attempt; it then closes and the lobby stays
// current.
TEST_F(GameLoaderHeldTest, ALoadThatCannotStartClosesAtOnce) {
    GameDefinitionRecord r;
    r.id = "poker";
    r.entrySceneName = "Gone";
    ASSERT_TRUE(GameLoader::Launch(std::make_shared<const GameDefinition>(r)));
    GameLoader& loader = *GameLoader::Current();
    driver.Step(3);
    EXPECT_TRUE(loader.Closing());
    EXPECT_EQ(Kit::Scenes::Current(), "Lobby");
}

TEST_F(GameLoaderHeldTest, TipsCycleEveryFourSeconds) {
    GameLoader& loader = Launch("fishing");
    driver.Step();
    // Collects the tips as they change. The fourth entry proves the wrap: with three tips, changes
    // at about 4, 8 and 12 s end on the first tip again.
    std::vector<std::string> shown{loader.Tip()->Text()};
    while (shown.size() < 4) {
        driver.Step();
        if (loader.Tip()->Text() != shown.back()) shown.push_back(loader.Tip()->Text());
        // Gives up if the tips stop changing; the last change is due at about 12 s.
        ASSERT_LT(Now(), 20.0);
    }
    const std::vector<std::string> tips = GameLoader::TipsFor("fishing");
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(shown, (std::vector<std::string>{tips[0], tips[1], tips[2], tips[0]}));
    // This id has no tips of its own and gets the single general one.
    EXPECT_EQ(GameLoader::TipsFor("dog-racing"), (std::vector<std::string>{"Good luck!"}));
}

// The stage is laid out with the root's sides swapped, then rotated by 90 degrees. With a 720 x
// 1280 root it is 1280 x 720 before the turn, and centring puts its left edge at (720 - 1280) / 2
// = -280. Layout() gives the box before rotation, WorldBound() the one after it, which fills the
// root again.
TEST_F(GameLoaderHeldTest, ALandscapeGameOnAnUprightScreenShowsTheStageTurned) {
    Kit::UI::Panels::SetScreenSize(720, 1280);
    GameLoader& loader = Launch("poker", true);
    driver.Step(2);
    const Kit::UI::RectF root = loader.RootElement()->Layout();
    ASSERT_GT(root.height, 1.05f * root.width);
    EXPECT_FLOAT_EQ(loader.Stage()->Resolved().rotate, 90.0f);
    EXPECT_NEAR(loader.Stage()->Layout().width, root.height, 0.5f);
    EXPECT_NEAR(loader.Stage()->Layout().height, root.width, 0.5f);
    // Centred: its middle is the root's middle.
    EXPECT_NEAR(loader.Stage()->Layout().x + loader.Stage()->Layout().width / 2, root.width / 2, 0.5f);
    const Kit::UI::RectF bound = loader.Stage()->WorldBound();
    EXPECT_NEAR(bound.width, root.width, 1.0f);
    EXPECT_NEAR(bound.height, root.height, 1.0f);

    // Resizing while the overlay is open must undo the turn; the orientation is not fixed at
    // launch.
    Kit::UI::Panels::SetScreenSize(1280, 720);
    driver.Step(2);
    const Kit::UI::RectF turned = loader.RootElement()->Layout();
    EXPECT_FLOAT_EQ(loader.Stage()->Resolved().rotate, 0.0f);
    EXPECT_NEAR(loader.Stage()->Layout().width, turned.width, 0.5f);
    EXPECT_NEAR(loader.Stage()->Layout().height, turned.height, 0.5f);
}

// The same upright screen as above, so the landscape-only flag is what makes the difference.
TEST_F(GameLoaderHeldTest, AnUprightScreenLeavesOtherGamesUnturned) {
    Kit::UI::Panels::SetScreenSize(720, 1280);
    GameLoader& loader = Launch("fishing", false);
    driver.Step(2);
    EXPECT_FLOAT_EQ(loader.Stage()->Resolved().rotate, 0.0f);
    EXPECT_NEAR(loader.Stage()->Layout().height, loader.RootElement()->Layout().height, 0.5f);
}

TEST_F(GameLoaderHeldTest, TextsAreShownInTheChosenLanguage) {
    // Chosen before the launch, so the first texts are already looked up in this language.
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    GameLoader& loader = Launch("poker");
    driver.Step();
    // The game was launched with the display name "Poker"; the title is its translation.
    EXPECT_EQ(loader.Title()->Text(), "扑克");
    EXPECT_EQ(loader.StatusLabel()->Text(), "加载中...");
    EXPECT_EQ(loader.Tip()->Text(), "轮到你之前勾选“让牌/弃牌”，到时会自动执行。");
    ASSERT_TRUE(driver.RunUntil([&] { return loader.SceneLoaded(); }, 5));
    EXPECT_EQ(loader.StatusLabel()->Text(), "正在准备牌桌...");
}

TEST(GameLoaderTitleTest, TitleSizeFollowsTheStageWidthAndTheNameLength) {
    struct Case {
        float width;
        std::size_t length;
        float size;
    };
    // The size shrinks as the name grows, from 92 at most to 30 at least; an empty name gets the
    // largest size instead of dividing by zero. The first and fourth rows both have 50 units of
    // width per letter yet expect 58.8 and 40, so the width also counts by itself.
    const Case cases[] = {{1000, 20, 58.8235f}, {1000, 4, 92}, {1000, 40, 30}, {300, 6, 40}, {1000, 0, 92}};
    for (const Case& c : cases)
        EXPECT_NEAR(GameLoader::TitleFontSize(c.width, c.length), c.size, 0.001f)
            << c.width << " " << c.length;
}

TEST_F(GameLoaderHeldTest, TheTitleIsFittedToTheStage) {
    // Spaces and the exclamation mark count towards the 20 characters passed to TitleFontSize
    // below.
    GameLoader& loader = Launch("poker", false, "Twenty letters here!");
    driver.Step(2);
    const float expected = GameLoader::TitleFontSize(loader.Stage()->Layout().width, 20);
    EXPECT_EQ(loader.Title()->Text(), "TWENTY LETTERS HERE!");
    EXPECT_NEAR(loader.Title()->Resolved().fontSize, expected, 0.5f);
    // Below the largest size, so the name really was shrunk to fit.
    EXPECT_LT(expected, 92.0f);
}

TEST_F(GameLoaderHeldTest, DecorateSeesTheArtOnceWithTheGameId) {
    int calls = 0;
    std::string id;
    GameLoader::SetDecorate([&](Kit::UI::Element& art, const std::string& gameId) {
        ++calls;
        id = gameId;
        // Renaming the element and reading the name back through Art() proves that the callback
        // was given the overlay's own picture element.
        art.SetName("decorated");
    });
    GameLoader& loader = Launch("fishing");
    // Several frames pass, so a callback repeated on each frame would raise the count above one.
    driver.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(id, "fishing");
    EXPECT_EQ(loader.Art()->Name(), "decorated");
}

TEST(GameLoaderShadeTest, ShadeIsDarkAtTheBottomAndNearlyClearAtTheTop) {
    const auto& shade = GameLoader::ShadePicture();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->Width(), 1);
    EXPECT_EQ(shade->Height(), 128);
    EXPECT_EQ(shade->Name(), "LoaderShade");
    EXPECT_EQ(GameLoader::ShadePicture(), shade);  // made once
    // Index 3 is the alpha channel, and row 0 is the bottom of the picture.
    const auto alpha = [&](int row) { return shade->GetPixel(0, row)[3]; };
    // Opacities become bytes by rounding: 0.96 x 255 = 244.8 gives 245, and 0.12 x 255 = 30.6
    // gives 31. The full shade covers 12 % of 128 rows, 15.36, so row 15 is the last one checked
    // at full strength.
    EXPECT_EQ(alpha(0), 245);   // 0.96
    EXPECT_EQ(alpha(15), 245);  // the lowest 12 % is fully shaded
    EXPECT_EQ(alpha(127), 31);  // 0.12
    EXPECT_EQ(alpha(100), 31);
    EXPECT_GT(alpha(40), alpha(60));
    const std::array<uint8_t, 4> colour = shade->GetPixel(0, 0);
    EXPECT_EQ(colour[0], 5);
    EXPECT_EQ(colour[1], 8);
    EXPECT_EQ(colour[2], 15);
}

}  // namespace

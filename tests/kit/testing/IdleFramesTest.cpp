// A still screen draws nothing new; anything that changes what it shows draws the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/CustomShader.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/RenderSettings.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Http.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "kit/ui/UiRenderer.h"
#include "tests/support/FakeGameServer.h"

namespace {

using Kit::Redraw;
using namespace Kit::UI;

// The toast has a transition to run, and the hidden pair shows that changes inside an undisplayed
// subtree draw nothing.
constexpr const char* kScreen = R"(
<Layout>
  <Element name="screen" style="flex-grow: 1; padding: 20px">
    <Button name="press" text="Press" style="height: 40px"/>
    <Label name="status" text="Ready"/>
    <TextField name="field" style="height: 40px"/>
    <Element name="toast" class="toast" style="height: 30px"/>
    <Element name="hidden" style="display: none; height: 30px">
      <Element name="hidden-child" style="height: 10px"/>
    </Element>
  </Element>
</Layout>)";

constexpr const char* kSheet =
    ".toast { opacity: 0; transition: opacity 0.2s linear; }"
    ".toast--show { opacity: 1; }";

// Each test starts from the loaded "Still" screen at rest, so a frame that draws afterwards was
// caused by the test. The helpers step the driver and then ask Redraw about the frame just run;
// since that answer covers one frame, it has to be read before the next step.
class IdleFramesTest : public testing::Test {
protected:
    void SetUp() override {
        // Registered before BindScene, which loads the scene by this name.
        Kit::Scenes::Register("Still", [] {
            auto& object = Kit::SceneObject::Create("UI");
            auto& doc = object.AddComponent<UiDocument>(LayoutDocument::Parse(kScreen, "Still.layout"));
            doc.RootElement()->AddStyleSheet(StyleSheet::Parse(kSheet));
        });
        ui.SetScreenSize(640, 360);
        ASSERT_TRUE(ui.BindScene("Still"));
        Settle();
    }

    // Runs frames until one draws nothing (a change may take a frame or two to style and lay out).
    void Settle() {
        // Ten frames are ample for styling and layout. Something that keeps asking for frames is
        // reported as a failure here instead of looping forever.
        for (int i = 0; i < 10; ++i) {
            ui.Step();
            if (!Redraw::FrameDraws()) return;
        }
        ADD_FAILURE() << "the screen never came to rest";
    }

    // Whether the frames `run` steps draw, one answer per frame.
    std::vector<bool> FramesDrawn(int frames, const std::function<void()>& each = {}) {
        std::vector<bool> drawn;
        for (int i = 0; i < frames; ++i) {
            // Runs before the step, so its change belongs to the frame whose answer is stored
            // next.
            if (each) each();
            ui.Step();
            drawn.push_back(Redraw::FrameDraws());
        }
        return drawn;
    }

    // Whether the one frame that `act` runs (or the next, when it runs none) draws.
    bool Draws(const std::function<void()>& act) {
        // Some actions, such as a click, may step frames themselves, while a plain setter runs
        // none. Comparing the frame count tells them apart, so a setter gets its one frame and a
        // click is not followed by an extra one that would hide its answer.
        const int64_t frame = ui.Frames().Frames();
        act();
        if (ui.Frames().Frames() == frame) ui.Step();
        return Redraw::FrameDraws();
    }

    template <typename T = Element>
    T& Named(std::string_view name) {
        // The name must be on the screen with the type asked for, as the result is dereferenced
        // either way.
        T* e = ui.Find<T>(name);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }

    // Declared before the UI driver, which is built on it and so has to be destroyed first.
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui{frames};
};

TEST_F(IdleFramesTest, AFrameDrawsAfterAChangeAndNotAfterNothing) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool draws;
    };
    // The order matters: "the same text again" draws nothing just because the case before it
    // already set "Done".
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"a click", [&] { ui.Click("press"); }, true},
        {"a text set by code", [&] { Named<Label>("status").SetText("Done"); }, true},
        {"the same text again", [&] { Named<Label>("status").SetText("Done"); }, false},
        {"a class that styles nothing", [&] { Named("status").AddClass("unused"); }, false},
        {"a class that shows something", [&] { Named("screen").Style().paddingLeft = Length::Px(30); }, true},
        {"a pointer moving over the screen",
         [&] {
             ui.PointerMove({5, 5}, 0, PointerType::Mouse);
         },
         true},
        {"a new screen size", [&] { ui.SetScreenSize(800, 450); }, true},
        {"a frame asked for", [] { Redraw::Request(); }, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draws(c.act), c.draws) << c.what;
        // Lets the remaining frames of this change pass, so they are not counted against the next
        // case.
        Settle();
    }
}

TEST_F(IdleFramesTest, ATransitionDrawsEachStepAndStopsWhenItEnds) {
    Named("toast").AddClass("toast--show");
    const std::vector<bool> drawn = FramesDrawn(24);                      // 0.4 s at 60 frames a second
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(drawn[i]) << "frame " << i;  // 0.2 s of opacity steps
    // Frames 12 and 13 are left unchecked, as the end of the transition may take a frame or so to
    // settle.
    for (int i = 14; i < 24; ++i) EXPECT_FALSE(drawn[i]) << "frame " << i;
    EXPECT_EQ(Named("toast").Resolved().opacity, 1);
}

TEST_F(IdleFramesTest, AScheduledChangeIsDueAtItsTimeAndDrawsWhenItRuns) {
    Label& status = Named<Label>("status");
    // The delay is in milliseconds, while SecondsUntilDue below answers in seconds: 500 becomes
    // 0.5.
    status.Schedule([&] { status.SetText("Later"); }).StartingIn(500);
    EXPECT_NEAR(Redraw::SecondsUntilDue(), 0.5, 1e-6);
    const std::vector<bool> drawn = FramesDrawn(40);
    int first = -1, count = 0;
    for (int i = 0; i < 40; ++i)
        if (drawn[i]) count += 1, first = first < 0 ? i : first;
    // The frames spent waiting draw nothing; just the one in which the text changes does.
    EXPECT_EQ(count, 1);
    // Thirty steps of 1/60 second make 0.5, and the thirtieth has index 29.
    EXPECT_GE(first, 29);  // the frame at 0.5 s (sums of steps may land a hair short of it)
    EXPECT_LE(first, 30);
    EXPECT_EQ(status.Text(), "Later");
    // Once the callback has run, nothing is left to wake up for.
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

TEST_F(IdleFramesTest, AFocusedFieldDrawsOnlyWhenItsCaretBlinks) {
    ASSERT_TRUE(ui.Type("field", "ab"));
    Settle();
    EXPECT_GT(Redraw::SecondsUntilDue(), 0);
    // The caret changes at most 0.53 seconds apart, so the next change is due within that time.
    EXPECT_LE(Redraw::SecondsUntilDue(), 0.53);
    const std::vector<bool> drawn = FramesDrawn(66);  // 1.1 s: the caret hides, then shows
    // Two changes fall within about 1.06 seconds, and a third would need about 1.59, so 1.1
    // seconds holds exactly two.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 2);
    Named("field").Blur();  // no caret, nothing due
    Settle();
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

TEST_F(IdleFramesTest, AFinishedRequestDrawsTheFrameThatDeliversIt) {
    TestSupport::FakeGameServer server;
    server.On("GET", "/picture", TestSupport::Reply{.status = 200, .body = "pixels"});
    std::optional<Kit::Net::Response> answer;
    Kit::Net::Http::Send({.url = server.BaseUrl() + "/picture"},
                         [&](Kit::Net::Response r) { answer = std::move(r); });
    // Zero asks for the next frame at once, so the answer is picked up promptly; being due is not
    // the same as drawing.
    EXPECT_EQ(Redraw::SecondsUntilDue(), 0);  // frames keep coming while it is out
    bool drewBefore = false;
    // Bounded at 500 waits of up to 20 ms, about ten seconds, so a lost answer fails the test
    // instead of hanging it.
    for (int i = 0; i < 500 && !answer; ++i) {
        Kit::Net::Http::WaitForActivity(20);
        ui.Step();
        // The frame that delivers the answer is left out here, as it is the one expected to draw.
        if (!answer) drewBefore |= Redraw::FrameDraws();
    }
    ASSERT_TRUE(answer.has_value());
    // The callback changes nothing on screen, so it is the delivery itself that makes this frame
    // draw.
    EXPECT_TRUE(Redraw::FrameDraws());
    EXPECT_FALSE(drewBefore);
    ui.Step();
    EXPECT_FALSE(Redraw::FrameDraws());
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);
}

// A small 3D scene: a camera looking at a textured cube under a light.
struct Scene {
    // Members are initialised in the order declared, so each object exists before a component is
    // added to it. The scene objects are held by reference and are not destroyed with this struct;
    // the mesh, texture and material are shared.
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("camera");
    Kit::Gfx::Camera& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    Kit::SceneObject& holder = Kit::SceneObject::Create("holder");
    Kit::SceneObject& cube = Kit::SceneObject::Create("cube");
    std::shared_ptr<Kit::Gfx::Mesh> mesh = Kit::Gfx::Mesh::CreatePrimitive(Kit::Gfx::PrimitiveType::Cube);
    // 4 by 4 pixels at four bytes each take 64 bytes, the size passed by the test that replaces
    // them.
    std::shared_ptr<Kit::Gfx::Texture> texture = Kit::Gfx::Texture::Create(4, 4);
    std::shared_ptr<Kit::Gfx::Material> material = Kit::Gfx::Material::Create();
    Kit::Gfx::MeshRenderer* renderer = nullptr;
    Kit::SceneObject& lamp = Kit::SceneObject::Create("lamp");
    Kit::Gfx::Light& light = lamp.AddComponent<Kit::Gfx::Light>();

    Scene() {
        cameraObject.Transform().SetPosition({0, 0, -5});
        // The parent lets a test move the cube without touching the cube's own transform.
        cube.SetParent(&holder);
        material->SetBaseMap(texture);
        // Added last, once the mesh and the material with its texture are ready.
        renderer = &cube.AddComponent<Kit::Gfx::MeshRenderer>(mesh, material);
    }
};

TEST_F(IdleFramesTest, AStillSceneDrawsOnceAndEachChangeToWhatItShowsDrawsAFrame) {
    Scene scene;
    Settle();
    Kit::Gfx::PropertyBlock red;
    red.SetColor("_BaseColor", Kit::Color{1, 0, 0, 1});
    // It has no component that draws, so moving it cannot change the picture.
    auto& empty = Kit::SceneObject::Create("controller");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool draws;
    };
    // The cases build on each other: the repeated property block needs the one before it, enabling
    // needs the renderer disabled, and the hidden element is shown last because two cases need it
    // hidden. An equal property block is recognised and draws nothing, while setting the mesh's
    // own vertices again still counts as a change.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"an object that draws nothing, moved",
         [&] {
             empty.Transform().SetPosition({1, 2, 3});
         },
         false},
        {"the camera moved",
         [&] {
             scene.cameraObject.Transform().SetPosition({0, 1, -5});
         },
         true},
        {"the clear colour",
         [&] {
             scene.camera.SetBackgroundColor({0, 1, 0, 1});
         },
         true},
        {"the field of view", [&] { scene.camera.SetFieldOfView(40); }, true},
        {"the cube turned",
         [&] {
             scene.cube.Transform().SetLocalEulerAngles({0, 30, 0});
         },
         true},
        {"the cube's parent moved",
         [&] {
             scene.holder.Transform().SetPosition({0.5f, 0, 0});
         },
         true},
        {"the material's colour",
         [&] {
             scene.material->SetBaseColor({0, 0, 1, 1});
         },
         true},
        {"a queue change", [&] { scene.material->SetQueue(2100); }, true},
        {"a property block", [&] { scene.renderer->SetPropertyBlock(red); }, true},
        {"the same block again", [&] { scene.renderer->SetPropertyBlock(red); }, false},
        {"the texture's pixels", [&] { scene.texture->SetPixels(std::vector<uint8_t>(64, 200)); }, true},
        {"the mesh's vertices", [&] { scene.mesh->SetVertices(scene.mesh->Vertices()); }, true},
        {"the renderer disabled", [&] { scene.renderer->SetEnabled(false); }, true},
        {"the renderer enabled", [&] { scene.renderer->SetEnabled(true); }, true},
        {"the light dimmed", [&] { scene.light.SetIntensity(0.3f); }, true},
        {"fog", [] { Kit::Gfx::RenderSettings::SetFog(true); }, true},
        {"a change to a hidden element",
         [&] {
             // Without display the element has no place on screen, so even a new offset shows
             // nothing.
             Named("hidden").Style().translate = Translate{Length::Px(9), {}};
         },
         false},
        {"a change under a hidden element", [&] { Named("hidden-child").Style().opacity = 0.5f; }, false},
        {"the hidden element shown", [&] { Named("hidden").Style().display = Display::Flex; }, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draws(c.act), c.draws) << c.what;
        Settle();
    }
    // Fog is a global setting that outlives the scene, so it is switched off for the tests that
    // follow.
    Kit::Gfx::RenderSettings::SetFog(false);
}

TEST_F(IdleFramesTest, AnimatedThingsDrawEveryFrameUntilTheyStop) {
    Scene scene;
    auto& dust = Kit::SceneObject::Create("dust");
    auto& particles = dust.AddComponent<Kit::Gfx::ParticleSystem>();
    // The new scene and the idle particle system draw first; from here on, the emitted particle is
    // the one thing moving.
    Settle();
    particles.Emit({0, 0, 0}, {0, 1, 0}, 0.1f, 0.25f, Kit::Color::White());
    const std::vector<bool> alive = FramesDrawn(30);  // 0.5 s: the particle lives 0.25 s
    // 0.25 seconds is 15 frames. Frames 14 to 16 are left unchecked, since summed steps may end
    // the particle's life slightly early or late.
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(alive[i]) << "frame " << i;
    for (int i = 17; i < 30; ++i) EXPECT_FALSE(alive[i]) << "frame " << i;

    // A shader that reads the time moves by itself; one that does not, does not.
    const char* still = "out vec4 o_color; void main() { o_color = vec4(1.0); }";
    // Reading u_time is what sets this shader apart from the one above.
    const char* waves =
        "uniform float u_time; out vec4 o_color; void main() { o_color = vec4(sin(u_time)); }";
    for (const auto& [fragment, draws] : {std::pair{still, false}, std::pair{waves, true}}) {
        auto shader =
            Kit::Gfx::CustomShader::Create("sea", Kit::Gfx::CustomShader::StandardVertex(), fragment);
        scene.renderer->SetSharedMaterial(Kit::Gfx::Material::Create(shader));
        // This step absorbs the frame drawn for the new material; without it the still shader
        // would count one frame instead of none.
        ui.Step();  // the new material is news
        const std::vector<bool> drawn = FramesDrawn(5);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), draws ? 5 : 0) << fragment;
    }
}

TEST_F(IdleFramesTest, ASceneUnderAnOpaqueCoverDrawsNothingAndTheCoverGoingDrawsIt) {
    Scene scene;
    float angle = 0;
    // Adds 5 degrees at each call, so the cube really changes in every frame it is used for.
    auto turn = [&] { scene.cube.Transform().SetLocalEulerAngles({0, angle += 5, 0}); };
    const std::vector<bool> moving = FramesDrawn(5, turn);
    // The baseline: with nothing in front, all five turns draw.
    EXPECT_EQ(std::count(moving.begin(), moving.end(), true), 5);

    // Added to the panel's root after the screen, and sized to fill it, so it lies over
    // everything.
    Element& root = Named("screen").GetPanel()->Root();
    Element* cover = root.AddNew<Element>();
    cover->Style().position = Position::Absolute;
    cover->Style().left = cover->Style().top = Length::Px(0);
    cover->Style().width = cover->Style().height = Length::Percent(100);
    struct Case {
        const char* what;
        ColorF background;
        float radius;
        bool sceneDraws;
    };
    // Alpha 0.65 lets the scene show through, and a radius of 12 on a single corner leaves a gap
    // where it shows. Either is enough to keep the scene drawing; just the opaque, square cover
    // stops it.
    for (const Case& c : {Case{"an opaque cover", {0.1f, 0.1f, 0.1f, 1}, 0, false},
                          Case{"a see-through cover", {0, 0, 0, 0.65f}, 0, true},
                          Case{"a cover with round corners", {0.1f, 0.1f, 0.1f, 1}, 12, true}}) {
        cover->Style().backgroundColor = c.background;
        cover->Style().borderTopLeftRadius = Length::Px(c.radius);
        // The cube keeps turning here too, so what is counted next differs from these two frames
        // in the cover alone.
        FramesDrawn(2, turn);  // the cover itself is news
        const std::vector<bool> drawn = FramesDrawn(5, turn);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), c.sceneDraws ? 5 : 0) << c.what;
        EXPECT_EQ(Kit::Gfx::Graphics::SceneCovered(), !c.sceneDraws) << c.what;
    }
    cover->Style().backgroundColor = ColorF{0.1f, 0.1f, 0.1f, 1};
    cover->Style().borderTopLeftRadius = Length::Px(0);
    // At rest under the opaque cover and with the cube no longer turning, so the frame drawn next
    // is due to the cover's removal.
    Settle();
    cover->RemoveFromHierarchy();
    EXPECT_TRUE(Draws([] {}));
    EXPECT_FALSE(Kit::Gfx::Graphics::SceneCovered());
}

TEST_F(IdleFramesTest, ACameraGoingDrawsOnceToClearItsPicture) {
    auto& object = Kit::SceneObject::Create("camera");
    object.AddComponent<Kit::Gfx::Camera>();
    Settle();
    EXPECT_EQ(Redraw::SecondsUntilDue(), Redraw::Never);  // a still scene waits for news
    // The object stays until the end of the frame, so the first frame draws nothing and the second
    // clears the picture.
    object.Destroy();
    const std::vector<bool> after = FramesDrawn(4);
    EXPECT_EQ(after, (std::vector<bool>{false, true, false, false}));  // gone at the end of the first
}

TEST_F(IdleFramesTest, AClosedScreenDrawsOnceToTakeItAway) {
    Kit::SceneObject* object = Kit::SceneObject::Find("UI");
    ASSERT_NE(object, nullptr);
    object->Destroy();
    // As with the camera, removal takes effect at the end of the first frame, and the second draws
    // the screen without it.
    EXPECT_EQ(FramesDrawn(3), (std::vector<bool>{false, true, false}));
}

TEST_F(IdleFramesTest, AStillScreenKeepsTheLastFramesDrawCounts) {
    // SetUp ended on a frame that drew nothing, so a count above zero here already comes from an
    // earlier frame.
    const int drawCalls = Kit::UI::UiRenderer::Stats().drawCalls;
    EXPECT_GT(drawCalls, 0);
    // Three idle frames must leave the counts as they were, not reset them to zero.
    ui.Step(3);
    EXPECT_EQ(Kit::UI::UiRenderer::Stats().drawCalls, drawCalls);
}

}  // namespace

/*
 * Draws panels through the UI renderer and checks either single pixels of the captured frame or
 * the renderer's counters. The GL tests share one order: create the context, start the graphics,
 * start the UI renderer, build a panel, render the scene, render the UI over it, then capture. The
 * panel isn't passed to the renderer, so it has to be alive while RenderFrame runs. At and Near
 * turn a captured frame into colour checks with coordinates counted from the top left, as the
 * layout counts them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/core/Image.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/Panel.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiRenderer.h"
#include "tests/kit/ui/PlacedBox.h"

namespace {

using namespace Kit::UI;
using KitUiTest::Abs;

// Colour without alpha; At reads the first three bytes of a pixel and leaves out the fourth.
struct Rgb {
    int r, g, b;
};

Rgb At(const Kit::Image& image, int x, int yFromTop) {
    // The image keeps its bottom row first while the tests count from the top, so y is flipped: in
    // a frame 120 high, row 0 from the top is row 119 of the image.
    const uint8_t* p = image.Pixel(x, image.height - 1 - yFromTop);
    return {p[0], p[1], p[2]};
}

// Each channel is compared by itself and the limit is inclusive: with the default tolerance, a red
// of 245 still matches 255 and 244 doesn't.
bool Near(Rgb p, Rgb want, int tolerance = 10) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

// Draws a small known picture through the GL renderer and reads the frame back.
TEST(RenderTest, ScreenshotHasTheBoxGlyphAndVectorShapeWhereTheyBelong) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 240, .height = 120}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::SceneObject& cam = Kit::SceneObject::Create("Camera");
    auto& camera = cam.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
    // Black makes the places that should stay empty testable as {0, 0, 0}.
    camera.SetBackgroundColor(Kit::Color::Black());
    UiRenderer::Start(UiBackendKind::Gl);
    ASSERT_EQ(UiRenderer::Kind(), UiBackendKind::Gl);

    Panel panel;
    Abs(panel.Root(), 10, 10, 50, 30)->Style().backgroundColor = ColorF(1, 0, 0, 1);
    Element* framed = Abs(panel.Root(), 10, 60, 60, 40);
    framed->Style().backgroundColor = ColorF(0, 0, 1, 1);
    framed->Style().SetBorderRadius(8.0f);
    framed->Style().SetBorderWidth(3.0f);
    framed->Style().SetBorderColor(ColorF(1, 1, 0, 1));
    // The child is 100 wide but the clip ends at x = 120. The sample at x = 125 is therefore
    // inside the child and outside the clip, so it shows cyan if clipping fails.
    Element* clip = Abs(panel.Root(), 100, 10, 20, 20);
    clip->Style().overflow = Overflow::Hidden;
    Abs(*clip, 0, 0, 100, 100)->Style().backgroundColor = ColorF(0, 1, 1, 1);  // clipped to 20 x 20
    auto* label = panel.Root().AddNew<Label>("H");
    label->Style().position = Position::Absolute;
    label->Style().SetInset(140.0f, 10.0f, Length::Auto(), Length::Auto());
    label->Style().fontSize = 48.0f;
    label->Style().color = ColorF(1, 1, 1, 1);
    Element* painted = Abs(panel.Root(), 180, 60, 50, 50);
    // Painter coordinates start at the element's own corner: the centre (25, 25) lands at (205,
    // 85) in the frame. The sample at (182, 62) is about 32 from it, beyond the radius of 20.
    painted->SetPaint([](Painter2D& p) {
        p.fillColor = ColorF(0, 1, 0, 1);
        p.BeginPath();
        p.Arc({25, 25}, 20, 0, 360);
        p.Fill();
    });

    // The scene goes first because it clears the frame to the camera's colour; the UI is then
    // drawn over it.
    Kit::Gfx::Graphics::RenderFrame();
    UiRenderer::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    ASSERT_EQ(frame.width, 240);

    EXPECT_TRUE(Near(At(frame, 30, 25), {255, 0, 0}));
    EXPECT_TRUE(Near(At(frame, 5, 25), {0, 0, 0}));
    EXPECT_TRUE(Near(At(frame, 40, 80), {0, 0, 255}));    // inside the rounded box
    EXPECT_TRUE(Near(At(frame, 40, 61), {255, 255, 0}));  // its top border
    // The border's curve is centred at (18, 68) with radius 8, and this pixel is more than 10
    // away. The wider tolerance allows for a little edge smoothing.
    EXPECT_TRUE(Near(At(frame, 10, 60), {0, 0, 0}, 40));  // the rounded-off corner
    EXPECT_TRUE(Near(At(frame, 110, 20), {0, 255, 255}));
    EXPECT_TRUE(Near(At(frame, 125, 20), {0, 0, 0}));    // outside the clip
    EXPECT_TRUE(Near(At(frame, 205, 85), {0, 255, 0}));  // the circle's centre
    EXPECT_TRUE(Near(At(frame, 182, 62), {0, 0, 0}));    // outside the circle
    // The glyph "H": white in its left stem somewhere, black between the stems above the bar.
    int white = 0;
    // Near gives 0 or 1, so the sum counts white pixels. Counting over the label's area avoids
    // relying on the exact place of the stems, which depends on the font.
    for (int y = 10; y < 80; ++y)
        for (int x = 140; x < 180; ++x) white += Near(At(frame, x, y), {255, 255, 255}, 30);
    EXPECT_GT(white, 100);
    EXPECT_GT(UiRenderer::Stats().glyphs, 0);
    // Writes the frame for viewing only when the environment variable names a directory; the
    // checks don't depend on it.
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/ui_render.png");
}

// The texture has four different cells, so a picture that is flipped, mirrored or cut wrongly
// shows the wrong colour at a sample point.
TEST(RenderTest, PicturesKeepTheirTopUpAndFitNineSliceAndSpriteRects) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 200, .height = 100}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    UiRenderer::Start(UiBackendKind::Gl);
    // 2 x 2, top row red | green, bottom row blue | white; point sampling keeps the cells sharp.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Kit::Gfx::TextureOptions options;
    options.filter = Kit::Gfx::FilterMode::Point;
    auto tex = Kit::Gfx::Texture::FromTopDownPixels(2, 2, px, options);
    Panel panel;
    BackgroundImage whole;
    whole.texture = tex;
    Abs(panel.Root(), 0, 0, 40, 40)->Style().backgroundImage = whole;  // stretched
    Element* fit = Abs(panel.Root(), 50, 0, 80, 40);
    fit->Style().backgroundImage = whole;
    // The scale is the smaller of 80 / 2 and 40 / 2, so 20, and the picture covers x 70 to 110.
    // The sample at x = 55 falls in the empty margin, and those at 75 and 105 fall in the left and
    // right columns.
    fit->Style().backgroundScaleMode = ScaleMode::ScaleToFit;  // 40 x 40 in the middle
    BackgroundImage sprite = whole;
    // The rect counts from the top left in texels. Counted from the bottom it would pick the green
    // cell, which stays green under the yellow tint and fails the check.
    sprite.spriteRect = RectF{1, 1, 1, 1};  // the white cell
    Element* cell = Abs(panel.Root(), 140, 0, 20, 20);
    cell->Style().backgroundImage = sprite;
    cell->Style().backgroundTint = ColorF(1, 1, 0, 1);  // white tinted yellow
    Element* nine = Abs(panel.Root(), 0, 50, 100, 40);
    nine->Style().backgroundImage = whole;
    // One texel from each side uses up the whole 2 x 2 picture, so the corners are its four cells.
    // Scaled by 10, the top right corner covers x 90 to 100 and y 50 to 60, where (96, 53) is
    // sampled.
    nine->Style().sliceLeft = nine->Style().sliceTop = nine->Style().sliceRight = nine->Style().sliceBottom =
        1.0f;
    nine->Style().sliceScale = 10.0f;  // corners 10 x 10, each its own cell

    Kit::Gfx::Graphics::RenderFrame();
    UiRenderer::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    EXPECT_TRUE(Near(At(frame, 10, 10), {255, 0, 0}));
    EXPECT_TRUE(Near(At(frame, 30, 10), {0, 255, 0}));
    EXPECT_TRUE(Near(At(frame, 10, 30), {0, 0, 255}));
    EXPECT_TRUE(Near(At(frame, 55, 20), {0, 0, 0}));  // left of the fitted picture
    EXPECT_TRUE(Near(At(frame, 75, 10), {255, 0, 0}));
    EXPECT_TRUE(Near(At(frame, 105, 30), {255, 255, 255}));
    EXPECT_TRUE(Near(At(frame, 150, 10), {255, 255, 0}));
    EXPECT_TRUE(Near(At(frame, 3, 53), {255, 0, 0}));  // nine-slice corners
    EXPECT_TRUE(Near(At(frame, 96, 53), {0, 255, 0}));
    EXPECT_TRUE(Near(At(frame, 3, 86), {0, 0, 255}));
    EXPECT_TRUE(Near(At(frame, 96, 86), {255, 255, 255}));
}

TEST(RenderTest, NullBackendBuildsAndBatches) {
    // This backend needs neither a GL context nor started graphics, so batching can be checked
    // through the counters alone.
    UiRenderer::Start(UiBackendKind::Null);
    Panel panel;
    for (int i = 0; i < 20; ++i) {
        Element* e = panel.Root().AddNew<Element>();
        e->Style().height = 10.0f;
        e->Style().backgroundColor = ColorF(1, 1, 1, 1);
        // Three letters in each of 20 rows give the 60 glyphs expected below. Boxes and text
        // alternate in the tree, so a batch broken at each change of kind would raise the draw
        // calls far above one.
        e->AddNew<Label>("row")->Style().color = ColorF(0, 0, 0, 1);
    }
    UiRenderer::RenderFrame();
    // Solid boxes and glyphs share one batch: colour-only vertices ride along with the atlas.
    EXPECT_EQ(UiRenderer::Stats().drawCalls, 1);
    EXPECT_EQ(UiRenderer::Stats().glyphs, 60);
}

// A box's background lies under its whole border box, so a see-through border shows the box's own
// colour, not what is behind the box.
TEST(RenderTest, BackgroundsLieUnderBorders) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 200, .height = 100}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::SceneObject& cam = Kit::SceneObject::Create("Camera");
    auto& camera = cam.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
    // A border with nothing under it would show this black, which the checks can tell from the
    // boxes' blue.
    camera.SetBackgroundColor(Kit::Color::Black());
    UiRenderer::Start(UiBackendKind::Gl);
    Panel panel;
    std::vector<std::string> errors;
    // The same see-through border comes in by different routes: longhand, white with zero alpha
    // and rounded corners, and shorthand. If the white leaked through despite its alpha, red and
    // green would rise above zero.
    panel.Root().AddStyleSheet(StyleSheet::Parse(
        ".square { background-color: #0000ff; border-width: 10px; border-color: transparent; }\n"
        ".round { background-color: #0000ff; border-width: 10px; border-color: rgba(255, 255, 255, 0); "
        "border-radius: 12px; }\n"
        ".shorthand { background-color: #0000ff; border: 10px solid transparent; }\n",
        "borders.css", &errors));
    // The message is built only on failure, when the list has an entry, so front() is valid there.
    ASSERT_TRUE(errors.empty()) << errors.front();
    Abs(panel.Root(), 0, 0, 60, 60)->AddClass("square");
    Abs(panel.Root(), 70, 0, 60, 60)->AddClass("round");
    Abs(panel.Root(), 140, 0, 60, 60)->AddClass("shorthand");
    // Same case set directly on the style. The box starts at y = 65 with a 10 px border, so the
    // sample at y = 68 is under the top border.
    Element* inlineBox = Abs(panel.Root(), 0, 65, 60, 30);
    inlineBox->Style().backgroundColor = ColorF(0, 0, 1, 1);
    inlineBox->Style().SetBorderWidth(10.0f);
    inlineBox->Style().SetBorderColor(ColorF(1, 1, 1, 0));

    Kit::Gfx::Graphics::RenderFrame();
    UiRenderer::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    // The samples lie at the middle of the edges, away from the corners that the round box cuts
    // off.
    for (int left : {0, 70, 140}) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(Near(At(frame, left + 30, 30), {0, 0, 255}));  // the padding box
        EXPECT_TRUE(Near(At(frame, left + 30, 4), {0, 0, 255}));   // under the top border
        EXPECT_TRUE(Near(At(frame, left + 4, 30), {0, 0, 255}));   // under the left border
    }
    EXPECT_TRUE(Near(At(frame, 30, 68), {0, 0, 255}));
}

}  // namespace

// The frame holds encoded colours: a picture's mid tones and a lone camera's plain colour come out
// as they were given, for every kind of sampling a picture may ask for.
TEST(RenderTest, MidTonesOfPicturesAndTheCameraColourShowAsGiven) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 120, .height = 40}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::SceneObject& cam = Kit::SceneObject::Create("Camera");
    auto& camera = cam.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
    // In bytes this is 51, 102, 153, the colour expected in the bare corner at the end.
    camera.SetBackgroundColor(Kit::Color(0.2f, 0.4f, 0.6f, 1));
    UiRenderer::Start(UiBackendKind::Gl);
    // One way of sampling a picture; the cases together cover the point, bilinear and trilinear
    // filters, both wrap modes, and mipmaps on and off.
    struct Case {
        Kit::Gfx::FilterMode filter;
        Kit::Gfx::WrapMode wrap;
        bool mipmaps;
    };
    const Case cases[] = {{Kit::Gfx::FilterMode::Point, Kit::Gfx::WrapMode::Clamp, false},
                          {Kit::Gfx::FilterMode::Bilinear, Kit::Gfx::WrapMode::Repeat, false},
                          {Kit::Gfx::FilterMode::Trilinear, Kit::Gfx::WrapMode::Clamp, true}};
    // All four texels are equal, so filtering, wrapping and mipmaps can't change the result and
    // only a colour conversion can. Mid tones are needed because 0 and 255 survive such a
    // conversion unchanged, while 128 decoded from sRGB to linear would come out near 55.
    const uint8_t mid[] = {64, 128, 200, 255, 64, 128, 200, 255, 64, 128, 200, 255, 64, 128, 200, 255};
    Panel panel;
    std::vector<std::shared_ptr<Kit::Gfx::Texture>> pictures;
    float x = 0;
    for (const Case& c : cases) {
        Kit::Gfx::TextureOptions options;
        options.filter = c.filter;
        options.wrap = c.wrap;
        options.mipmaps = c.mipmaps;
        pictures.push_back(Kit::Gfx::Texture::FromTopDownPixels(2, 2, mid, options));
        BackgroundImage picture;
        picture.texture = pictures.back();
        Abs(panel.Root(), x, 0, 30, 30)->Style().backgroundImage = picture;
        // Boxes of 30 with gaps of 6 put the centres at x = 15, 51 and 87, where the loop below
        // samples. The last box ends at x = 102, so (115, 35) shows only the camera's colour.
        x += 36;
    }
    Kit::Gfx::Graphics::RenderFrame();
    UiRenderer::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(At(frame, 15 + 36 * i, 15), {64, 128, 200}, 2)) << i;
    EXPECT_TRUE(Near(At(frame, 115, 35), {51, 102, 153}, 2));
}

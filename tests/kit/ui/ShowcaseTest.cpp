// A small screen as the app's screens are made: a layout document with a style sheet, English
// and Chinese text, a text field and a scroll view, drawn by the GL renderer headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextField.h"
#include "kit/ui/UiDocument.h"

namespace {

using namespace Kit::UI;

// The tests below rely on these numbers: a row takes 40 plus margins of 4 above and below, so 48,
// and the list shows 120 of them at a time. The row, title and background colours differ enough to
// be counted apart in the frame.
constexpr const char* kSheet = R"(
.screen { flex-grow: 1; background-color: #101820; padding: 16px; }
.title { font-size: 28px; color: #ffffff; font-style: bold; }
.title--zh { color: #ffd040; }
.field { height: 44px; margin-top: 12px; background-color: #ffffff; border-radius: 6px; padding: 0 8px; }
.field .kit-text-field__text { color: #000000; font-size: 20px; }
.list { height: 120px; margin-top: 12px; background-color: #203040; }
.row { height: 40px; margin: 4px; background-color: #3070c0; border-radius: 4px; }
.row:hover { background-color: #40a0ff; }
)";

// The names are the handles the test uses to find elements, and the classes tie them to the sheet.
// The list is empty here; its rows are added in code when the scene is built.
constexpr const char* kDoc = R"(
<Layout>
  <Element name="screen" class="screen">
    <Label name="title" class="title" text="Welcome back"/>
    <Label name="title-zh" class="title title--zh" text="欢迎回来，玩家"/>
    <TextField name="name" class="field" placeholder-text="Your name"/>
    <ScrollView name="list" class="list" vertical-scroller-visibility="Hidden"/>
  </Element>
</Layout>)";

// Counts the pixels in the area whose three channels are all within the tolerance. The area is in
// pixels from the top left; its edges are cut to whole numbers and the far ones are left out, so
// {16, 340, 448, 4} covers columns 16 to 463 and rows 340 to 343. Counting suits text, where the
// exact place of a glyph isn't known.
int CountNear(const Kit::Image& img, RectF area, std::array<int, 3> rgb, int tolerance) {
    int n = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.YMax()); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.XMax()); ++x) {
            // The image stores its bottom row first, so y is flipped.
            const uint8_t* p = img.Pixel(x, img.height - 1 - y);
            if (std::abs(p[0] - rgb[0]) <= tolerance && std::abs(p[1] - rgb[1]) <= tolerance &&
                std::abs(p[2] - rgb[2]) <= tolerance)
                ++n;
        }
    return n;
}

TEST(UiShowcaseTest, DocumentWithSheetTextFieldAndScrollViewRendersHeadless) {
    // Registers how to build the scene under a name; BindScene below asks for it by that name,
    // once the drivers exist and the screen size is set.
    Kit::Scenes::Register("Showcase", [] {
        auto& cam = Kit::SceneObject::Create("Camera").AddComponent<Kit::Gfx::Camera>();
        cam.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
        auto& object = Kit::SceneObject::Create("UI");
        auto& doc = object.AddComponent<UiDocument>(LayoutDocument::Parse(kDoc, "Showcase.layout"));
        doc.RootElement()->AddStyleSheet(StyleSheet::Parse(kSheet, "Showcase.style"));
        auto* list = Query::Find<ScrollView>(*doc.RootElement(), "list");
        for (int i = 0; i < 8; ++i) {
            auto* row = list->AddNew<Label>("Row " + std::to_string(i));
            row->AddClass("row");
            row->SetName("row-" + std::to_string(i));
        }
    });
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames, /*gl=*/true);
    ui.SetScreenSize(480, 360);
    ASSERT_TRUE(ui.BindScene("Showcase"));
    // Mixes Latin and Chinese characters, so text that is cut or counted by bytes wouldn't come
    // back unchanged.
    ASSERT_TRUE(ui.Type("name", "Ada 李"));
    EXPECT_EQ(ui.Text("name"), "Ada 李");
    auto* list = ui.Find<ScrollView>("list");
    ASSERT_TRUE(list);
    // Eight rows of 48 make 384, less the 120 visible: 264. Margins of neighbouring rows add up
    // rather than merge.
    EXPECT_EQ(list->MaxScrollOffset().y, 8 * 48 - 120 + 0.0f);
    // Taken before the drag, because the row moves with the content. The drag goes 60 up in 5
    // steps, and the offset has to grow by the same 60.
    const Vec2 from = *ui.CentreOf(*ui.Find("row-1"));
    ui.Drag(from, from - Vec2(0, 60), 5);
    EXPECT_NEAR(list->ScrollOffset().y, 60, 0.01);
    EXPECT_FALSE(ui.IsShown("missing"));

    // Captured after typing and scrolling, so the checks below see the typed text and the list at
    // its scrolled position.
    const Kit::Image frame = ui.Screenshot();
    ASSERT_EQ(frame.width, 480);
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/ui_showcase.png");
    // The frame is as wide as the 480 unit screen, so element bounds can be used directly as pixel
    // areas.
    const RectF title = ui.Find("title")->WorldBound();
    const RectF zh = ui.Find("title-zh")->WorldBound();
    const RectF field = ui.Find("name")->WorldBound();
    EXPECT_GT(CountNear(frame, title, {255, 255, 255}, 40), 60);    // English glyphs in white
    EXPECT_GT(CountNear(frame, zh, {255, 208, 64}, 40), 60);        // Chinese glyphs in gold
    EXPECT_GT(CountNear(frame, field, {255, 255, 255}, 10), 1000);  // the field's box
    EXPECT_GT(CountNear(frame, field, {0, 0, 0}, 60), 30);          // its typed text
    // This is the plain row colour. The hover colour differs by 48 in green, so a row under the
    // pointer wouldn't be counted.
    EXPECT_GT(CountNear(frame, ui.Find("list")->WorldBound(), {48, 112, 192}, 12), 1000);  // rows, clipped
    // With the list scrolled by 60, its rows still reach 324 below its top. Without clipping they
    // would run on past this band at the bottom of the screen.
    EXPECT_EQ(CountNear(frame, {16, 340, 448, 4}, {48, 112, 192}, 12), 0);  // nothing below the list
}

}  // namespace

/*
 * Checks that a draw list built with kept draws equals one built from nothing, down to the bytes
 * of its vertices. The tests change some elements, call Update on the panel, then run
 * PanelRenderer::Build and PanelRenderer::BuildUncached on that same panel and compare the two
 * lists. Kept draws live on between builds, so what a build may reuse depends on the changes and
 * builds before it, and the order of steps matters. One test walks a mixed screen through a series
 * of changes, one replaces elements in rounds, and one pins how draws merge into batches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/gfx/Texture.h"
#include "kit/ui/Image.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiRenderer.h"
#include "tests/kit/ui/PlacedBox.h"

namespace {

using namespace Kit::UI;
using KitUiTest::Abs;

// Every field the backends read, so that two lists compare equal only when they draw the same.
void ExpectSameList(const UiDrawList& kept, const UiDrawList& fresh, const std::string& step) {
    // Adds the step's name to each failure below, since the same checks run for every step and
    // build.
    SCOPED_TRACE(step);
    // The sizes must match before memcmp, which reads as many bytes from the fresh list as the
    // kept one holds. A failed ASSERT leaves only this helper; the calling test goes on with its
    // next build.
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    // Compares bytes rather than values with a tolerance, so even a last-bit difference in a
    // position or colour counts as a mismatch.
    EXPECT_EQ(
        0, std::memcmp(kept.vertices.data(), fresh.vertices.data(), kept.vertices.size() * sizeof(UiVertex)));
    EXPECT_EQ(kept.indices, fresh.indices);
    // Guards the loop, which indexes both command lists with one counter.
    ASSERT_EQ(kept.commands.size(), fresh.commands.size());
    for (size_t i = 0; i < kept.commands.size(); ++i) {
        const UiDrawCommand &a = kept.commands[i], &b = fresh.commands[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.texture, b.texture) << i;
        EXPECT_EQ(a.clipped, b.clipped) << i;
        // The clip rectangle matters only for a clipped command; an unclipped one may carry any
        // leftover value without failing.
        if (a.clipped) {
            EXPECT_TRUE(a.clip == b.clip) << i;
        }
        EXPECT_EQ(a.rule, b.rule) << i;
        // The index ranges are compared as well as the indices, because equal indices could still
        // be split differently among the commands.
        EXPECT_EQ(a.firstIndex, b.firstIndex) << i;
        EXPECT_EQ(a.indexCount, b.indexCount) << i;
    }
    EXPECT_EQ(kept.textures, fresh.textures);
}

// A small screen with one of each kind of draw: boxes, a rounded framed box, pictures (a tinted
// image and a background), text with a shadow, vector paint, and a clipping scroll view.
struct Screen {
    // The element pointers below are plain pointers into this panel's tree, so they are usable
    // only while the panel, and the element itself, lives.
    Panel panel;
    // The lamp's background and the framed image share this one texture. Resizing it from 2x2 to
    // 4x4 therefore affects two branches without any call on their elements.
    std::shared_ptr<Kit::Gfx::Texture> picture;
    Element* lamp = nullptr;
    Element* framed = nullptr;
    Image* image = nullptr;
    Label* label = nullptr;
    Element* painted = nullptr;
    ScrollView* scroll = nullptr;
    // Filled in creation order. Once a step removes a row its pointer stays in here, so later
    // steps must not use that entry.
    std::vector<Element*> rows;
    // A flex column: the box below (a branch of its own, with a label) moves when the box above
    // it grows, and nothing else of it changes.
    Element* column = nullptr;
    Element* grower = nullptr;
    Label* below = nullptr;
    // Read by the paint callback when it runs, not when it is set. Changing it tells the panel
    // nothing, so a change must be followed by MarkDirtyRepaint on the painted element.
    float dotRadius = 10;

    Screen() {
        panel.SetScreenSize(400, 300);
        // Four pixels of four bytes each, in four different colours, so that showing another part
        // of the picture is a real change of content.
        const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        picture = Kit::Gfx::Texture::FromTopDownPixels(2, 2, px);
        lamp = Abs(panel.Root(), 10, 10, 30, 30);
        lamp->Style().backgroundColor = ColorF(1, 0.8f, 0.2f, 1);
        BackgroundImage bg;
        bg.texture = picture;
        lamp->Style().backgroundImage = bg;
        // The half-transparent tint lies over an opaque background colour, so the lamp has a
        // colour and a picture that can each change on its own.
        lamp->Style().backgroundTint = ColorF(1, 1, 1, 0.5f);
        framed = Abs(panel.Root(), 50, 10, 80, 40);
        framed->Style().backgroundColor = ColorF(0, 0, 1, 1);
        framed->Style().SetBorderRadius(8.0f);
        framed->Style().SetBorderWidth(2.0f);
        framed->Style().SetBorderColor(ColorF(1, 1, 0, 1));
        // The image is a child of the framed box, so moving, turning or fading the box must also
        // reach the kept draw of a child whose own style has not changed.
        image = framed->AddNew<Image>();
        image->Style().position = Position::Absolute;
        image->Style().SetInset(4.0f, 4.0f, Length::Auto(), Length::Auto());
        image->Style().SetSize(20.0f, 20.0f);
        image->SetTexture(picture);
        label = panel.Root().AddNew<Label>("Credit 1,000");
        label->Style().position = Position::Absolute;
        label->Style().SetInset(140.0f, 10.0f, Length::Auto(), Length::Auto());
        label->Style().fontSize = 18.0f;
        label->Style().color = ColorF(1, 1, 1, 1);
        label->Style().textShadow = TextShadow{Vec2{1, 1}, 2.0f, ColorF(0, 0, 0, 0.6f)};
        painted = Abs(panel.Root(), 300, 10, 40, 40);
        // The callback captures this, so a Screen must stay where it was built; a copy or a moved
        // one would still paint from the old object's dotRadius.
        painted->SetPaint([this](Painter2D& p) {
            p.fillColor = ColorF(0, 1, 0, 1);
            p.BeginPath();
            p.Arc({20, 20}, dotRadius, 0, 360);
            p.Fill();
            p.strokeColor = ColorF(1, 1, 1, 1);
            p.lineWidth = 2;
            // A new path is begun so that the stroke follows only the three points below and not
            // the filled circle.
            p.BeginPath();
            p.MoveTo({0, 0});
            p.LineTo({40, 30});
            p.LineTo({10, 40});
            p.Stroke();
        });
        scroll = panel.Root().AddNew<ScrollView>();
        scroll->Style().position = Position::Absolute;
        scroll->Style().SetInset(10.0f, 120.0f, Length::Auto(), Length::Auto());
        scroll->Style().SetSize(200.0f, 100.0f);
        // Six rows of 40 ask for 240 in a view 100 high, so some rows lie outside the clip and
        // there is room to scroll.
        for (int i = 0; i < 6; ++i) {
            auto* row = scroll->AddNew<Label>("Row " + std::to_string(i));
            row->Style().height = Length::Px(40);
            // The red part rises with the row, from 0 to 0.5, so a draw kept for one row but used
            // for another shows up in the vertex bytes.
            row->Style().backgroundColor = ColorF(0.1f * static_cast<float>(i), 0.2f, 0.3f, 1);
            row->Style().color = ColorF(1, 1, 1, 1);
            rows.push_back(row);
        }
        column = Abs(panel.Root(), 250, 120, 120, 150);
        column->Style().backgroundColor = ColorF(0.2f, 0.2f, 0.2f, 1);
        grower = column->AddNew<Element>();
        grower->Style().height = Length::Px(20);
        grower->Style().backgroundColor = ColorF(1, 0, 0, 1);
        // This box has no height of its own and stands after the grower in the column. When the
        // grower goes from 20 to 35, the box and its label shift by 15 though neither was touched.
        Element* box = column->AddNew<Element>();
        box->Style().backgroundColor = ColorF(0, 0.5f, 0, 1);
        below = box->AddNew<Label>("Below");
        below->Style().color = ColorF(1, 1, 1, 1);
    }
};

TEST(KeptDrawListTest, EveryKindOfChangeDrawsWhatAFreshBuildDraws) {
    Screen screen;
    // Each change applies to the screen as the earlier ones left it, so the order is part of the
    // test. The hidden text must change between the column's hiding and showing, and the framed
    // box is removed last because earlier steps still use it. The first text change keeps twelve
    // characters, while the second goes to eighteen, so both equal and growing text lengths are
    // covered.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"nothing changed", [] {}},
        {"a lamp's tint flips", [&] { screen.lamp->Style().backgroundTint = ColorF(1, 0.2f, 0.2f, 1); }},
        {"a lamp's colour flips",
         [&] { screen.lamp->Style().backgroundColor = ColorF(0.2f, 0.2f, 0.2f, 1); }},
        {"the image's tint changes", [&] { screen.image->SetTint(ColorF(0.5f, 1, 1, 1)); }},
        {"the image shows a part",
         [&] {
             screen.image->SetSourceRect(RectF{1, 0, 1, 1});
         }},
        {"the text changes", [&] { screen.label->SetText("Credit 1,250"); }},
        {"the text gets longer", [&] { screen.label->SetText("Credit 1,250,000 贏"); }},
        {"the framed box moves",
         [&] { screen.framed->Style().SetInset(60.0f, 14.0f, Length::Auto(), Length::Auto()); }},
        {"the framed box turns", [&] { screen.framed->Style().rotate = 12.0f; }},
        {"the framed box grows", [&] { screen.framed->Style().SetSize(90.0f, 50.0f); }},
        {"the parent fades", [&] { screen.framed->Style().opacity = 0.5f; }},
        {"the paint changes",
         [&] {
             // The radius grows from 10 to 14 behind the panel's back; the next line is what
             // reports it.
             screen.dotRadius = 14;
             screen.painted->MarkDirtyRepaint();
         }},
        {"the lamp hides", [&] { screen.lamp->Style().display = Display::None; }},
        {"the lamp shows again", [&] { screen.lamp->Style().display = Display::Flex; }},
        {"the label turns invisible", [&] { screen.label->Style().visibility = Visibility::Hidden; }},
        {"the label turns visible", [&] { screen.label->Style().visibility = Visibility::Visible; }},
        {"a row is removed", [&] { screen.rows[1]->RemoveFromHierarchy(); }},
        {"a row is added",
         [&] {
             // Takes the list back to six rows after the removal, with the new one at the end of
             // the content.
             auto* row = screen.scroll->AddNew<Label>("New row");
             row->Style().height = Length::Px(40);
             row->Style().backgroundColor = ColorF(1, 0, 1, 1);
         }},
        {"an element is added in front",
         [&] { Abs(screen.panel.Root(), 0, 0, 400, 20)->Style().backgroundColor = ColorF(0, 0, 0, 0.5f); }},
        {"the list scrolls",
         [&] {
             // With rows 40 high, an offset of 35 leaves 5 of the first row in view, so the clip
             // cuts through a row.
             screen.scroll->SetScrollOffset({0, 35});
         }},
        {"the list scrolls further",
         [&] {
             // An offset of 80 is exactly two rows, so the clip's top edge now falls between rows
             // instead of through one.
             screen.scroll->SetScrollOffset({0, 80});
         }},
        {"the clip narrows", [&] { screen.scroll->Style().SetSize(120.0f, 60.0f); }},
        {"a box above a kept branch changes colour",
         [&] { screen.grower->Style().backgroundColor = ColorF(1, 0.5f, 0, 1); }},
        {"a box grows and moves the label below it", [&] { screen.grower->Style().height = Length::Px(35); }},
        {"a text deep in a branch changes", [&] { screen.below->SetText("Below, changed"); }},
        {"a picture inside a branch is resized", [&] { screen.picture->Resize(4, 4); }},
        {"the column hides", [&] { screen.column->Style().display = Display::None; }},
        {"a hidden text changes", [&] { screen.below->SetText("Changed while hidden"); }},
        {"the column shows again", [&] { screen.column->Style().display = Display::Flex; }},
        {"the screen is resized", [&] { screen.panel.SetScreenSize(800, 600); }},
        {"the panel scales with the screen",
         [&] {
             // The step before left the screen at 800 by 600. Against 640 by 480 both axes give
             // 1.25, so width and height agree on the scale.
             PanelSettings settings;
             settings.scaleMode = PanelScaleMode::ScaleWithScreenSize;
             settings.referenceResolution = {640, 480};
             screen.panel.SetSettings(settings);
         }},
        {"the framed box is removed with its image", [&] { screen.framed->RemoveFromHierarchy(); }},
    };
    UiDrawList kept, fresh;
    for (const auto& [name, change] : steps) {
        change();
        // The update comes once per change and before the builds, so both builders read the same
        // settled styles and layout, and builds two to four see an unchanged panel.
        screen.panel.Update();
        // A few builds each: a branch that stays the same is kept whole from its third on, so
        // every change after the first steps lands in kept branches.
        for (int build = 1; build <= 4; ++build) {
            // Both lists are emptied before every build, so neither comparison sees draws left
            // from the previous one.
            kept.Clear();
            fresh.Clear();
            PanelRenderer::Build(screen.panel, kept);
            PanelRenderer::BuildUncached(screen.panel, fresh);
            ExpectSameList(kept, fresh, name + ", build " + std::to_string(build));
        }
        // Two empty lists would compare equal, so this makes sure that the step really drew
        // something.
        ASSERT_FALSE(fresh.commands.empty()) << name;
    }
}

// Pieces that come and go (a celebration's sparks) take over the kept draws of gone ones: each
// round's new elements, of other kinds, shapes and colours than the gone ones, draw what a fresh
// build draws.
TEST(KeptDrawListTest, NewElementsInTheDrawsOfGoneOnesDrawWhatAFreshBuildDraws) {
    Panel panel;
    panel.SetScreenSize(400, 300);
    std::vector<Element*> pieces;
    UiDrawList kept, fresh;
    // The first round finds no pieces to remove and only fills the panel; rounds two to four
    // replace the twelve pieces of the round before.
    for (int round = 0; round < 4; ++round) {
        for (Element* gone : pieces) gone->RemoveFromHierarchy();
        // The pointers are dropped right after the elements leave the tree, so no removed piece is
        // touched again.
        pieces.clear();
        for (int i = 0; i < 12; ++i) {
            // Each round shifts the pieces by 7 across and 30 down. The last piece of the last
            // round starts at 241, 90, still well inside the 400 by 300 screen.
            const float x = static_cast<float>(20 * i + 7 * round), y = static_cast<float>(30 * round);
            // Shifts the kinds by one each round: piece 0 is a label in round 0, a plain box in
            // round 1, a rounded box in round 2 and a framed, painted one in round 3. So the piece
            // at a given place in the order always differs in kind from its predecessor.
            const int kind = (i + round) % 4;
            Element* piece = nullptr;
            if (kind == 0) {
                auto* label = panel.Root().AddNew<Label>("+" + std::to_string(100 * round + i));
                label->Style().position = Position::Absolute;
                label->Style().SetInset(x, y, Length::Auto(), Length::Auto());
                label->Style().color = ColorF(1, 1, 1, 1);
                piece = label;
            } else {
                piece = Abs(panel.Root(), x, y, 10.0f + static_cast<float>(round), 12);
                piece->Style().backgroundColor = ColorF(0.2f * static_cast<float>(round), 0.5f, 1, 1);
                // Kinds 2 and 3 are both rounded; kind 3 adds a border and vector paint on top,
                // which gives it the most varied set of draws.
                if (kind >= 2) piece->Style().SetBorderRadius(static_cast<float>(2 + round));
                if (kind == 3) {
                    piece->Style().SetBorderWidth(1.0f + static_cast<float>(round % 2));
                    piece->Style().SetBorderColor(ColorF(1, 1, 0, 1));
                    // The callback keeps its own copy of round, because it stays with the piece
                    // and can run after this pass of the loop.
                    piece->SetPaint([round](Painter2D& p) {
                        p.fillColor = ColorF(0, 1, 0, 1);
                        p.BeginPath();
                        p.Arc({5, 6}, 2.0f + static_cast<float>(round), 0, 360);
                        p.Fill();
                    });
                }
            }
            pieces.push_back(piece);
        }
        // The first frame draws the new pieces right after the exchange; the second changes
        // nothing, so it checks the same draws when they can be reused.
        for (int frame = 0; frame < 2; ++frame) {
            panel.Update();
            kept.Clear();
            fresh.Clear();
            PanelRenderer::Build(panel, kept);
            PanelRenderer::BuildUncached(panel, fresh);
            ExpectSameList(kept, fresh,
                           "round " + std::to_string(round) + ", frame " + std::to_string(frame));
        }
    }
}

// A kept draw joins the batch before it as a fresh build joins it. The second element draws a
// colour, then a picture of its own: after a picture of another texture the colour rides in that
// batch and its picture starts the next; after a colour-only box all three share one batch.
TEST(KeptDrawListTest, KeptDrawsJoinTheBatchBeforeThemAsAFreshBuildDoes) {
    Panel panel;
    panel.SetScreenSize(200, 100);
    const uint8_t px[] = {255, 255, 255, 255};
    BackgroundImage first, second;
    // Both textures hold the same white pixel but are separate objects, so the two expected
    // batches show that a batch is split by texture identity and not by content.
    first.texture = Kit::Gfx::Texture::FromTopDownPixels(1, 1, px);
    second.texture = Kit::Gfx::Texture::FromTopDownPixels(1, 1, px);
    Element* one = Abs(panel.Root(), 0, 0, 20, 20);
    one->Style().backgroundImage = first;
    Element* two = Abs(panel.Root(), 30, 0, 20, 20);
    two->Style().backgroundColor = ColorF(1, 0, 0, 1);
    two->Style().backgroundImage = second;
    UiDrawList kept, fresh;
    panel.Update();
    PanelRenderer::Build(panel, kept);
    PanelRenderer::BuildUncached(panel, fresh);
    ExpectSameList(kept, fresh, "two textures");
    // Comparing the lists would also pass if both builders split the batches wrongly in the same
    // way, so the number itself is pinned: one for the first picture with the second box's colour,
    // one for the second picture.
    EXPECT_EQ(kept.commands.size(), 2u);
    // Only the first changes; the second's kept draw joins the new batch before it.
    one->Style().backgroundImage = BackgroundImage{};
    // The first element now draws only a colour, which needs no particular texture, so nothing
    // before the second element's picture forces a new batch.
    one->Style().backgroundColor = ColorF(0, 1, 0, 1);
    panel.Update();
    kept.Clear();
    fresh.Clear();
    PanelRenderer::Build(panel, kept);
    PanelRenderer::BuildUncached(panel, fresh);
    ExpectSameList(kept, fresh, "colour first");
    // Had the second element's kept draw brought its old batch border along, there would still be
    // two commands here.
    EXPECT_EQ(kept.commands.size(), 1u);
}

}  // namespace

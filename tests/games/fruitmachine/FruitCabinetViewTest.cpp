/*
 * Drives the cabinet view through its public calls and checks the classes, inline styles, texts
 * and signals that result. Most tests begin with Place, which binds the stage scene, builds a
 * cabinet at design size and keeps the view in the fixture; they then set state on the view and
 * read it back from the element tree by class or name. Blinks, ring pulses and lamp patterns
 * follow the time handed to Animate, while bursts move as the driver runs frames. The static
 * helpers for fitting, track positions, short numbers and caption size are tested without a stage.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CabinetFixture.h"
#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitRound.h"
#include "kit/core/Resources.h"
#include "kit/core/Time.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/services/Loc.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::FruitMachine;
using namespace FruitCabinetTest;
using Kit::UI::Element;
using L = FruitCabinetView::Layout;

// The order of the fields matters: ui is built from frames, and destruction runs backwards, so the
// view goes first and the driver last. Each test gets its own fixture.
struct CabinetTest : ::testing::Test {
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui{frames};
    std::unique_ptr<FruitCabinetView> view;

    // The screen has exactly the design size of the layout, so the scale is 1 and layout numbers
    // can be compared with design units. A test may call this again for another cabinet; element
    // pointers fetched before that belong to the earlier one. The ASSERTs need a void return and
    // leave just this function when they fail.
    void Place(L layout, bool performance = false, std::optional<FruitMachineTheme> theme = std::nullopt) {
        RegisterStageScene();
        const int w = layout == L::Wide ? 1900 : 1000, h = layout == L::Wide ? 1000 : 1806;
        ui.SetScreenSize(w, h);
        ASSERT_TRUE(ui.BindScene("FruitCabinetStage"));
        view = PlaceCabinet(ui, w, h, layout, performance, std::move(theme));
        ASSERT_NE(view, nullptr);
    }
    // Tests index into the result, so they count on elements coming back in the order of the tree.
    // The view must have been built, as the root is dereferenced.
    std::vector<Element*> WithClass(const char* cls) const {
        return Kit::UI::Query::Where(*view->Root(), [cls](Element& e) { return e.HasClass(cls); });
    }
    // Reads the inline colour that the view itself wrote, not the resolved style. The dot's
    // position in the list is taken as the tile's track index.
    Kit::Color DotColour(int tile) const {
        return *WithClass("fm-leddot")[static_cast<size_t>(tile)]->InlineStyle().backgroundColor;
    }
};

TEST(FruitCabinetLayoutTest, FitPicksTheLayoutThatFillsMoreOfTheStage) {
    struct Case {
        float w, h;
        L layout;
        float scale;
    };
    // A layout's scale is the smaller of its width and height ratios, and the larger scale wins.
    // At 1000 x 1000 Tall gives 1000 / 1806 = 0.554 and Wide 1000 / 1900 = 0.526, so Tall is
    // chosen. At 1280 x 720 Wide gives 0.674 against 0.399 for Tall.
    for (const Case c : {Case{1900, 1000, L::Wide, 1}, Case{1000, 1806, L::Tall, 1},
                         Case{1000, 1000, L::Tall, 1000.f / 1806}, Case{3800, 2000, L::Wide, 2},
                         Case{1280, 720, L::Wide, 1280.f / 1900}}) {
        const auto [layout, scale] = FruitCabinetView::Fit(c.w, c.h);
        EXPECT_EQ(layout, c.layout) << c.w << "x" << c.h;
        EXPECT_NEAR(scale, c.scale, 1e-3) << c.w << "x" << c.h;
    }
    EXPECT_NEAR(FruitCabinetView::Fit(1000, 1000).second, 0.554f, 1e-3);
    // Equal scales go to Tall: both cabinets fit 1900 x 1806 at scale 1.
    EXPECT_EQ(FruitCabinetView::Fit(1900, 1806).first, L::Tall);
    // A value outside the enum gets the size of the wide cabinet.
    EXPECT_EQ(FruitCabinetView::SizeOf(static_cast<L>(7)).x, 1900);
}

TEST(FruitCabinetLayoutTest, TrackPositionsRunClockwiseRoundTheGrid) {
    using G = std::pair<int32_t, int32_t>;
    // Pairs are column and row on a 7 x 7 grid whose border holds the 24 tiles: 0 to 6 along the
    // top, 7 to 12 down the right, 13 to 18 back along the bottom and 19 to 23 up the left. The
    // cases sit at the corners and next to them, where an off-by-one would show.
    for (const auto& [index, grid] :
         {std::pair{0, G{0, 0}}, std::pair{6, G{6, 0}}, std::pair{7, G{6, 1}}, std::pair{12, G{6, 6}},
          std::pair{18, G{0, 6}}, std::pair{19, G{0, 5}}, std::pair{23, G{0, 1}}})
        EXPECT_EQ(FruitCabinetView::GridOf(index), grid) << index;
    // Lamp 23 closes the loop between the last tile and tile 0. Its x of 56 and the 896 of lamp 6
    // lie 840 apart, six columns of 140, and y 126 is 56 plus half such a step, midway between two
    // rows.
    const auto lamp23 = FruitCabinetView::LampPoint(23);
    EXPECT_FLOAT_EQ(lamp23.x, 56);
    EXPECT_FLOAT_EQ(lamp23.y, 126);
    const auto lamp6 = FruitCabinetView::LampPoint(6);  // the top-right corner and the tile below it
    EXPECT_FLOAT_EQ(lamp6.x, 896);
    EXPECT_FLOAT_EQ(lamp6.y, 126);
}

TEST_F(CabinetTest, TallAndWideCabinetsCarryTheirLamps) {
    for (const auto& [layout, marquee] : {std::pair{L::Tall, 162u}, std::pair{L::Wide, 168u}}) {
        Place(layout);
        EXPECT_TRUE(view->Root()->HasClass(layout == L::Wide ? "fm-cab--wide" : "fm-cab--tall"));
        EXPECT_EQ(view->Marquee().size(), marquee);
        EXPECT_EQ(WithClass("fm-tile").size(), 24u);
        EXPECT_EQ(WithClass("fm-leddot").size(), 24u);
        EXPECT_EQ(WithClass("fm-ring").size(), 5u);
        // The record strip belongs to the wide cabinet; the tall one is built without it.
        EXPECT_EQ(WithClass("fm-records").size(), layout == L::Wide ? 1u : 0u);
        // 4, 3, 4, 3 and 4 lamps between the rings, numbered in one run.
        ASSERT_EQ(view->LineLeds().size(), 18u);
        // Indices start at 0 and run on from one gap to the next, so the last of the 18 lamps is
        // 17.
        EXPECT_EQ(view->LineLeds().back().index, 17);
        EXPECT_EQ(view->Root()->Name(), "cabinet");
    }
    // Performance mode leaves out the whole marquee, while the 18 party dots are still built.
    Place(L::Tall, true);
    EXPECT_TRUE(view->Marquee().empty());
    EXPECT_TRUE(WithClass("fm-party__dot").size() == 18u);
}

TEST_F(CabinetTest, ControlsAreNamedForScripts) {
    Place(L::Wide);
    for (const char* name : {"fm-bet-0", "fm-bet-7", "fm-side-0", "fm-side-2", "fm-confirm", "fm-cancel",
                             "fm-continue", "fm-chip-down", "fm-chip-up", "fm-chip-field"})
        EXPECT_TRUE(ui.Exists(name)) << name;
    // Continue starts disabled and waits for SetContinue(true).
    EXPECT_FALSE(ui.Find("fm-continue")->EnabledSelf());
}

TEST_F(CabinetTest, BarTilesAndLuckyTilesTakeTheirPictures) {
    Place(L::Tall);
    const FruitMachineTheme painted = FruitMachineTheme::Painted();
    // The checks up to the second Place hold for a theme without a bar tile picture, so a theme
    // that gains one stops the test here.
    ASSERT_FALSE(painted.barTile);
    // Tiles 2 (small) and 3 (big) are the BAR tiles; without barTile both carry a badge.
    for (int k : {2, 3}) {
        Element* tile = view->TileElement(k);
        EXPECT_TRUE(Kit::UI::Query::First(*tile, [](Element& e) { return e.HasClass("fm-tile__badge"); }))
            << k;
        Element* sym = Kit::UI::Query::First(*tile, [](Element& e) { return e.HasClass("fm-tile__sym"); });
        EXPECT_EQ(sym->InlineStyle().backgroundImage->texture, painted.bar);
        // Tile 2 is a small tile, yet its BAR symbol is drawn without the small class, like that
        // of tile 3.
        EXPECT_FALSE(sym->HasClass("fm-tile__sym--small"));
    }
    // Looks the tile up through the fixture's view on every call, so it also works on the cabinet
    // built by the second Place. The symbol and its picture are dereferenced unchecked, so the
    // tile must have both.
    const auto symbolOf = [&](int k) {
        return Kit::UI::Query::First(*view->TileElement(k),
                                     [](Element& e) { return e.HasClass("fm-tile__sym"); })
            ->InlineStyle()
            .backgroundImage->texture;
    };
    // Track positions 9 and 21 are both in row 3, in the right and left columns, which is why they
    // take the right and left pictures.
    EXPECT_EQ(symbolOf(9), painted.luckyRight);
    EXPECT_EQ(symbolOf(21), painted.luckyLeft);
    EXPECT_TRUE(view->TileElement(9)->HasClass("fm-tile--lucky"));
    // A big tile has no pay label; a small one a badge.
    EXPECT_EQ(view->TileElement(4)->ChildCount(), 3);
    // The fourth child is the badge, so adding or removing a part of a tile changes both counts.
    EXPECT_EQ(view->TileElement(5)->ChildCount(), 4);

    // The theme goes into the view's constructor, so a changed theme needs a new cabinet. With
    // barTile set, both BAR tiles use that picture as their symbol and carry a barpay element.
    FruitMachineTheme withBarTile = painted;
    withBarTile.barTile = painted.plate;
    Place(L::Tall, false, withBarTile);
    for (int k : {2, 3}) {
        EXPECT_TRUE(Kit::UI::Query::First(*view->TileElement(k),
                                          [](Element& e) { return e.HasClass("fm-tile__barpay"); }));
        EXPECT_EQ(symbolOf(k), painted.plate);
    }
}

TEST_F(CabinetTest, LampLevelsAreClampedAndSmallChangesIgnored) {
    Place(L::Tall);
    // Half level is stored but does not earn the "on" class; full level does.
    view->SetLit(3, 0.5f);
    EXPECT_FLOAT_EQ(view->LitLevel(3), 0.5f);
    EXPECT_FALSE(view->TileElement(3)->HasClass("fm-tile--on"));
    // A change of 0.005 is too small to count, so the stored level stays 0.5.
    view->SetLit(3, 0.505f);
    EXPECT_FLOAT_EQ(view->LitLevel(3), 0.5f);
    // 1.7 is clamped to 1, and at level 1 the dot has the full LedOn colour.
    view->SetLit(3, 1.7f);
    EXPECT_FLOAT_EQ(view->LitLevel(3), 1);
    EXPECT_TRUE(view->TileElement(3)->HasClass("fm-tile--on"));
    const Kit::Color on = DotColour(3);
    EXPECT_FLOAT_EQ(on.r, FruitCabinetView::LedOn.r);
    EXPECT_FLOAT_EQ(on.g, FruitCabinetView::LedOn.g);
    // The track runs from 0 to 23. Writes on either side of it are ignored, and reading 24 gives 0
    // instead of failing.
    view->SetLit(24, 1);
    view->SetLit(-1, 1);
    EXPECT_EQ(view->LitLevel(24), 0);
    view->ClearLights();
    EXPECT_FLOAT_EQ(DotColour(3).r, FruitCabinetView::LedOff.r);
}

TEST_F(CabinetTest, AWinningTileBlinksOverItsStoredLevel) {
    Place(L::Tall);
    view->SetLit(5, 0.3f);
    view->SetWinning(5, true);
    view->Animate(0.0f, 7, 0);  // floor(0 x 7) is even: bright
    EXPECT_FLOAT_EQ(DotColour(5).r, FruitCabinetView::LedOn.r);
    // While the tile blinks, SetLit changes the stored level, which is what the tile returns to
    // once the win is cleared.
    view->SetLit(5, 0.6f);
    EXPECT_FLOAT_EQ(view->LitLevel(5), 0.6f);
    // (1/7 + 0.01) x 7 = 1.07, whose floor is 1, an odd number and so the dim half. The extra 0.01
    // keeps the time clear of rounding at the boundary.
    view->Animate(1.0f / 7 + 0.01f, 7, 0);  // dim
    // The dim half shows 15% of the way from LedOff to LedOn, whatever level is stored.
    const float dim =
        FruitCabinetView::LedOff.r + (FruitCabinetView::LedOn.r - FruitCabinetView::LedOff.r) * 0.15f;
    EXPECT_NEAR(DotColour(5).r, dim, 1e-5);
    // Clearing the win restyles the dot at once from the stored 0.6; no Animate call is needed in
    // between.
    view->SetWinning(5, false);
    EXPECT_NEAR(DotColour(5).r,
                FruitCabinetView::LedOff.r + (FruitCabinetView::LedOn.r - FruitCabinetView::LedOff.r) * 0.6f,
                1e-5);
    EXPECT_FALSE(view->Winning(5));
}

TEST_F(CabinetTest, RingsSwitchPulseAndKeepTheirScaleWhenAllLight) {
    Place(L::Tall);
    view->SetBonus(LuckyKind::FireTrain);
    EXPECT_TRUE(view->RingOf(LuckyKind::FireTrain)->HasClass("fm-ring--on"));
    EXPECT_FALSE(view->RingOf(LuckyKind::AllWin)->HasClass("fm-ring--on"));
    // The pulse is written to the inline scale of the bonus ring and is kept here to compare with
    // later.
    view->Animate(0.2f, 7, 0);
    const auto pulsed = view->RingOf(LuckyKind::FireTrain)->InlineStyle().scale;
    ASSERT_TRUE(pulsed);
    EXPECT_GT(pulsed->x, 1.0f);
    // Lighting all rings ends the pulse, so no single ring is the pulsing one any more.
    view->SetAllRings(true);
    EXPECT_EQ(view->PulsingRing(), LuckyKind::NotLucky);
    for (const auto& ring : FruitCabinetView::Rings)
        EXPECT_TRUE(view->RingOf(ring.kind)->HasClass("fm-ring--on"));
    // A pulse still running would give another scale at 0.9 s; the unchanged value shows that the
    // ring stays where the pulse left it.
    view->Animate(0.9f, 7, 0);
    EXPECT_EQ(view->RingOf(LuckyKind::FireTrain)->InlineStyle().scale->x, pulsed->x);
    // NotLucky also switches off rings that SetAllRings lit, not just the ring of the last bonus.
    view->SetBonus(LuckyKind::NotLucky);
    for (const auto& ring : FruitCabinetView::Rings)
        EXPECT_FALSE(view->RingOf(ring.kind)->HasClass("fm-ring--on"));
}

TEST(FruitCabinetNumbersTest, ShortRoundsDownToOneDecimalBelowTenUnits) {
    // Digits are cut, not rounded: 1999 gives 1.9K and 999999 stays 999K instead of becoming 1M.
    // From ten units up the decimal goes, so 10500 is 10K, and a zero decimal is dropped, so 1000
    // is 1K.
    for (const auto& [value, text] :
         std::initializer_list<std::pair<int64_t, const char*>>{{999, "999"},
                                                                {1000, "1K"},
                                                                {1500, "1.5K"},
                                                                {1999, "1.9K"},
                                                                {10000, "10K"},
                                                                {10500, "10K"},
                                                                {999999, "999K"},
                                                                {1250000, "1.2M"},
                                                                {1999999, "1.9M"},
                                                                {1000000000, "1B"},
                                                                {10000000000, "10B"},
                                                                {-5, "-5"},
                                                                {0, "0"}})
        EXPECT_EQ(FruitCabinetView::Short(value), text) << value;
    // Digits writes the number in full and turns a negative into 0, whereas Short keeps the sign
    // of -5.
    EXPECT_EQ(FruitCabinetView::Digits(-40), "0");
    EXPECT_EQ(FruitCabinetView::Digits(1234567), "1234567");
}

TEST_F(CabinetTest, CodeMessageAndBetsShowWhatTheScreenSets) {
    Place(L::Tall);
    Element* code = WithClass("fm-code")[0];
    // Finds the label again on each call, so it reads the current text even if the label were
    // replaced.
    const auto codeText = [&] {
        return static_cast<Kit::UI::Label*>(
                   Kit::UI::Query::First(*code, [](Element& e) { return e.HasClass("fm-led__value"); }))
            ->Text();
    };
    EXPECT_EQ(codeText(), "0000");
    view->SetCode(std::string("6666"));
    EXPECT_EQ(codeText(), "6666");
    // No code means the resting display, the same four zeros as after building.
    view->SetCode(std::nullopt);
    EXPECT_EQ(codeText(), "0000");

    view->SetMessage(std::string("NO MORE BETS"), std::nullopt, std::string("warn"));
    Element* panel = WithClass("fm-message")[0];
    EXPECT_TRUE(panel->HasClass("fm-message--warn"));
    // The third argument picks the class of the panel. A new kind has to remove the old one, or
    // the styles of both would apply.
    view->SetMessage(std::string("WIN"), std::string("BIG x2"), std::string("win"));
    EXPECT_FALSE(panel->HasClass("fm-message--warn"));
    EXPECT_TRUE(panel->HasClass("fm-message--win"));
    view->SetMessage(std::string(""), std::nullopt, std::nullopt);
    EXPECT_FALSE(panel->HasClass("fm-message--win"));

    // Bar is button 0, Apple button 7 and Tie side button 2. A placed bet and a waiting one get
    // different classes, so button 0 must not look as if its bet were still waiting.
    FruitBets placed, waiting;
    placed.Add(BetSlot::Bar, 1500, FruitRuleset::ReferenceDemo());
    waiting.Add(BetSlot::Apple, 20, FruitRuleset::ReferenceDemo());
    waiting.AddSide(SideBet::Tie, 5, FruitRuleset::ReferenceDemo());
    view->SetBets(&placed, &waiting);
    EXPECT_TRUE(ui.HasClass("fm-bet-0", "fm-bet--placed"));
    EXPECT_FALSE(ui.HasClass("fm-bet-0", "fm-bet--on"));
    EXPECT_TRUE(ui.HasClass("fm-bet-7", "fm-bet--on"));
    EXPECT_TRUE(ui.HasClass("fm-side-2", "fm-side--on"));
    const auto betLeds = WithClass("fm-betled");
    const auto ledText = [](Element* cell) {
        return static_cast<Kit::UI::Label*>(
            Kit::UI::Query::First(*cell, [](Element& e) { return e.HasClass("fm-led__value"); }));
    };
    // Bet amounts go through the short form, so 1500 reads 1.5K. The amount still waiting is
    // marked as pending.
    EXPECT_EQ(ledText(betLeds[0])->Text(), "1.5K");
    EXPECT_TRUE(ledText(betLeds[7])->HasClass("fm-led__value--pending"));
    // Null stands for no bets at all and brings the amounts back to 0.
    view->SetBets(nullptr, nullptr);
    EXPECT_EQ(ledText(betLeds[0])->Text(), "0");

    // The first flag governs the bet and side buttons and the chip field, the second the confirm
    // button. Each is tried on its own to show that they are independent.
    view->SetInteractive(false, true);
    EXPECT_FALSE(ui.Find("fm-bet-3")->EnabledSelf());
    EXPECT_FALSE(ui.Find("fm-chip-field")->EnabledSelf());
    EXPECT_TRUE(ui.HasClass("fm-confirm", "fm-start--ready"));
    view->SetInteractive(true, false);
    EXPECT_TRUE(ui.Find("fm-side-1")->EnabledSelf());
    EXPECT_FALSE(ui.Find("fm-confirm")->EnabledSelf());
    view->SetContinue(true);
    EXPECT_TRUE(ui.Find("fm-continue")->EnabledSelf());

    // A new pay table rewrites the tile badges and the bet buttons' numbers.
    FruitPays pays{{100, 40, 30, 20, 15, 12, 11, 6}, 4, 60, 12};
    // The eight numbers in the inner braces go to the bet buttons in order, from 100 on button 0
    // to 6 on button 7. The first badge takes its x60 from the values after them.
    view->ApplyRules(&FruitRuleset::ReferenceDemo().WithPays(pays));
    const auto times = WithClass("fm-bet__times");
    EXPECT_EQ(static_cast<Kit::UI::Label*>(times[0])->Text(), "100");
    EXPECT_EQ(static_cast<Kit::UI::Label*>(times[7])->Text(), "6");
    EXPECT_EQ(static_cast<Kit::UI::Label*>(WithClass("fm-tile__badge")[0])->Text(), "x60");
}

TEST_F(CabinetTest, LookFallsBackToTheThemeAndTakesValidColours) {
    Place(L::Tall);
    // Read before any ApplyLook, so it is the theme's own picture, which later checks compare
    // against.
    const auto cabinetPicture = view->Root()->InlineStyle().backgroundImage->texture;
    ASSERT_TRUE(cabinetPicture);
    view->ApplyLook(std::string(""), std::nullopt, std::string("rays"));
    EXPECT_EQ(view->Root()->InlineStyle().backgroundImage->texture, cabinetPicture);
    EXPECT_EQ(view->Background(), nullptr);
    EXPECT_EQ(view->LampColour(), FruitCabinetView::LedOn);
    // A white tint leaves the lit overlay's picture in its own colours while the lamp colour is
    // the default.
    EXPECT_EQ(*WithClass("fm-tile__lit")[0]->InlineStyle().backgroundTint, Kit::Color::White());

    // A valid background colour takes the place of the cabinet picture and brings an effect layer,
    // which has to be the first child of the root. "glow" gives that layer a sheen and no rays.
    view->ApplyLook(std::string("#203040"), std::string("lime"), std::string("glow"));
    EXPECT_FALSE(view->Root()->InlineStyle().backgroundImage->texture);
    ASSERT_NE(view->Background(), nullptr);
    EXPECT_EQ(view->Root()->HierarchyChildren().front().get(), view->Background());
    EXPECT_TRUE(WithClass("fm-bgfx__rays").empty());
    EXPECT_EQ(WithClass("fm-bgfx__sheen").size(), 1u);
    EXPECT_FLOAT_EQ(view->LampColour().g, 1.0f);
    // The chosen lamp colour also holds for lamps lit later; lime has full green.
    view->SetLit(0, 1);
    EXPECT_FLOAT_EQ(DotColour(0).g, 1.0f);

    // A background colour without an effect name gets the rays, and a lamp colour that can't be
    // parsed falls back to LedOn.
    view->ApplyLook(std::string("navy"), std::string("not a colour"), std::nullopt);
    EXPECT_EQ(WithClass("fm-bgfx__rays").size(), 1u);
    EXPECT_EQ(view->LampColour(), FruitCabinetView::LedOn);
    // "plain" removes the effect layer even though a background colour is set.
    view->ApplyLook(std::string("navy"), std::nullopt, std::string("plain"));
    EXPECT_EQ(view->Background(), nullptr);
    EXPECT_TRUE(WithClass("fm-bgfx__sheen").empty());
}

TEST_F(CabinetTest, LampPatternsRestyleOnlyWhenTheStepOrModeChanges) {
    Place(L::Wide);
    // In mode 1 the step is the floor of time x 16: 0.5 s gives 8 and 0.51 s gives 8.16, so both
    // fall in step 8.
    view->Animate(0.5f, 7, 1);
    Element* dot = view->Marquee()[10].dot;
    const auto first = *dot->InlineStyle().backgroundColor;
    // Blue is painted on by hand as a marker: if it survives the next Animate, the lamp was not
    // restyled.
    dot->Style().backgroundColor = Kit::Color{0, 0, 1, 1};
    view->Animate(0.51f, 7, 1);  // same step of 16 a second
    EXPECT_EQ(*dot->InlineStyle().backgroundColor, (Kit::Color{0, 0, 1, 1}));
    view->Animate(0.51f, 7, 0);  // a new mode applies at once
    EXPECT_NE(*dot->InlineStyle().backgroundColor, (Kit::Color{0, 0, 1, 1}));
    // The pattern follows from time and mode alone, so going back to 0.5 s brings back the first
    // colour.
    view->Animate(0.5f, 7, 1);
    EXPECT_EQ(*dot->InlineStyle().backgroundColor, first);
    // Calm mode: two lamps in six lit, in gold.
    view->Animate(0, 7, 0);
    int lit = 0;
    // A lamp counts as lit when its glow has some opacity. Two in six of the wide marquee's 168
    // lamps make 56.
    for (const auto& lamp : view->Marquee()) lit += *lamp.glow->InlineStyle().opacity > 0 ? 1 : 0;
    EXPECT_EQ(lit, 56);
}

// A frame between steps restyles only what moves (the turning rays); a step of the calm pattern
// restyles the lamps that light or go dark (a third of the marquee, dot and glow) and the line
// lamps that change, never every lamp.
TEST_F(CabinetTest, ALampStepRestylesOnlyTheLampsThatChange) {
    Place(L::Wide);
    Kit::UI::Panel& panel = *view->Root()->GetPanel();
    // The first Animate and Update apply the starting pattern, so the styling of the new cabinet
    // does not count in the checks below.
    view->Animate(0.0f, 7, 0);
    panel.Update();
    // 0.1 x 4 = 0.4 is still step 0, so the turning rays are the one element styled.
    view->Animate(0.1f, 7, 0);  // the same step of four a second
    panel.Update();
    EXPECT_EQ(panel.Stats().styled, 1);
    // 0.3 x 4 = 1.2 is step 1, so the pattern moves on by one.
    view->Animate(0.3f, 7, 0);
    panel.Update();
    // 56 marquee lamps with a dot and a glow each make 112, and the line lamps add at most 42.
    // With the rays the upper bound is 155 styled elements, well under the 336 dots and glows of
    // the marquee alone.
    const int marquee = 2 * 56, lines = 2 * 12 + 18;
    EXPECT_GT(panel.Stats().styled, marquee);
    EXPECT_LE(panel.Stats().styled, 1 + marquee + lines);
}

TEST_F(CabinetTest, TheAmountFieldKeepsDigitsAndReportsPositiveAmounts) {
    Place(L::Tall);
    std::vector<int64_t> typed;
    int done = 0;
    auto a = view->AmountTyped.Subscribe([&](int64_t v) { typed.push_back(v); });
    auto d = view->AmountDone.Subscribe([&] { ++done; });
    // The letter is dropped as it is typed, so field and signal both end at 123.
    ASSERT_TRUE(ui.Type("fm-chip-field", "12a3"));
    EXPECT_EQ(view->ChipField()->Value(), "123");
    EXPECT_EQ(typed.back(), 123);
    EXPECT_TRUE(view->ChipEditing());
    view->SetChip(50);  // the player's typing wins while the field has focus
    EXPECT_EQ(view->ChipField()->Value(), "123");
    // The count is taken before the field is overwritten. With everything selected the typed 0
    // replaces 123, and as 0 is not a positive amount, nothing is reported.
    const size_t before = typed.size();
    view->ChipField()->SelectAll();
    ui.TypeText("0");
    EXPECT_EQ(typed.size(), before);
    // More digits than the field takes: it stops at ten characters.
    ui.TypeText("12345678901");
    EXPECT_EQ(view->ChipField()->Value().size(), 10u);
    // Return ends the editing and raises AmountDone once. From then on SetChip can write to the
    // field again.
    ui.PressKey(Kit::UI::KeyCode::Return);
    EXPECT_FALSE(view->ChipEditing());
    EXPECT_EQ(done, 1);
    view->SetChip(50);
    EXPECT_EQ(view->ChipField()->Value(), "50");
}

TEST_F(CabinetTest, BetButtonsRaiseOnPressHoldAndRelease) {
    Place(L::Tall);
    std::vector<std::string> seen;
    auto p = view->BetPressed.Subscribe(
        [&](BetSlot s) { seen.push_back("press " + std::to_string(static_cast<int>(s))); });
    auto h = view->BetHeld.Subscribe(
        [&](BetSlot s) { seen.push_back("hold " + std::to_string(static_cast<int>(s))); });
    auto r = view->BetReleased.Subscribe(
        [&](BetSlot s) { seen.push_back("release " + std::to_string(static_cast<int>(s))); });
    const auto centre = ui.CentreOf(*ui.Find("fm-bet-2"));
    ASSERT_TRUE(centre);
    // Pointer down alone raises both the press and the start of the hold, in that order and
    // without a delay.
    ui.PointerDown(*centre);
    ui.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"press 2", "hold 2"}));
    // The pointer is let go 400 units above the button. The release must still arrive for bet 2,
    // or whoever listens to the hold would not learn that it ended.
    ui.PointerMove({centre->x, centre->y - 400});
    ui.Step();
    ui.PointerUp({centre->x, centre->y - 400});
    ui.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"press 2", "hold 2", "release 2"}));

    // Any side other than Small adds 100, so a total of 1 proves one press and the right side at
    // once.
    int sides = 0, starts = 0;
    auto s = view->SidePressed.Subscribe([&](SideBet side) { sides += side == SideBet::Small ? 1 : 100; });
    auto st = view->StartPressed.Subscribe([&] { ++starts; });
    view->SetInteractive(true, true);
    ui.Step();
    EXPECT_TRUE(ui.Click("fm-side-1"));
    EXPECT_TRUE(ui.Click("fm-confirm"));
    EXPECT_EQ(sides, 1);
    EXPECT_EQ(starts, 1);
}

TEST(FruitCabinetJewelTest, TheLongestCaptionSetsTheSharedSize) {
    using M = FruitCabinetView::JewelMeasure;
    // CANCEL on a 196-unit button measuring 160 at 39.2 fits at 39.2 x 148.96 / 160.
    const auto size = FruitCabinetView::JewelSize(
        {M{39.2f, 148.96f, 39.2f, 160}, M{39.2f, 148.96f, 39.2f, 120}, M{44.4f, 168.72f, 44.4f, 130}});
    // Each caption allows its size x room / measured width, capped at the nominal size, and the
    // smallest result is shared. The other two have room to spare (39.2 x 148.96 / 120 = 48.7), so
    // they stay at their nominal size and CANCEL decides.
    ASSERT_TRUE(size);
    EXPECT_NEAR(*size, 36.5f, 0.01f);
    // Short captions stay at their nominal size; a huge one stops at 12; none measured: nothing.
    EXPECT_FLOAT_EQ(*FruitCabinetView::JewelSize({M{39.2f, 148.96f, 39.2f, 60}}), 39.2f);
    // 39.2 x 148.96 / 900 would be about 6.5, so the lower limit of 12 takes over.
    EXPECT_FLOAT_EQ(*FruitCabinetView::JewelSize({M{39.2f, 148.96f, 39.2f, 900}}), 12.f);
    // A size or a width of 0 means the caption has not been measured. Such entries are skipped,
    // and with none left there is no result.
    EXPECT_FALSE(FruitCabinetView::JewelSize({M{0, 148.96f, 39.2f, 60}, M{39.2f, 148.96f, 39.2f, 0}}));
}

TEST_F(CabinetTest, JewelCaptionsShareOneSizeThatFitsTheLongest) {
    Place(L::Wide);
    const auto labels = WithClass("fm-round__label");
    ASSERT_EQ(labels.size(), 3u);
    auto* cancel = static_cast<Kit::UI::Label*>(labels[1]);
    // A caption far longer than the usual one forces the fit below the nominal size.
    cancel->SetText("CANCEL EVERY BET");
    // Frames run before the fit so that the new text is laid out, and again after it so that the
    // new size reaches the resolved styles read below.
    ui.Step(3);
    view->FitJewels();
    ui.Step(3);
    const float size = labels[0]->Resolved().fontSize;
    for (Element* l : labels) EXPECT_NEAR(l->Resolved().fontSize, size, 0.5f);
    // The nominal size is a fifth of the 196-unit button, 39.2. The fitted one must lie below that
    // but not under the limit of 12.
    EXPECT_LT(size, 0.2f * 196);
    EXPECT_GE(size, 12);
    // Measured with the caption's resolved style, so the check uses the size really in effect. The
    // room is 0.76 x 196 = 148.96 units, plus 2 for rounding.
    const float width =
        Kit::UI::TextEngine::MeasureWidth(cancel->Text(), Kit::UI::TextStyle::From(cancel->Resolved()));
    EXPECT_LE(width, 0.76f * 196 + 2);

    // Without the jewel art the buttons fall back, and nothing is fitted.
    FruitMachineTheme plain = FruitMachineTheme::Painted();
    // All three pictures are cleared, so each button has to fall back: cancel to the red button,
    // confirm to the start button, and continue to a box of 245 x 152.88 units.
    plain.continueButton = plain.cancelButton = plain.confirmButton = nullptr;
    Place(L::Wide, false, plain);
    EXPECT_FALSE(ui.HasClass("fm-continue", "fm-jewel"));
    EXPECT_FALSE(ui.HasClass("fm-cancel", "fm-jewel"));
    EXPECT_EQ(ui.Find("fm-cancel")->InlineStyle().backgroundImage->texture, plain.redButton);
    EXPECT_EQ(ui.Find("fm-confirm")->InlineStyle().backgroundImage->texture, plain.startButton);
    EXPECT_FLOAT_EQ(ui.Find("fm-continue")->InlineStyle().width->value, 1.25f * 196);
    EXPECT_FLOAT_EQ(ui.Find("fm-continue")->InlineStyle().height->value, 0.78f * 196);
}

// The time is fixed: milliseconds since the Unix epoch x 10000 give ticks, so rows do not depend
// on when the test runs. The id comes from the stop, so entries that go into one list need
// different stops.
FruitHistoryEntry Entry(int64_t stake, int64_t award, int32_t stop) {
    FruitHistoryEntry e;
    e.id = "fm-" + std::to_string(stop);
    e.timeTicks = Kit::Time::UnixEpochTicks + 1767225600000LL * 10000;
    e.stake = stake;
    e.award = award;
    e.stop = stop;
    return e;
}

TEST_F(CabinetTest, TheRecordStripShowsTheFiveNewestRoundsThatFit) {
    Place(L::Wide);
    // With no rounds the strip keeps its title and shows a line in place of the rows.
    view->SetRecords({});
    EXPECT_EQ(WithClass("fm-records__title").size(), 1u);
    EXPECT_EQ(WithClass("fm-records__none").size(), 1u);
    std::vector<FruitHistoryEntry> eight;
    // Round 0 wins back just its stake, a net of 0 that must not count as a win. The others net
    // 300 - 100 = +200.
    for (int i = 0; i < 8; ++i) eight.push_back(Entry(100, i == 0 ? 100 : 300, i));
    // Eight go in and five rows come out, taken from the front of the list, so the caller has to
    // pass the newest first.
    view->SetRecords(eight);
    // Whether a row fits is known once the strip has been laid out, so frames run before
    // visibility is read.
    ui.Step(2);
    const auto rows = WithClass("fm-record");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[0]->HasClass("fm-record--win"));
    EXPECT_TRUE(rows[1]->HasClass("fm-record--win"));
    const auto net = [](Element* row) {
        return static_cast<Kit::UI::Label*>(
                   Kit::UI::Query::First(*row, [](Element& e) { return e.HasClass("fm-record__net"); }))
            ->Text();
    };
    EXPECT_EQ(net(rows[0]), "+0");
    EXPECT_EQ(net(rows[1]), "+200");
    // A row that would be cut at the strip's bottom is hidden, never shown in half.
    Element* strip = WithClass("fm-records")[0];
    for (Element* row : rows) {
        // Hidden rows keep their place in the layout, so their bottom edge can still be compared
        // with the strip's. The half unit allows for rounding.
        const bool shown = row->Resolved().visibility == Kit::UI::Visibility::Visible;
        const float bottom = row->Layout().y + row->Layout().height;
        EXPECT_EQ(shown, bottom <= strip->ContentRect().y + strip->ContentRect().height + 0.5f);
    }
    // A row can be built without a cabinet. A loss shows its own minus sign: 20 - 100 = -80.
    const auto row = FruitCabinetView::RecordRow(FruitRuleset::ReferenceDemo(), Entry(100, 20, 4));
    EXPECT_EQ(net(row.get()), "-80");
}

TEST(FruitCabinetGlowTest, WithoutTheGlowResourceLampsKeepTheirDotColours) {
    TestSupport::TempDataFolder empty;
    // Resources now come from an empty folder, so the glow picture can't be found. This has to be
    // in place before the view is built.
    Kit::Resources::SetRoot(empty.Path());
    FruitCabinetView view(FruitMachineTheme::Painted(), FruitRuleset::ReferenceDemo(), false);
    const auto root = view.Build(L::Tall);
    const auto glows = Kit::UI::Query::Where(
        *root, [](Element& e) { return e.HasClass("fm-ledglow") || e.HasClass("fm-ledcore"); });
    // One glow and one core for each of the 24 track lamps. The elements exist without the
    // picture, so lighting a lamp needs no special case.
    ASSERT_EQ(glows.size(), 48u);
    for (Element* g : glows) EXPECT_FALSE(g->InlineStyle().backgroundImage->texture);
    view.SetLit(4, 1);
    const auto dots = Kit::UI::Query::Where(*root, [](Element& e) { return e.HasClass("fm-leddot"); });
    EXPECT_EQ(*dots[4]->InlineStyle().backgroundColor, FruitCabinetView::LedOn);

    // Puts the normal resource root back, for the second view here and for tests that run later in
    // the same process. A new view is built because the first was made without the picture.
    Kit::Resources::Reset();
    FruitCabinetView lit(FruitMachineTheme::Painted(), FruitRuleset::ReferenceDemo(), false);
    const auto withGlow = lit.Build(L::Tall);
    const auto glow = Kit::UI::Query::First(*withGlow, [](Element& e) { return e.HasClass("fm-ledglow"); });
    EXPECT_TRUE(glow->InlineStyle().backgroundImage->texture);
}

TEST_F(CabinetTest, BurstsGrowFadeAndMakeWayForTheNext) {
    Place(L::Tall);
    // The three bursts are moved by the driver's frames, not by Animate, so the test lets time
    // run.
    view->Explode();
    auto bursts = WithClass("fm-burst");
    ASSERT_EQ(bursts.size(), 3u);
    ui.RunFor(0.3);
    const auto scale = bursts[0]->InlineStyle().scale;
    ASSERT_TRUE(scale);
    EXPECT_GT(scale->x, 0.2f);
    EXPECT_LT(*bursts[0]->InlineStyle().opacity, 1.f);
    // 1.5 s after the start the bursts are over: no longer displayed, though their elements still
    // exist.
    ui.RunFor(1.2);
    for (Element* b : bursts) EXPECT_FALSE(b->IsDisplayed());
    // The next explosion must not add to the old elements, so there are again three and not six.
    // They are counted with a new query, not through the earlier pointers.
    view->Explode();
    EXPECT_EQ(WithClass("fm-burst").size(), 3u);
}

TEST_F(CabinetTest, ShakesStayWithinTheirAmountAndSettleBack) {
    Place(L::Tall);
    // Repeated because one offset within the limit says little about the range; each call is
    // checked on both axes.
    for (int i = 0; i < 20; ++i) {
        view->Shake(6);
        const auto t = *view->Root()->InlineStyle().translate;
        EXPECT_LE(std::abs(t.x.value), 6.f);
        EXPECT_LE(std::abs(t.y.value), 6.f);
    }
    // An amount of 0 puts the cabinet back exactly in place.
    view->Shake(0);
    EXPECT_EQ(view->Root()->InlineStyle().translate->x.value, 0.f);
    view->ShakeCredit(3);
    // The credit display is the second value in the tree, after the code display. Its shake is
    // sideways only, so y stays 0.
    Element* credit = WithClass("fm-led__value")[1];
    EXPECT_TRUE(credit->HasClass("fm-led--alert"));
    EXPECT_EQ(credit->InlineStyle().translate->y.value, 0.f);
    // A negative amount ends the alert and brings the display back to rest.
    view->ShakeCredit(-1);
    EXPECT_FALSE(credit->HasClass("fm-led--alert"));
    EXPECT_EQ(credit->InlineStyle().translate->x.value, 0.f);
}

TEST(FruitCabinetEmptyTest, OperationsOnAnUnbuiltViewDoNothing) {
    // Build is not called, so there is no root and no lamp or label. Each call has to notice that
    // instead of reaching for an element.
    FruitCabinetView view(FruitMachineTheme{}, FruitRuleset::ReferenceDemo(), false);
    view.Explode();
    view.SetLit(1, 1);
    view.SetCode(std::string("1"));
    view.ApplyLook(std::string("red"), std::nullopt, std::nullopt);
    view.Animate(1, 7, 1);
    view.Shake(4);
    EXPECT_EQ(view.Root(), nullptr);
    // The level set before building was not stored either.
    EXPECT_EQ(view.LitLevel(1), 0);
}

}  // namespace

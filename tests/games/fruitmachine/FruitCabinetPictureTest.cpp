// Both cabinets on every device profile in English and Chinese with the default theme, a chase
// lit and a Lucky show on: the layout check must find nothing. With KORVESSA_WRITE_FRAMES set the
// frames are kept there.

#include <gtest/gtest.h>

#include <filesystem>

#include "CabinetFixture.h"
#include "games/fruitmachine/cabinet/FruitShow.h"
#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitRound.h"
#include "kit/core/Time.h"
#include "kit/ui/Panel.h"
#include "platform/services/Loc.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::FruitMachine;
using namespace FruitCabinetTest;

// What the screen shows mid-show: the chase's head and tail, the Fire Train's ring and a win.
void LightAShow(FruitCabinetView& view) {
    // This runs after the cabinet is placed, and the steps overlap on purpose: lamps first, then
    // the win and the bonus, then the panels, with Animate last so that it acts on all of that
    // state.
    int32_t variant = 0;
    const auto chase = FruitShowBuilder::Run(3, 21, FruitLightTiming{}, variant);
    // Frame 40 is read by index, so this run has to give at least 41 frames; the lamps it moves
    // are the chase in the picture.
    const FruitFrame& frame = chase[40];
    const float levels[] = {1.f, 0.55f, 0.3f};
    // The first moving lamp gets 1, the second 0.55 and every later one 0.3, because the index
    // into the three levels stops at 2.
    for (size_t i = 0; i < frame.Moving.size(); ++i)
        view.SetLit(frame.Moving[i], levels[std::min<size_t>(i, 2)]);
    // Set after the chase, so a tile that the chase also lights ends at 0.9.
    for (int tile : {9, 15}) view.SetLit(tile, 0.9f);
    view.SetWinning(15, true);
    view.SetBonus(LuckyKind::FireTrain);
    view.SetCode(std::string("9999"));
    view.SetMessage(Korvessa::Core::Loc::T("LUCKY!"), Korvessa::Core::Loc::T("TRAIN BONUS"),
                    std::string("bonus"));
    view.SetCredit(125000);
    view.SetWin(3600);
    view.SetChip(50);
    // Two separate sets of bets, so the picture holds both placed and waiting amounts.
    FruitBets placed, waiting;
    placed.Add(BetSlot::Seven, 100, FruitRuleset::ReferenceDemo());
    waiting.Add(BetSlot::Apple, 50, FruitRuleset::ReferenceDemo());
    waiting.AddSide(SideBet::Big, 20, FruitRuleset::ReferenceDemo());
    view.SetBets(&placed, &waiting);
    view.SetInteractive(true, true);
    std::vector<FruitHistoryEntry> records;
    // Four rounds, newest first: the times step back by 3,000,000,000 ticks of 100 ns, which is
    // five minutes. Stakes run 100, 150, 200, 250 and awards alternate 400 and 0, so the nets are
    // +300, -150, +200 and -250 and both kinds of row are drawn.
    for (int i = 0; i < 4; ++i) {
        FruitHistoryEntry e;
        e.id = "fm-" + std::to_string(i);
        e.timeTicks = Kit::Time::UtcNowTicks() - static_cast<int64_t>(i) * 3'000'000'000LL;
        e.stake = 100 + 50 * i;
        e.award = i % 2 == 0 ? 400 : 0;
        e.stop = 4 + 6 * i;
        e.lucky = i == 3 ? "BigThree" : "NotLucky";
        records.push_back(e);
    }
    view.SetRecords(records);
    // The time is a fixed value, not the clock, so blink, ring pulse and lamp pattern stand at the
    // same phase on every run.
    view.Animate(0.3f, 70, 1);
}

TEST(FruitCabinetPictureTest, BothCabinetsShowAChaseAndALuckyShowOnEveryScreen) {
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames, true);
    RegisterStageScene();
    // Declared outside the callback so the cabinet outlives each call; the view of the previous
    // case goes when the next one is assigned.
    std::unique_ptr<FruitCabinetView> view;
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // PlaceCabinet looks for "stage" in the bound scene and returns null without it, so
            // binding comes first. A failed ASSERT leaves just this callback.
            ASSERT_TRUE(ui.BindScene("FruitCabinetStage"));
            const auto size = Kit::UI::Panels::ScreenSize();
            // No layout is passed, so Fit picks both layout and scale; a 1280 x 720 screen gets
            // Wide at 1280 / 1900, about 0.67.
            view = PlaceCabinet(ui, static_cast<int>(size.x), static_cast<int>(size.y));
            ASSERT_NE(view, nullptr);
            view->ApplyLook(std::nullopt, std::nullopt, std::nullopt);
            LightAShow(*view);
        },
        "fruit_cabinet", 0.1);
}

TEST(FruitCabinetPictureTest, TallAndWideCabinetsDrawAtTheirDesignSize) {
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames, true);
    RegisterStageScene();
    const std::string folder = TestSupport::FramesFolder();
    for (const auto& [layout, w, h] : {std::tuple{FruitCabinetView::Layout::Tall, 1000, 1806},
                                       std::tuple{FruitCabinetView::Layout::Wide, 1900, 1000}}) {
        for (const auto language : {Korvessa::Core::Language::English, Korvessa::Core::Language::Chinese}) {
            // The language is set before the cabinet is built and before LightAShow looks up its
            // message texts.
            Korvessa::Core::Loc::Set(language);
            ui.SetScreenSize(w, h);
            ASSERT_TRUE(ui.BindScene("FruitCabinetStage"));
            auto view = PlaceCabinet(ui, w, h, layout);
            ASSERT_NE(view, nullptr);
            // Unlike the screen sweep, this gives a background colour, a lamp colour and an
            // effect, so the custom look is drawn as well.
            view->ApplyLook(std::string("#3a0a2a"), std::string("#ffd040"), std::string("rays"));
            LightAShow(*view);
            // The show was lit after the steps inside PlaceCabinet, so more frames are run before
            // the screenshot.
            ui.Step(3);
            const Kit::Image shot = ui.Screenshot();
            ASSERT_EQ(shot.width, w);
            ASSERT_EQ(shot.height, h);
            // With no folder set the pictures are still taken and their size checked, just not
            // written.
            if (!folder.empty()) {
                const std::string name = std::string("fruit_cabinet_") +
                                         (layout == FruitCabinetView::Layout::Tall ? "tall" : "wide") +
                                         (language == Korvessa::Core::Language::Chinese ? "_zh" : "_en") +
                                         ".png";
                ui.SaveScreenshot(std::filesystem::path(folder) / name);
            }
        }
    }
}

}  // namespace

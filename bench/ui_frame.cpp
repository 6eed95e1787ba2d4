// A whole UI frame of a lobby-sized tree on the CPU side: the scheduler, the panel update after
// a countdown label changes, and the draw list the renderer would send (glyphs, boxes, borders).
#include <benchmark/benchmark.h>

#include "kit/ui/Button.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiRenderer.h"

namespace {

using namespace Kit::UI;

// Measures the CPU cost of a lobby-like interface in two ways. Constructing a Lobby parses the
// sheet, builds the element tree and runs a first panel update. The frame benchmark keeps one such
// tree, changes a label and then times the scheduler, the update and the draw list together, so
// the panel has to be updated before the list is built from it. The other benchmark makes a whole
// new Lobby on each pass.
constexpr const char* kSheet = R"(
.lobby { flex-grow: 1; background-color: #0b1118; }
.header { height: 72px; flex-direction: row; align-items: center; justify-content: space-between; padding: 0 24px;
          background-color: #131c26; border-bottom-width: 1px; border-color: #2a3a4a; }
.header__title { font-size: 26px; color: #ffffff; font-style: bold; }
.badge { flex-direction: row; align-items: center; padding: 6px 12px; border-radius: 16px; background-color: #1d2a38; }
.badge__value { font-size: 18px; color: #ffd040; }
.hall { flex-grow: 1; }
.grid { flex-direction: row; flex-wrap: wrap; padding: 12px; }
.tile { width: 280px; height: 200px; margin: 10px; border-radius: 12px; background-color: #1a2634; padding: 12px; }
.tile__name { font-size: 20px; color: #ffffff; }
.tile__sub { font-size: 13px; color: #8fa3b8; }
.tile__status { font-size: 12px; color: #101010; background-color: #5fd38a; padding: 2px 8px; border-radius: 8px; align-self: flex-start; }
.tile__play { margin-top: 10px; height: 36px; background-color: #2f6fd6; border-radius: 8px; color: #ffffff; text-align: middle-center; }
.nav { height: 64px; flex-direction: row; justify-content: space-around; align-items: center; background-color: #131c26; }
.nav__item { font-size: 14px; color: #8fa3b8; }
.nav__item--on { color: #ffd040; }
)";

struct Lobby {
    Panel panel;
    // Points at the first tile's "Players online" label, not at its "Next round" text. The label
    // sits in the panel's tree, so the pointer is for use only while this Lobby lives.
    Label* countdown = nullptr;
    Lobby() {
        panel.SetScreenSize(1920, 1080);
        panel.Root().AddStyleSheet(StyleSheet::Parse(kSheet));
        Element* lobby = panel.Root().AddNew<Element>();
        lobby->AddClass("lobby");
        lobby->Style().position = Position::Absolute;
        lobby->Style().SetInset(0.0f, 0.0f, 0.0f, 0.0f);
        Element* header = lobby->AddNew<Element>();
        header->AddClass("header");
        header->AddNew<Label>("Korvessa Lobby")->AddClass("header__title");
        Element* badge = header->AddNew<Element>();
        badge->AddClass("badge");
        // The circle has its centre at (9, 9) and radius 9, so it spans 0 to 18 on both axes.
        badge->AddNew<Element>()->SetPaint([](Painter2D& p) {
            p.fillColor = ColorF(1, 0.8f, 0.2f, 1);
            p.BeginPath();
            p.Arc({9, 9}, 9, 0, 360);
            p.Fill();
        });
        badge->AddNew<Label>("1,234,567")->AddClass("badge__value");
        auto* hall = lobby->AddNew<ScrollView>();
        hall->AddClass("hall");
        Element* grid = hall->AddNew<Element>();
        grid->AddClass("grid");
        // Six names over 24 tiles, picked by i % 6, so each appears four times. The Chinese one
        // brings in glyphs outside the Latin range.
        const char* names[] = {"Horse Racing", "Dog Racing",    "Fruit Machine",
                               "Fishing",      "Texas Hold'em", "赛马"};
        for (int i = 0; i < 24; ++i) {
            Element* tile = grid->AddNew<Element>();
            tile->AddClass("tile");
            tile->AddNew<Label>(names[i % 6])->AddClass("tile__name");
            tile->AddNew<Label>("Next round in 00:" + std::to_string(10 + i))->AddClass("tile__sub");
            tile->AddNew<Label>("ACTIVE")->AddClass("tile__status");
            auto* live = tile->AddNew<Label>("Players online: " + std::to_string(100 + i * 7));
            live->AddClass("tile__sub");
            if (i == 0) countdown = live;
            tile->AddNew<Button>("PLAY")->AddClass("tile__play");
        }
        Element* nav = lobby->AddNew<Element>();
        nav->AddClass("nav");
        for (const char* n : {"Home", "Records", "Wallet", "Profile", "Invite"})
            nav->AddNew<Label>(n)->AddClass("nav__item");
        // Updating here means the frame benchmark starts from a settled tree, and that the
        // first-build benchmark includes styling and layout in its time.
        panel.Update();
    }
};

void BM_LobbyFrameCpu(benchmark::State& state) {
    Lobby lobby;
    UiDrawList list;
    UiRenderStats stats;
    int tick = 0;
    for (auto _ : state) {
        // The number runs from 0 to 999 and wraps, so the text differs from the previous pass
        // every time and no frame is without a change.
        lobby.countdown->SetText("Players online: " + std::to_string(tick++ % 1000));
        Scheduler::Update();
        lobby.panel.Update();
        list.Clear();
        // Zeroed before each build, so the counters reported after the loop describe the last
        // frame and not a sum over the run.
        stats = {};
        PanelRenderer::Build(lobby.panel, list, &stats);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = stats.triangles;
    state.counters["glyphs"] = stats.glyphs;
    state.counters["batches"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_LobbyFrameCpu)->Unit(benchmark::kMicrosecond);

void BM_LobbyFirstBuild(benchmark::State& state) {
    for (auto _ : state) {
        // Made and destroyed inside the timed loop, so teardown counts as well as parsing and
        // building.
        Lobby lobby;
        benchmark::DoNotOptimize(&lobby);
    }
}
BENCHMARK(BM_LobbyFirstBuild)->Unit(benchmark::kMillisecond);

}  // namespace

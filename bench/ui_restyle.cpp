// Restyle and relayout of a 1,000-element tree after one class change (the whole tree restyles:
// the class sits on the root and descendant rules depend on it), and after a change on one leaf.
#include <benchmark/benchmark.h>

#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// Compares what a panel update costs after a change at the top of a tree, after a change on one
// childless element, and after no change. Each benchmark builds its own Tree, whose constructor
// already runs one update, so the timed passes start from a settled state. The first two flip a
// class on every pass, since setting the same class again would leave nothing to restyle.
constexpr const char* kSheet = R"(
.screen { flex-grow: 1; padding: 8px; flex-direction: row; flex-wrap: wrap; }
.card { width: 180px; height: 120px; margin: 4px; padding: 6px; background-color: #223344; border-radius: 6px; }
.card__title { font-size: 16px; color: #ffffff; }
.card__line { font-size: 12px; color: #aabbcc; white-space: nowrap; text-overflow: ellipsis; }
.card__row { flex-direction: row; justify-content: space-between; align-items: center; }
.card__pill { padding: 2px 6px; background-color: #44aa66; border-radius: 8px; }
.card__button { height: 24px; flex-grow: 1; background-color: #3366cc; }
.dark .card { background-color: #111111; width: 200px; }
.dark .card__title { color: #ffd040; font-size: 18px; }
.dark .card__button { height: 28px; }
.card:hover { background-color: #334455; }
#special { border-width: 2px; }
)";

struct Tree {
    Panel panel;
    Element* screen;
    // Reassigned for every card, so it ends up as the last card's empty, classless element.
    Element* leaf = nullptr;
    int count = 0;
    Tree() {
        panel.SetScreenSize(1920, 1080);
        panel.Root().AddStyleSheet(StyleSheet::Parse(kSheet));
        screen = panel.Root().AddNew<Element>();
        screen->AddClass("screen");
        ++count;
        // 100 cards of 10 elements: 1,001 with the screen.
        for (int i = 0; i < 100; ++i) {
            Element* card = screen->AddNew<Element>();
            card->AddClass("card");
            card->AddNew<Label>("Card " + std::to_string(i))->AddClass("card__title");
            card->AddNew<Label>("A line of text that may be cut")->AddClass("card__line");
            Element* row = card->AddNew<Element>();
            row->AddClass("card__row");
            auto* pill = row->AddNew<Label>("LIVE");
            pill->AddClass("card__pill");
            row->AddNew<Label>("12,345")->AddClass("card__line");
            Element* buttons = card->AddNew<Element>();
            buttons->AddClass("card__row");
            buttons->AddNew<Button>("Play")->AddClass("card__button");
            buttons->AddNew<Button>("Info")->AddClass("card__button");
            leaf = card->AddNew<Element>();
            // The ten are the card, its two labels, a row with two labels, a row with two buttons,
            // and the leaf: 1 + 2 + 3 + 3 + 1. Keep this in step with the tree, as it feeds the
            // "elements" counter.
            count += 10;
        }
        panel.Update();
    }
};

void BM_RestyleAndRelayoutAfterRootClassChange(benchmark::State& state) {
    Tree t;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        // Both directions change sizes as well as colours: cards go between 180px and 200px wide,
        // titles between 16px and 18px, buttons between 24px and 28px high. Layout therefore has
        // work on each pass.
        t.screen->EnableClass("dark", on);
        t.panel.Update();
        benchmark::DoNotOptimize(t.screen->Layout());
    }
    state.counters["elements"] = t.count;
    state.counters["styled"] = t.panel.Stats().styled;
    state.counters["measured"] = t.panel.Stats().measured;
}
BENCHMARK(BM_RestyleAndRelayoutAfterRootClassChange)->Unit(benchmark::kMicrosecond);

void BM_RestyleAfterLeafClassChange(benchmark::State& state) {
    Tree t;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        // No rule uses .card__pill as an ancestor and the leaf has no children, so only the leaf's
        // own padding, background and radius can change.
        t.leaf->EnableClass("card__pill", on);
        t.panel.Update();
    }
    state.counters["styled"] = t.panel.Stats().styled;
}
BENCHMARK(BM_RestyleAfterLeafClassChange)->Unit(benchmark::kMicrosecond);

void BM_UpdateWithNothingChanged(benchmark::State& state) {
    Tree t;
    // Nothing touches the tree between passes, so this is the fixed price of calling Update.
    for (auto _ : state) t.panel.Update();
}
BENCHMARK(BM_UpdateWithNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

// The fruit machine's cabinet: painting its default theme once, building each layout with its first
// style and layout pass, and one chase frame on the wide cabinet (Animate and 24 SetLit) with the
// panel update that follows.
// Goals: a build under 10 ms, a chase frame under 0.2 ms of CPU.
#include <benchmark/benchmark.h>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "games/fruitmachine/cabinet/FruitShow.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/ui/Panel.h"
#include "kit/ui/StyleSheet.h"

namespace {

using namespace Games::FruitMachine;

// Painting the default theme happens once a process (the pictures are cached): a single pass.
void PaintTheme(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FruitMachineTheme::Painted().apple);
}
BENCHMARK(PaintTheme)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tree, then its first style and layout pass on a panel, as a screen's bind pays them.
void BuildCabinet(benchmark::State& state) {
    const auto layout = static_cast<FruitCabinetView::Layout>(state.range(0));
    const FruitMachineTheme theme = FruitMachineTheme::Painted();
    Kit::UI::Panels::SetScreenSize(1900, 1000);
    Kit::UI::Panel panel;
    if (auto sheet = Kit::UI::StyleSheet::Load("UI/FruitMachine.style")) panel.Root().AddStyleSheet(sheet);
    for (auto _ : state) {
        FruitCabinetView view(theme, FruitRuleset::ReferenceDemo(), false);
        Kit::UI::Element* root = panel.Root().Add(view.Build(layout));
        Kit::UI::Panels::UpdateAll();
        benchmark::DoNotOptimize(root->Layout().width);
        root->RemoveFromHierarchy();
    }
}
BENCHMARK(BuildCabinet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ChaseFrame(benchmark::State& state) {
    Kit::UI::Panels::SetScreenSize(1900, 1000);
    Kit::UI::Panel panel;
    if (auto sheet = Kit::UI::StyleSheet::Load("UI/FruitMachine.style")) panel.Root().AddStyleSheet(sheet);
    FruitCabinetView view(FruitMachineTheme::Painted(), FruitRuleset::ReferenceDemo(), false);
    panel.Root().Add(view.Build(FruitCabinetView::Layout::Wide));
    Kit::UI::Panels::UpdateAll();
    int32_t variant = 0;
    const auto frames = FruitShowBuilder::Run(0, 12, FruitLightTiming{}, variant);
    size_t index = 0;
    float time = 0;
    for (auto _ : state) {
        const FruitFrame& frame = frames[index];
        index = (index + 1) % frames.size();
        time += 1.f / 60;
        for (int32_t tile = 0; tile < 24; ++tile) {
            float level = 0;
            for (size_t i = 0; i < frame.Moving.size(); ++i)
                if (frame.Moving[i] == tile) level = i == 0 ? 1.f : i == 1 ? 0.55f : 0.3f;
            view.SetLit(tile, level);
        }
        view.Animate(time, 70, 1);
        Kit::UI::Panels::UpdateAll();
    }
}
BENCHMARK(ChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// A cabinet on a stage, as the screen places it: a scene with one document holding "stage" and the
// "fm-" sheet, the cabinet built for the stage's shape, centred and scaled uniformly.

#include <memory>
#include <optional>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/UiDocument.h"

namespace FruitCabinetTest {

using Games::FruitMachine::FruitCabinetView;
using Games::FruitMachine::FruitMachineTheme;
using Games::FruitMachine::FruitRuleset;

inline constexpr const char* StageDoc = R"(
<Layout>
  <Style src="FruitMachine.style"/>
  <Element name="stage" style="flex-grow: 1; background-color: #0b0610; overflow: hidden"/>
</Layout>)";

inline void RegisterStageScene() {
    if (Kit::Scenes::Exists("FruitCabinetStage")) return;
    Kit::Scenes::Register("FruitCabinetStage", [] {
        static const auto doc = Kit::UI::LayoutDocument::Parse(StageDoc, "UI/FruitCabinetStage.layout");
        Kit::SceneObject::Create("Stage").AddComponent<Kit::UI::UiDocument>(doc);
    });
}

// Builds a cabinet on the bound stage; the view is kept for the test to drive.
inline std::unique_ptr<FruitCabinetView> PlaceCabinet(
    Kit::Testing::UiDriver& ui, int width, int height,
    std::optional<FruitCabinetView::Layout> layout = std::nullopt, bool performance = false,
    std::optional<FruitMachineTheme> theme = std::nullopt) {
    Kit::UI::Element* stage = ui.Find("stage");
    if (!stage) return nullptr;
    const auto [fit, scale] = FruitCabinetView::Fit(static_cast<float>(width), static_cast<float>(height));
    const auto chosen = layout.value_or(fit);
    const auto size = FruitCabinetView::SizeOf(chosen);
    const float s = layout ? std::min(width / size.x, height / size.y) : scale;
    auto view = std::make_unique<FruitCabinetView>(theme ? *theme : FruitMachineTheme::Painted(),
                                                   FruitRuleset::ReferenceDemo(), performance);
    auto root = view->Build(chosen);
    auto& st = root->Style();
    st.position = Kit::UI::Position::Absolute;
    st.left = Kit::UI::Length::Px((static_cast<float>(width) - size.x) / 2);
    st.top = Kit::UI::Length::Px((static_cast<float>(height) - size.y) / 2);
    st.scale = Kit::UI::ScaleXY{s, s};
    stage->Add(std::move(root));
    ui.Step(2);
    return view;
}

}  // namespace FruitCabinetTest

// Style sheets: parsed, then applied to a small tree and laid out, so that selectors, var() and
// every property's values run too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/core/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kit::UI;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    std::shared_ptr<StyleSheet> sheet = StyleSheet::Parse(text, "fuzz.style", &errors);
    if (!sheet) return 0;
    Panel panel;
    panel.SetScreenSize(320, 240);
    panel.Root().AddStyleSheet(sheet);
    Element* screen = panel.Root().AddNew<Element>();
    screen->SetName("main");
    screen->AddClass("screen");
    Element* row = screen->AddNew<Element>();
    row->AddClass("row");
    row->AddClass("dark");
    Button* go = row->AddNew<Button>("Go 中");
    go->SetName("go");
    go->AddClass("big");
    row->AddNew<Label>("a label");
    panel.Update();
    // The same declarations inline, as a document's style attribute gives them.
    StyleDeclarations inlineStyle;
    StyleSheet::ParseInline(text, inlineStyle, &errors);
    return 0;
}

// Layout documents: parsed, instantiated and laid out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"

// Reads the input bytes as XML text; a null parse result ends the run normally, while a parsed
// document goes under a new panel's root for one update.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kit::UI;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<LayoutDocument> doc = LayoutDocument::Parse(xml, "UI/Fuzz.layout");
    if (!doc) return 0;
    Panel panel;
    panel.SetScreenSize(320, 240);
    panel.Root().Add(doc->Instantiate());
    panel.Update();
    return 0;
}

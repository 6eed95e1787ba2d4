#include "kit/ui/Element.h"

#include <gtest/gtest.h>

#include "kit/ui/Panel.h"

namespace {
using namespace Kit::UI;
TEST(ElementTest, Smoke) {
    Panel panel;
    auto* a = panel.Root().AddNew<Element>();
    a->AddClass("x");
    EXPECT_TRUE(a->HasClass("x"));
    panel.Update();
}
}  // namespace

// The flex layout alone on a varied tree of 1,001 boxes (rows, wrapping rows, grow from a zero
// basis, percentages, min and max sizes, auto margins, an absolute child, content-sized
// containers), every box dirty, as after a resize or a sheet change.
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/ui/FlexLayout.h"
#include "kit/ui/Panel.h"

namespace {

using namespace Kit::UI;

// Holds the panel together with plain pointers to the boxes added to it. The pointers own nothing,
// so they are good only while the panel and its boxes live.
struct Tree {
    Panel panel;
    std::vector<Element*> all;

    // Boxes have to be made through here to be listed in all, which the benchmark walks to mark
    // them dirty. Parents come before their children in the list; the panel's own root is not in
    // it.
    Element* Add(Element* parent) {
        Element* e = parent->AddNew<Element>();
        all.push_back(e);
        return e;
    }

    Tree() {
        panel.SetScreenSize(1920, 1080);
        Element* root = Add(&panel.Root());
        root->Style().flexDirection = FlexDirection::Row;
        root->Style().flexWrap = Wrap::Wrap;
        root->Style().SetPadding(8.0f);
        root->Style().flexGrow = 1.0f;
        // 20 panels of 50 boxes: 1,001 with the root.
        for (int p = 0; p < 20; ++p) {
            // The 50 boxes are the card, the header and its three children, the body, and 11 chips
            // of four boxes each: 1 + 4 + 1 + 44.
            Element* card = Add(root);
            // Every third card is relative to its parent and the others are fixed: p = 0 gives 30
            // percent, p = 1 gives 290 px and p = 7 gives 310 px.
            card->Style().width = p % 3 == 0 ? Length::Percent(30) : Length::Px(280.0f + 10.0f * (p % 4));
            card->Style().SetMargin(6.0f);
            card->Style().SetPadding(4.0f);
            card->Style().SetBorderWidth(1.0f);
            card->Style().maxHeight = 420.0f;

            Element* header = Add(card);
            header->Style().flexDirection = FlexDirection::Row;
            header->Style().alignItems = Align::Center;
            header->Style().justifyContent = Justify::SpaceBetween;
            header->Style().paddingLeft = 6.0f;
            Element* title = Add(header);
            title->Style().SetSize(80.0f + p, 24.0f);
            Element* badge = Add(header);
            badge->Style().SetSize(30.0f, 16.0f);
            // An auto margin takes the row's free space before justifyContent can share it out, so
            // this header exercises both rules.
            badge->Style().marginLeft = Length::Auto();
            Element* corner = Add(header);
            // An absolute child is placed by its insets and takes no room in the row.
            corner->Style().position = Position::Absolute;
            corner->Style().SetInset(Length::Auto(), 2.0f, 2.0f, Length::Auto());
            corner->Style().SetSize(8.0f, 8.0f);

            Element* body = Add(card);
            body->Style().flexDirection = FlexDirection::Row;
            body->Style().flexWrap = Wrap::Wrap;
            body->Style().alignContent = p % 2 ? Align::Stretch : Align::FlexStart;
            // Without shrinking, the body keeps its size even where the card's maximum height
            // leaves less room.
            body->Style().flexShrink = 0.0f;
            for (int c = 0; c < 11; ++c) {
                Element* chip = Add(body);
                chip->Style().flexDirection = FlexDirection::Row;
                chip->Style().alignItems = c % 4 == 0 ? Align::Center : Align::Stretch;
                chip->Style().SetPadding(3.0f);
                chip->Style().SetMargin(2.0f);
                // Three kinds of chip mix in the same wrapping rows: c = 0, 3, 6 and 9 grow from a
                // zero basis but never below 40 px, c = 1, 4, 7 and 10 are 61 to 70 px wide, and c
                // = 2, 5 and 8 take their width from their content.
                if (c % 3 == 0) {
                    chip->Style().flexGrow = 1.0f;
                    chip->Style().flexBasis = 0.0f;
                    chip->Style().minWidth = 40.0f;
                } else if (c % 3 == 1) {
                    chip->Style().width = 60.0f + c;
                }
                Element* icon = Add(chip);
                icon->Style().SetSize(16.0f, 16.0f);
                icon->Style().flexShrink = 0.0f;
                Element* fill = Add(chip);
                fill->Style().flexGrow = 1.0f;
                fill->Style().minWidth = 10.0f;
                // Growth stops at 90 px, so in a wide chip the layout has to settle space this box
                // cannot take.
                fill->Style().maxWidth = 90.0f;
                fill->Style().height = 10.0f + c % 5;
                Element* part = Add(chip);
                part->Style().width = Length::Percent(30);
                part->Style().minHeight = 12.0f;
                // On odd chips the auto margin absorbs the free height above the box and pushes it
                // to the bottom of the row.
                part->Style().marginTop = c % 2 ? Length::Auto() : Length::Px(0);
            }
        }
        // One update before any timing, so work done only on a first pass stays out of the
        // results.
        panel.Update();
    }
};

// The marks are part of the work timed: a resize or a sheet change pays for them too.
void BM_FlexRunAllDirty(benchmark::State& state) {
    Tree t;
    Element& root = t.panel.Root();
    PanelStats stats;
    for (auto _ : state) {
        for (Element* e : t.all) e->MarkLayoutDirty();
        // Cleared on each pass, so the laidOut counter reports the last run alone and not a sum
        // over the iterations.
        stats = {};
        // Calling the layout directly leaves the rest of the panel's update out of the time; the
        // size matches the one the panel was given.
        FlexLayout::Run(root, 1920, 1080, stats);
        benchmark::DoNotOptimize(t.all.back()->Layout());
    }
    state.counters["nodes"] = static_cast<double>(t.all.size());
    state.counters["laidOut"] = stats.laidOut;
}
BENCHMARK(BM_FlexRunAllDirty)->Unit(benchmark::kMicrosecond);

}  // namespace

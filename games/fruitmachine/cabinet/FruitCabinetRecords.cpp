// The wide cabinet's bet-record strip: the five newest rounds, rows cut by the strip's bottom hidden.

#include <cmath>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/rules/FruitRound.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/core/Time.h"
#include "kit/text/DateFormat.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;

std::unique_ptr<Kit::UI::Element> FruitCabinetView::RecordRow(const FruitRuleset& rules,
                                                              const FruitHistoryEntry& e) {
    auto row = std::make_unique<Element>();
    row->AddClass("fm-record");
    row->SetPickingMode(Kit::UI::PickingMode::Ignore);
    if (e.award > e.stake) row->AddClass("fm-record--win");
    // Ticks are 100-nanosecond units, so 10,000 of them make a millisecond: an entry
    // 36,000,000,000 ticks after the Unix epoch gives 3,600,000 ms, one hour.
    const int64_t unixMs = (e.timeTicks - Kit::Time::UnixEpochTicks) / 10'000;
    AddLabel(row.get(), "fm-record__time", Kit::Text::FormatLocal(unixMs, "HH:mm"));
    AddLabel(row.get(), "fm-record__result", Loc::T(FruitHistory::ResultName(rules, e)));
    AddLabel(row.get(), "fm-record__stake", Loc::T("BET {0}", TenDigits(e.stake, true)));
    const int64_t net = e.Net();
    AddLabel(row.get(), "fm-record__net", (net >= 0 ? "+" : "") + TenDigits(net, true));
    return row;
}

void FruitCabinetView::SetRecords(const std::vector<FruitHistoryEntry>& entries) {
    // Root() is a weak reference that empties with the tree, while records_ is a plain pointer
    // that would dangle, so both are tested before use.
    if (!Root() || !records_) return;
    records_->Clear();
    AddLabel(records_, "fm-records__title", Loc::T("BET RECORD"));
    if (entries.empty()) {
        AddLabel(records_, "fm-records__none", Loc::T("Your rounds will appear here."));
        return;
    }
    // Entries are taken from the front, so the caller must pass the newest first.
    for (size_t i = 0; i < entries.size() && i < 5; ++i) records_->Add(RecordRow(*rules_, entries[i]));
    FitRecords();
}

void FruitCabinetView::FitRecords() {
    if (!Root() || !records_) return;
    // The content box's bottom in the children's space (it already starts below the top padding).
    const Kit::UI::RectF content = records_->ContentRect();
    // The half unit absorbs layout rounding: with content.y 10 and height 200, a row ending at
    // 210.4 stays and one ending at 210.6 is hidden.
    const float limit = content.y + content.height + 0.5f;
    for (const auto& child : records_->HierarchyChildren()) {
        // The title and other children without the row class keep their visibility.
        if (!child->HasClass("fm-record")) continue;
        const float bottom = child->Layout().y + child->Layout().height;
        // A row whose bottom is not yet a finite number is hidden until a later call can measure
        // it.
        const bool fits = std::isfinite(bottom) && bottom <= limit;
        // Both values are written, so a hidden row returns when the strip grows.
        child->Style().visibility = fits ? Kit::UI::Visibility::Visible : Kit::UI::Visibility::Hidden;
    }
}

}  // namespace Games::FruitMachine

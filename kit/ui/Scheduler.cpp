#include "kit/ui/Scheduler.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/core/Weak.h"
#include "kit/ui/Element.h"

namespace Kit::UI {

struct ScheduledItem::State {
    Kit::Weak<Element> owner;
    std::function<void()> action;
    std::function<bool()> until;
    int64_t delayMs = 0;
    int64_t intervalMs = 0;
    double startMs = 0;  // when the delay started counting
    double lastRunMs = -1;
    bool active = true;
    bool finished = false;
};

namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<ScheduledItem::State>> items;
    std::function<double()> clock;
};

SchedulerState& S() {
    static SchedulerState state;
    return state;
}

// The kit's unscaled frame clock: tests step it, so timings are exact and repeatable.
double DefaultClock() { return Kit::Time::UnscaledTime() * 1000.0; }

}  // namespace

ScheduledItem& ScheduledItem::StartingIn(int64_t delayMs) {
    if (state_) {
        state_->delayMs = delayMs;
        state_->startMs = Scheduler::NowMs();
    }
    return *this;
}

ScheduledItem& ScheduledItem::Every(int64_t intervalMs) {
    if (state_) state_->intervalMs = intervalMs;
    return *this;
}

ScheduledItem& ScheduledItem::Until(std::function<bool()> done) {
    if (state_) state_->until = std::move(done);
    return *this;
}

void ScheduledItem::Pause() {
    if (state_) state_->active = false;
}

void ScheduledItem::Resume() {
    if (!state_ || state_->finished) return;
    state_->active = true;
    state_->startMs = Scheduler::NowMs();
    state_->lastRunMs = -1;
}

void ScheduledItem::ExecuteLater(int64_t delayMs) {
    if (!state_) return;
    state_->finished = false;
    state_->delayMs = delayMs;
    bool listed = false;
    for (const auto& item : S().items) listed |= item == state_;
    if (!listed) S().items.push_back(state_);
    Resume();
}

bool ScheduledItem::IsActive() const { return state_ && state_->active && !state_->finished; }

ScheduledItem Scheduler::Add(Element* owner, std::function<void()> action) {
    auto state = std::make_shared<ScheduledItem::State>();
    state->owner = owner;
    state->action = std::move(action);
    state->startMs = NowMs();
    S().items.push_back(state);
    return ScheduledItem(state);
}

void Scheduler::Update() {
    const double now = NowMs();
    auto& items = S().items;
    // Items added by a running action wait for the next update. Walked by index with no copy of the
    // list, so that a frame's update allocates nothing; each item is held while it runs, since its
    // action may drop the last handle to it.
    const size_t count = items.size();
    for (size_t i = 0; i < count && i < items.size(); ++i) {
        const auto item = items[i];
        if (item->finished) continue;
        // An item whose element is gone goes too, paused or not.
        Element* owner = item->owner.Get();
        if (!owner) {
            item->finished = true;
            continue;
        }
        if (!item->active) continue;
        if (!owner->GetPanel()) continue;
        const bool due = item->lastRunMs < 0 ? now - item->startMs >= static_cast<double>(item->delayMs)
                                             : now - item->lastRunMs >= static_cast<double>(item->intervalMs);
        if (!due) continue;
        if (item->until && item->until()) {
            item->finished = true;
            continue;
        }
        item->lastRunMs = now;
        if (item->intervalMs <= 0) item->finished = true;
        if (item->action) item->action();
    }
    std::erase_if(items, [](const auto& item) { return item->finished; });
}

double Scheduler::MsUntilDue() {
    const double now = NowMs();
    double ms = std::numeric_limits<double>::infinity();
    for (const auto& item : S().items) {
        if (item->finished || !item->active) continue;
        const Element* owner = item->owner.Get();
        if (!owner || !owner->GetPanel()) continue;  // waits for its element to be shown
        const double at = item->lastRunMs < 0 ? item->startMs + static_cast<double>(item->delayMs)
                                              : item->lastRunMs + static_cast<double>(item->intervalMs);
        ms = std::min(ms, at - now);
    }
    return std::max(0.0, ms);
}

double Scheduler::NowMs() { return S().clock ? S().clock() : DefaultClock(); }

void Scheduler::SetClock(std::function<double()> nowMs) { S().clock = std::move(nowMs); }

size_t Scheduler::ItemCount() { return S().items.size(); }

void Scheduler::Reset() {
    S().items.clear();
    S().clock = nullptr;
}

KIT_STATIC_RESET(Kit::UI::Scheduler::Reset);

}  // namespace Kit::UI

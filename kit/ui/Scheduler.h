#pragma once
// The per-element scheduler: work that runs once after a delay, repeatedly every period, or until
// a condition holds, on behalf of an element and only while that element is on a panel.
//
//   element.Schedule([&] { Blink(); }).StartingIn(500).Every(250);
//
// Items run at the frame's scheduler stage against the scheduler's clock (milliseconds).

#include <cstdint>
#include <functional>
#include <memory>

namespace Kit::UI {

class Element;

// A handle to one scheduled item; copies refer to the same item.
class ScheduledItem {
public:
    ScheduledItem() = default;

    // The first run waits this long after the item was scheduled (or resumed).
    ScheduledItem& StartingIn(int64_t delayMs);
    // Runs again every period after each run (0: once).
    ScheduledItem& Every(int64_t intervalMs);
    // Stops for good before a run at which `done` returns true.
    ScheduledItem& Until(std::function<bool()> done);
    void Pause();
    // Starts counting the delay again from now.
    void Resume();
    // Pause, then resume with a new delay.
    void ExecuteLater(int64_t delayMs);
    bool IsActive() const;
    explicit operator bool() const { return static_cast<bool>(state_); }

    struct State;

private:
    friend class Element;
    friend class Scheduler;
    explicit ScheduledItem(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class Scheduler {
public:
    // Runs every item that is due and whose element is on a panel.
    static void Update();
    // Milliseconds until the first item on a panel is due (0: now; infinity: none).
    static double MsUntilDue();
    // The scheduler's clock in milliseconds (by default the kit's unscaled frame time).
    static double NowMs();
    static void SetClock(std::function<double()> nowMs);
    static size_t ItemCount();
    static void Reset();

private:
    friend class Element;
    static ScheduledItem Add(Element* owner, std::function<void()> action);
};

}  // namespace Kit::UI

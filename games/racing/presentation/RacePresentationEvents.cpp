/*
 * Turns a simulated result into a time-ordered list of show moments and plays it back with a
 * cursor. Build fills the list once, and Update moves the cursor as the race time passes its
 * entries; countdown numbers are not in the list and come from UpdateCountdown. Both hand their
 * events to Raise, which feeds the frame's list and the subscribers.
 */
#include "games/racing/presentation/RacePresentationEvents.h"

#include <algorithm>

#include "games/racing/presentation/CrowdReactionPlan.h"

namespace Games::HorseRacing {

std::unique_ptr<RacePresentationEvents> RacePresentationEvents::Build(const HorseRaceResult& result) {
    auto events = std::make_unique<RacePresentationEvents>();
    auto& t = events->timeline_;
    t.emplace_back(PresentationEventType::RaceStarted, 0.0, 0.7f, 0);
    const CrowdReactionPlan plan = CrowdReactionPlan::Build(result);
    for (const CrowdReaction& r : plan.Reactions()) {
        switch (r.Kind) {
            case CrowdReactionKind::MajorOvertake:
                t.emplace_back(PresentationEventType::MajorOvertake, r.Time, r.Intensity, 0);
                break;
            case CrowdReactionKind::FinalSprint:
                t.emplace_back(PresentationEventType::FinalSprint, r.Time, r.Intensity, 0);
                break;
            case CrowdReactionKind::CloseFinish:
                t.emplace_back(PresentationEventType::CloseFinish, r.Time, r.Intensity, 0);
                break;
            default:
                break;
        }
    }
    t.emplace_back(PresentationEventType::Finish, result.WinningTime(), 1.0f, 0);
    t.emplace_back(PresentationEventType::Winner, result.WinningTime() + 1.0, 0.85f, 0);
    // Entries go in by kind, not by time. The stable sort keeps that order for equal times, so a
    // crowd moment at the winning time stays ahead of Finish.
    std::stable_sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.Time < b.Time; });
    events->justRaised_.reserve(t.size() + 4);
    return events;
}

bool RacePresentationEvents::IsCloseFinish(const HorseRaceResult& result) {
    return CrowdReactionPlan::IsCloseFinish(result);
}

void RacePresentationEvents::UpdateCountdown(const std::string& text) {
    if (text == lastCountdown_) return;
    lastCountdown_ = text;
    // The text is remembered before this test, so words pass without an event. Nine digits at
    // most, 999999999, fit an int32_t, so stoi cannot overflow.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const int32_t n = std::stoi(text);
    Raise({PresentationEventType::Countdown, -static_cast<double>(n), 0.3f, n});
}

void RacePresentationEvents::Update(double raceTime) {
    while (next_ < timeline_.size() && raceTime >= timeline_[next_].Time) {
        const PresentationEvent event = timeline_[next_++];
        // The cursor has already moved on, so a skipped entry stays skipped until Reset. At race
        // time 10 an entry at 7.5 is dropped and one at 8 is raised.
        if (raceTime - event.Time > StaleSeconds) continue;
        Raise(event);
    }
}

// Rewinds for another playing; the timeline and the subscribers stay.
void RacePresentationEvents::Reset() {
    next_ = 0;
    lastCountdown_.clear();
    justRaised_.clear();
}

void RacePresentationEvents::Raise(const PresentationEvent& event) {
    justRaised_.push_back(event);
    raised_.Raise(event);
}

}  // namespace Games::HorseRacing

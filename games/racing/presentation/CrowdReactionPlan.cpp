/*
 * Turns a finished race result into a timeline of crowd reactions and answers what the crowd feels
 * at a given moment. Build places the reactions around the race events and the winning time w, and
 * both queries then scan the list. Reactions may overlap; the queries settle that, not Build.
 */
#include "games/racing/presentation/CrowdReactionPlan.h"

#include <algorithm>

namespace Games::HorseRacing {
namespace {

bool Running(const CrowdReaction& r, double time) { return r.Time <= time && time <= r.Time + r.Duration; }

}  // namespace

bool CrowdReactionPlan::IsCloseFinish(const HorseRaceResult& result) {
    const auto& order = result.FinishOrder();
    // A race with fewer than two finishers can't be close, and the size test also guards the
    // access to the second.
    return order.size() >= 2 && order[1].FinishTime - order[0].FinishTime < CloseFinishGap;
}

CrowdReactionPlan CrowdReactionPlan::Build(const HorseRaceResult& result) {
    CrowdReactionPlan plan;
    auto& out = plan.reactions_;
    const double w = result.WinningTime();
    out.emplace_back(CrowdReactionKind::RaceStart, 0.0, 3.0, 0.7f);
    std::optional<double> lastOvertake;
    bool sprint = false;
    for (const RaceEvent& e : result.Events()) {
        if (e.Type == RaceEventType::LeadChange) {
            // The gap is measured from the last accepted change: with changes at 40, 42 and 43
            // inside the window, 42 is dropped and 43 kept.
            if (e.Time >= MajorOvertakeAfter * w && e.Time < w - 1 &&
                (!lastOvertake || e.Time - *lastOvertake > 2.5)) {
                out.emplace_back(CrowdReactionKind::MajorOvertake, e.Time, 2.0, 0.55f);
                lastOvertake = e.Time;
            }
        } else if (e.Type == RaceEventType::SprintStart && !sprint) {
            sprint = true;
            out.emplace_back(CrowdReactionKind::FinalSprint, e.Time, 3.5, 0.75f);
        }
    }
    if (IsCloseFinish(result)) out.emplace_back(CrowdReactionKind::CloseFinish, w - 1.5, 3.0, 0.95f);
    out.emplace_back(CrowdReactionKind::Finish, w - 0.2, 4.0, 1.0f);
    out.emplace_back(CrowdReactionKind::Winner, w + 3, 5.0, 0.85f);
    // Reactions with equal times keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Time < b.Time; });
    return plan;
}

float CrowdReactionPlan::IntensityAt(double time) const {
    float best = 0;
    for (const CrowdReaction& r : reactions_) {
        if (!Running(r, time)) continue;
        const double u = (time - r.Time) / r.Duration;
        // Rises over the first sixth and fades over the last third. The start reaction, 3 s long
        // at 0.7, gives 0.35 at 0.25 s and holds its peak from 0.5 to 2 s. Taking the highest
        // level instead of a sum keeps overlaps from exceeding the strongest peak.
        const double level = std::min(1.0, 6 * u) * std::min(1.0, 3 * (1 - u)) * r.Intensity;
        best = std::max(best, static_cast<float>(level));
    }
    return best;
}

std::optional<CrowdReaction> CrowdReactionPlan::ActiveAt(double time) const {
    const CrowdReaction* best = nullptr;
    for (const CrowdReaction& r : reactions_)
        if (Running(r, time) && (!best || r.Intensity > best->Intensity)) best = &r;
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace Games::HorseRacing

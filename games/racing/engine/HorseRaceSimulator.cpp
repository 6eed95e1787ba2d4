#include "games/racing/engine/HorseRaceSimulator.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Games::HorseRacing {

namespace {

using M = HorseRaceSimulator::Model;

double Clamp01(double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); }

// Shortest round-trip text of a double, culture-independent ("240", "0.5").
std::string NumberText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

template <class R>
bool FinishesBefore(const R& a, const R& b) {
    if (a.FinishTime != b.FinishTime) return a.FinishTime < b.FinishTime;
    return a.Number < b.Number;
}

template <class R>
bool RunsAhead(const R& a, const R& b) {
    if (a.Distance != b.Distance) return a.Distance > b.Distance;
    return a.Number < b.Number;
}

// The least distance at or beyond which `reaches` holds. `reaches` must be monotone in the
// distance, as a chain of rounded divisions and subtractions by positive constants is, so that
// comparing a distance with the result gives the same answer as evaluating `reaches` on it.
template <class Reaches>
double LeastDistance(double guess, Reaches reaches) {
    const double infinity = std::numeric_limits<double>::infinity();
    double d = guess;
    for (int walk = 0; walk < 64; ++walk) {
        if (reaches(d)) {
            const double below = std::nextafter(d, 0.0);
            if (below == d || !reaches(below)) return d;
            d = below;
        } else {
            d = std::nextafter(d, infinity);
        }
    }
    // The guess was far off: bisect the ordered bit patterns of the non-negative doubles.
    uint64_t low = 0, high = std::bit_cast<uint64_t>(infinity);
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (reaches(std::bit_cast<double>(mid))) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return std::bit_cast<double>(low);
}

}  // namespace

HorseRaceSimulator::HorseRaceSimulator(const RaceConfiguration& configuration, RaceSeed seed,
                                       const std::optional<SimulationSettings>& settings)
    : configuration_(configuration),
      settings_(settings ? *settings : SimulationSettings::For(configuration.GameId())),
      seed_(seed) {
    const auto& horses = configuration_.Horses();
    if (horses.empty()) throw std::invalid_argument("A race needs at least one horse.");

    Course& c = course_;
    c.dt = settings_.TimeStep();
    c.length = settings_.TrackLength();
    const double drainScale = M::DrainReferenceLength / c.length;
    stepsPerSnapshot_ = settings_.StepsPerSnapshot();
    const double limit = std::ceil(settings_.MaxSeconds() / c.dt);
    stepLimit_ = limit >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(limit);
    for (size_t i = 0; i < jumps_.size(); ++i) jumps_[i] = M::JumpFractions[i] * c.length;
    c.formBlend = std::min(1.0, c.dt * M::FormResponse);
    c.drainRate = drainScale * M::DrainPerSecond;
    c.decelerationStep = c.dt * M::Deceleration;
    c.pullUpStep = c.dt * M::PullUpDeceleration;
    // The fraction of the track run decides only these comparisons until the sprint ramp: they
    // are made on the distance itself, against the distances where the rounded fraction crosses.
    const double length = c.length;
    const auto fractionReaches = [length](double fraction) {
        return [length, fraction](double d) { return d / length >= fraction; };
    };
    c.breakDistance =
        LeastDistance(M::BreakDistanceFraction * length, fractionReaches(M::BreakDistanceFraction));
    c.switchDistance =
        LeastDistance(M::StyleSwitchFraction * length, fractionReaches(M::StyleSwitchFraction));
    c.sprintDistance =
        LeastDistance(M::SprintStartFraction * length, fractionReaches(M::SprintStartFraction));
    c.rampFullDistance = LeastDistance(
        (M::SprintStartFraction + M::SprintRampFraction) * length,
        [length](double d) { return (d / length - M::SprintStartFraction) / M::SprintRampFraction >= 1; });

    state_.Horses.reserve(horses.size());
    runners_.reserve(horses.size());
    for (const auto& horse : horses) {
        const int32_t number = horse.Number();
        for (const auto& seen : state_.Horses) {
            if (seen.Number == number) {
                throw std::invalid_argument("Horse number " + std::to_string(number) + " appears twice.");
            }
        }
        const auto attributes = HorseAttributeGenerator::Generate(seed_, number);
        const uint64_t stream = M::RaceStream + static_cast<uint64_t>(static_cast<int64_t>(number));
        state_.Horses.emplace_back(horse, attributes);
        auto& runner = runners_.emplace_back(seed_.Derive(stream));
        runner.Number = number;
        runner.NextJumpDistance = jumps_[0];
        SetConstants(runner, attributes);
    }

    const size_t count = runners_.size();
    waiting_ = static_cast<int32_t>(count);
    running_.reserve(count);
    finishers_.reserve(count);
    order_.resize(count);
    for (size_t i = 0; i < count; ++i) order_[i] = static_cast<int>(i);
    UpdateOrder();
    Publish();
    snapshots_.reserve(static_cast<size_t>(std::min<int64_t>(stepLimit_ / stepsPerSnapshot_ + 2, 4096)));
    TakeSnapshot();
}

HorseRaceResult HorseRaceSimulator::Simulate(const RaceConfiguration& configuration, RaceSeed seed,
                                             const std::optional<SimulationSettings>& settings) {
    HorseRaceSimulator simulator(configuration, seed, settings);
    while (!simulator.state_.IsComplete) simulator.Advance();
    return simulator.BuildResult(true);  // the simulator is dropped: its lists move into the result
}

HorseRaceResult HorseRaceSimulator::Run() {
    while (!state_.IsComplete) Advance();
    Publish();
    return BuildResult(false);
}

void HorseRaceSimulator::Step() {
    if (state_.IsComplete) return;
    Advance();
    Publish();
}

// The parts of the model's formulas that depend on a runner's attributes alone, formed once with
// exactly the operations of the formulas, so that every step gets the same bits it would compute.
void HorseRaceSimulator::SetConstants(Runner& k, const HorseAttributes& a) const {
    const double dt = course_.dt;
    k.StartReaction = a.StartReactionSeconds;
    k.Acceleration = a.Acceleration;
    k.TopSpeed = a.TopSpeed;
    k.Recovery = a.Recovery;
    k.DipChance = dt * ((1.4 - a.Consistency) * M::DipRatePerSecond);
    k.FormAmplitude =
        ((a.SpeedVariation * M::FormVariationAmplitude) * (1.25 - a.Consistency)) + M::FormBaseAmplitude;
    k.CleanJump = (a.JumpPerformance * M::CleanJumpRange) + M::CleanJumpBase;
    k.SprintScale = a.SprintStrength * M::MaxSprintBonus;
    k.StyleEarly = (M::StyleEarly * ((0.5 - a.RunningStyle) * 2)) + 1;
    k.StyleLate = (-M::StyleLate * ((0.5 - a.RunningStyle) * 2)) + 1;
    k.FatigueResistance = 1 - a.FatigueResistance * M::FatigueResistanceEffect;
    const double classFactor = (a.DayClass * M::ClassSpread) + 1;
    const double cruise = ((a.TopSpeed - M::ReferenceSpeed) * M::TopSpeedCruiseWeight) + M::ReferenceSpeed;
    k.ClassCruise = classFactor * cruise;
    k.ClassTop = classFactor * a.TopSpeed;
    k.DrainBase = M::StaminaDrainBase - a.Stamina * M::StaminaDrainRange;
    k.BaseRecovery = a.Recovery * M::RecoveryBase;
}

namespace {

// The second half of a runner's step: pace, speed, energy and distance, from its start-of-step
// state and this step's draws. Factors that do not apply are 1, which leaves a product's bits as
// they are, so the arithmetic runs straight through. True when the runner crossed the line.
template <class R, class C>
inline bool Move(R& h, const C& c, double now) {
    const double dt = c.dt;
    const double d0 = h.Distance;

    double pace = d0 < c.breakDistance ? M::BreakPace : M::CruisePace;
    pace = pace + h.Bonus;
    pace = pace * (d0 < c.switchDistance ? h.StyleEarly : h.StyleLate);

    const double e = h.Energy;
    const bool tired = e < M::FatigueStart;
    const double level = (M::FatigueStart - e) / M::FatigueStart;
    pace = pace * (tired ? 1 - ((level * M::MaxFatigueSlowdown) * h.FatigueResistance) : 1.0);
    const double accelerationLoss = tired ? level * 0.25 : 0.0;

    pace = pace * (h.Form + 1);
    pace = pace * (h.DipLeft > 0 ? h.DipMultiplier : 1.0);
    pace = pace * (h.StumbleLeft > 0 ? h.StumbleMultiplier : 1.0);

    const double target = std::min(h.TopSpeed, Clamp01(pace) * h.ClassCruise);

    const double oldSpeed = h.Speed;
    const double rising = std::min(target, oldSpeed + ((1 - accelerationLoss) * h.Acceleration) * dt);
    const double falling = std::max(target, oldSpeed - c.decelerationStep);
    const double newSpeed = target > oldSpeed ? rising : falling;
    h.Speed = newSpeed;

    const double g = M::CruisePace - newSpeed / h.TopSpeed;
    const double rel = (newSpeed / h.ClassTop) / M::CruisePace;
    const double drain = h.DrainBase * (rel * (rel * (c.drainRate * rel)));
    const double gain = g > 0 ? h.Recovery * ((g * M::RecoveryEasing) + M::RecoveryBase) : h.BaseRecovery;
    const double loss = h.Drafting ? drain * M::DraftDrainMultiplier : drain;
    h.Energy = Clamp01(e + dt * (gain - loss));

    const double d1 = d0 + ((oldSpeed + newSpeed) * 0.5) * dt;
    h.Distance = d1;
    if (c.length <= d1) {
        h.IsFinished = true;
        h.FinishTime = (dt * ((c.length - d0) / (d1 - d0))) + now;
        return true;
    }
    return false;
}

}  // namespace

void HorseRaceSimulator::Advance() {
    if (state_.StepCount >= stepLimit_) {
        throw std::logic_error("Race did not finish within " + NumberText(settings_.MaxSeconds()) +
                               " simulated seconds.");
    }
    const Course course = course_;
    const double now = course.dt * static_cast<double>(state_.StepCount);

    UpdateDrafting();  // before anyone moves: it reads start-of-step distances only
    for (int32_t k = 0; k < state_.FinishedCount; ++k) {
        Runner& h = runners_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
        const double oldSpeed = h.Speed;
        const double newSpeed = std::max(0.0, oldSpeed - course.pullUpStep);
        h.Distance = h.Distance + ((oldSpeed + newSpeed) * 0.5) * course.dt;
        h.Speed = newSpeed;
    }
    if (waiting_ > 0) {  // the gate opens for each runner at its reaction time
        running_.clear();
        waiting_ = 0;
        for (size_t i = 0; i < runners_.size(); ++i) {
            const Runner& h = runners_[i];
            if (h.IsFinished) continue;
            if (h.StartReaction <= now) {
                running_.push_back(static_cast<int>(i));
            } else {
                waiting_ += 1;
            }
        }
    }

    // Each runner's draws and events in field order, then the movement of all of them: a move
    // draws nothing and reads no other runner, so the field's moves overlap one another.
    for (int i : running_) Prepare(runners_[static_cast<size_t>(i)], course, now);
    finishers_.clear();
    for (int i : running_) {
        if (Move(runners_[static_cast<size_t>(i)], course, now)) finishers_.push_back(i);
    }
    RecordFinishers();

    state_.StepCount += 1;
    state_.Time = course.dt * static_cast<double>(state_.StepCount);
    UpdateOrder();
    state_.IsComplete = state_.FinishedCount == static_cast<int32_t>(runners_.size());
    UpdateLead(state_.Time);
    if (state_.IsComplete || state_.StepCount % stepsPerSnapshot_ == 0) TakeSnapshot();
}

void HorseRaceSimulator::AddEvent(double time, RaceEventType type, const Runner& runner, double value) {
    events_.push_back({time, type, runner.Number, runner.Distance, value});
}

// The first half of a runner's step: every draw and event, in the model's order, and the sprint
// bonus, all from its start-of-step state.
void HorseRaceSimulator::Prepare(Runner& h, const Course& c, double now) {
    DeterministicRandom& r = h.Rng;

    // Form target: two draws when due (the first advance always is).
    if (now >= h.NextFormChange) {
        const double amp = h.FormAmplitude;
        h.FormTarget = r.NextRange(-amp, amp);
        h.NextFormChange = r.NextRange(1.2, 3.5) + now;
    }
    h.Form = h.Form + (h.FormTarget - h.Form) * c.formBlend;

    // Slow dip: a running dip counts down; otherwise one draw decides whether one starts.
    if (h.DipLeft > 0) {
        h.DipLeft = h.DipLeft - c.dt;
    } else if (r.NextDouble() < h.DipChance) {
        h.DipMultiplier = r.NextRange(M::MinDipMultiplier, M::MaxDipMultiplier);
        h.DipLeft = r.NextRange(M::MinDipSeconds, M::MaxDipSeconds);
        AddEvent(now, RaceEventType::SlowDip, h, h.DipMultiplier);
    }

    // Jump points passed by the start-of-step distance, each taken in turn.
    while (h.Distance >= h.NextJumpDistance) {
        if (!(r.NextDouble() < h.CleanJump)) {
            h.StumbleMultiplier = r.NextRange(M::MinStumbleMultiplier, M::MaxStumbleMultiplier);
            h.StumbleLeft = r.NextRange(M::MinStumbleSeconds, M::MaxStumbleSeconds);
            AddEvent(now, RaceEventType::Stumble, h, h.StumbleMultiplier);
        }
        h.NextJump += 1;
        h.NextJumpDistance = h.NextJump < static_cast<int32_t>(jumps_.size())
                                 ? jumps_[static_cast<size_t>(h.NextJump)]
                                 : std::numeric_limits<double>::infinity();
    }
    // Shortened in the step it begins, too.
    if (h.StumbleLeft > 0) h.StumbleLeft = h.StumbleLeft - c.dt;

    // Before the sprint the bonus is 0, and adding 0 leaves the pace's bits as they are.
    const double d0 = h.Distance;
    if (d0 < c.sprintDistance) {
        h.Bonus = 0;
        return;
    }
    const double ramp = d0 >= c.rampFullDistance
                            ? 1.0
                            : Clamp01((d0 / c.length - M::SprintStartFraction) / M::SprintRampFraction);
    const double bonus = Clamp01(h.Energy / M::SprintEnergyNeeded) * (ramp * h.SprintScale);
    h.Bonus = bonus;
    if (!h.SprintAnnounced && bonus >= 0.02) {
        h.SprintAnnounced = true;
        AddEvent(now, RaceEventType::SprintStart, h, bonus);
    }
}

// A runner drafts when another is ahead of it by at most the draft range, finished and waiting
// runners included. The gap is rounded, but rounding keeps a positive difference positive and
// grows with the other's distance, so the nearest runner strictly ahead decides it. The order
// holds the finished first, all beyond the line, then the rest by distance: one pass finds it.
void HorseRaceSimulator::UpdateDrafting() {
    const size_t finished = static_cast<size_t>(state_.FinishedCount);
    double above = std::numeric_limits<double>::infinity();  // the distance of the runner above
    for (size_t k = 0; k < finished; ++k)
        above = std::min(above, runners_[static_cast<size_t>(order_[k])].Distance);
    double ahead = above;  // the nearest distance strictly above
    for (size_t k = finished; k < order_.size(); ++k) {
        Runner& runner = runners_[static_cast<size_t>(order_[k])];
        const double mine = runner.Distance;
        if (above > mine) ahead = above;
        above = mine;
        runner.Drafting = ahead - mine <= M::DraftRange;
    }
}

void HorseRaceSimulator::RecordFinishers() {
    if (finishers_.empty()) return;
    std::sort(finishers_.begin(), finishers_.end(), [&](int a, int b) {
        return FinishesBefore(runners_[static_cast<size_t>(a)], runners_[static_cast<size_t>(b)]);
    });
    for (int index : finishers_) {
        const auto& runner = runners_[static_cast<size_t>(index)];
        int32_t position = 1;
        for (const auto& other : runners_) {
            if (&other != &runner && other.IsFinished && FinishesBefore(other, runner)) ++position;
        }
        events_.push_back({runner.FinishTime, RaceEventType::Finish, runner.Number, course_.length,
                           static_cast<double>(position)});
    }
    std::erase_if(running_, [&](int i) { return runners_[static_cast<size_t>(i)].IsFinished; });
}

// The order is the finished by finish time (then number), then the rest by distance run (then
// number). New finishers join the first block; the second, nearly sorted each step, is
// insertion-sorted, so the step is nearly linear.
void HorseRaceSimulator::UpdateOrder() {
    size_t finished = static_cast<size_t>(state_.FinishedCount);
    for (int index : finishers_) {
        auto at = std::find(order_.begin() + static_cast<ptrdiff_t>(finished), order_.end(), index);
        auto into = std::upper_bound(
            order_.begin(), order_.begin() + static_cast<ptrdiff_t>(finished), index, [&](int a, int b) {
                return FinishesBefore(runners_[static_cast<size_t>(a)], runners_[static_cast<size_t>(b)]);
            });
        std::rotate(into, at, at + 1);
        finished += 1;
    }
    state_.FinishedCount = static_cast<int32_t>(finished);
    for (size_t i = finished + 1; i < order_.size(); ++i) {
        const int key = order_[i];
        const Runner& runner = runners_[static_cast<size_t>(key)];
        size_t j = i;
        while (j > finished && RunsAhead(runner, runners_[static_cast<size_t>(order_[j - 1])])) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = key;
    }
}

void HorseRaceSimulator::UpdateLead(double time) {
    const int c = order_.front();
    const auto& first = runners_[static_cast<size_t>(c)];
    if (leader_ < 0) {
        if (first.Distance >= M::FirstLeadDistance) leader_ = c;
        return;
    }
    if (c == leader_) return;
    const auto& leader = runners_[static_cast<size_t>(leader_)];
    if (!leader.IsFinished && first.Distance - leader.Distance <= M::LeadChangeMargin) return;
    events_.push_back(
        {time, RaceEventType::LeadChange, first.Number, first.Distance, static_cast<double>(leader.Number)});
    leader_ = c;
}

void HorseRaceSimulator::Publish() {
    for (size_t i = 0; i < runners_.size(); ++i) {
        const Runner& runner = runners_[i];
        HorseSimulationState& horse = state_.Horses[i];
        horse.Distance = runner.Distance;
        horse.Speed = runner.Speed;
        horse.Energy = runner.Energy;
        horse.IsFinished = runner.IsFinished;
        horse.FinishTime = runner.FinishTime;
    }
    for (size_t k = 0; k < order_.size(); ++k) {
        state_.Horses[static_cast<size_t>(order_[k])].Position = static_cast<int32_t>(k + 1);
    }
}

void HorseRaceSimulator::TakeSnapshot() {
    RaceSnapshot snapshot;
    snapshot.Time = state_.Time;
    snapshot.Horses.reserve(runners_.size());
    for (const auto& h : runners_)
        snapshot.Horses.push_back({h.Number, h.Distance, h.Speed, h.Energy, 0, h.IsFinished});
    snapshot.Order.reserve(order_.size());
    for (size_t k = 0; k < order_.size(); ++k) {
        const auto index = static_cast<size_t>(order_[k]);
        snapshot.Horses[index].Position = static_cast<int32_t>(k + 1);
        snapshot.Order.push_back(runners_[index].Number);
    }
    snapshots_.push_back(std::move(snapshot));
}

HorseRaceResult HorseRaceSimulator::BuildResult(bool release) {
    std::vector<HorseFinish> finishes;
    finishes.reserve(order_.size());
    double duration = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        const auto index = static_cast<size_t>(order_[k]);
        const auto& h = state_.Horses[index];
        const double finishTime = runners_[index].FinishTime;
        finishes.push_back({h.Horse, static_cast<int32_t>(k + 1), finishTime, h.Attributes});
        duration = k == 0 ? finishTime : std::max(duration, finishTime);
    }
    std::vector<HorseAttributes> attributes;
    attributes.reserve(state_.Horses.size());
    for (const auto& h : state_.Horses) attributes.push_back(h.Attributes);
    if (release) {
        return HorseRaceResult(seed_, settings_, std::move(finishes), std::move(attributes), duration,
                               std::move(snapshots_), std::move(events_));
    }
    return HorseRaceResult(seed_, settings_, std::move(finishes), std::move(attributes), duration, snapshots_,
                           events_);
}

}  // namespace Games::HorseRacing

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

bool FinishesBefore(const HorseSimulationState& a, const HorseSimulationState& b) {
    if (a.FinishTime != b.FinishTime) return a.FinishTime < b.FinishTime;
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

    dt_ = settings_.TimeStep();
    length_ = settings_.TrackLength();
    drainScale_ = M::DrainReferenceLength / length_;
    stepsPerSnapshot_ = settings_.StepsPerSnapshot();
    const double limit = std::ceil(settings_.MaxSeconds() / dt_);
    stepLimit_ = limit >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(limit);
    for (size_t i = 0; i < jumps_.size(); ++i) jumps_[i] = M::JumpFractions[i] * length_;
    formBlend_ = std::min(1.0, dt_ * M::FormResponse);
    drainRate_ = drainScale_ * M::DrainPerSecond;
    // The fraction of the track run decides only these comparisons until the sprint ramp: they
    // are made on the distance itself, against the distances where the rounded fraction crosses.
    const auto fractionReaches = [this](double fraction) {
        return [this, fraction](double d) { return d / length_ >= fraction; };
    };
    breakDistance_ =
        LeastDistance(M::BreakDistanceFraction * length_, fractionReaches(M::BreakDistanceFraction));
    switchDistance_ =
        LeastDistance(M::StyleSwitchFraction * length_, fractionReaches(M::StyleSwitchFraction));
    sprintDistance_ =
        LeastDistance(M::SprintStartFraction * length_, fractionReaches(M::SprintStartFraction));
    rampFullDistance_ = LeastDistance(
        (M::SprintStartFraction + M::SprintRampFraction) * length_,
        [this](double d) { return (d / length_ - M::SprintStartFraction) / M::SprintRampFraction >= 1; });

    state_.Horses.reserve(horses.size());
    for (const auto& horse : horses) {
        const int32_t number = horse.Number();
        for (const auto& seen : state_.Horses) {
            if (seen.Number == number) {
                throw std::invalid_argument("Horse number " + std::to_string(number) + " appears twice.");
            }
        }
        const auto attributes = HorseAttributeGenerator::Generate(seed_, number);
        const uint64_t stream = M::RaceStream + static_cast<uint64_t>(static_cast<int64_t>(number));
        state_.Horses.emplace_back(horse, attributes, seed_.Derive(stream));
        constants_.push_back(ConstantsOf(attributes));
    }

    const size_t count = state_.Horses.size();
    startDistances_.assign(count, 0.0);
    finishers_.reserve(count);
    order_.resize(count);
    byStart_.resize(count);
    for (size_t i = 0; i < count; ++i) byStart_[i] = static_cast<int>(i);
    drafting_.assign(count, 0);
    for (size_t i = 0; i < count; ++i) order_[i] = static_cast<int>(i);
    UpdateOrder();
    snapshots_.reserve(static_cast<size_t>(std::min<int64_t>(stepLimit_ / stepsPerSnapshot_ + 2, 4096)));
    TakeSnapshot();
}

HorseRaceResult HorseRaceSimulator::Simulate(const RaceConfiguration& configuration, RaceSeed seed,
                                             const std::optional<SimulationSettings>& settings) {
    HorseRaceSimulator simulator(configuration, seed, settings);
    while (!simulator.state_.IsComplete) simulator.Step();
    return simulator.BuildResult(true);  // the simulator is dropped: its lists move into the result
}

HorseRaceResult HorseRaceSimulator::Run() {
    while (!state_.IsComplete) Step();
    return BuildResult(false);
}

void HorseRaceSimulator::Step() {
    if (state_.IsComplete) return;
    if (state_.StepCount >= stepLimit_) {
        throw std::logic_error("Race did not finish within " + NumberText(settings_.MaxSeconds()) +
                               " simulated seconds.");
    }
    const double now = dt_ * static_cast<double>(state_.StepCount);
    for (size_t i = 0; i < state_.Horses.size(); ++i) startDistances_[i] = state_.Horses[i].Distance;
    UpdateDrafting();

    finishers_.clear();
    for (size_t i = 0; i < state_.Horses.size(); ++i) {
        auto& horse = state_.Horses[i];
        if (horse.IsFinished) {
            PullUp(horse);
        } else if (horse.Attributes.StartReactionSeconds > now) {
            continue;  // still in the gate: no movement, no draw
        } else if (Advance(horse, now)) {
            finishers_.push_back(static_cast<int>(i));
        }
    }
    RecordFinishers();

    state_.StepCount += 1;
    state_.Time = dt_ * static_cast<double>(state_.StepCount);
    state_.IsComplete = state_.FinishedCount == static_cast<int32_t>(state_.Horses.size());
    UpdateOrder();
    UpdateLead(state_.Time);
    if (state_.IsComplete || state_.StepCount % stepsPerSnapshot_ == 0) TakeSnapshot();
}

// The parts of the model's formulas that depend on a runner's attributes alone, formed once with
// exactly the operations of the formulas, so that every step gets the same bits it would compute.
HorseRaceSimulator::Constants HorseRaceSimulator::ConstantsOf(const HorseAttributes& a) const {
    Constants k;
    k.dipChance = dt_ * ((1.4 - a.Consistency) * M::DipRatePerSecond);
    k.formAmplitude =
        ((a.SpeedVariation * M::FormVariationAmplitude) * (1.25 - a.Consistency)) + M::FormBaseAmplitude;
    k.cleanJump = (a.JumpPerformance * M::CleanJumpRange) + M::CleanJumpBase;
    k.sprintScale = a.SprintStrength * M::MaxSprintBonus;
    k.styleEarly = (M::StyleEarly * ((0.5 - a.RunningStyle) * 2)) + 1;
    k.styleLate = (-M::StyleLate * ((0.5 - a.RunningStyle) * 2)) + 1;
    k.fatigueResistance = 1 - a.FatigueResistance * M::FatigueResistanceEffect;
    const double classFactor = (a.DayClass * M::ClassSpread) + 1;
    const double cruise = ((a.TopSpeed - M::ReferenceSpeed) * M::TopSpeedCruiseWeight) + M::ReferenceSpeed;
    k.classCruise = classFactor * cruise;
    k.classTop = classFactor * a.TopSpeed;
    k.drainBase = M::StaminaDrainBase - a.Stamina * M::StaminaDrainRange;
    k.baseRecovery = a.Recovery * M::RecoveryBase;
    return k;
}

bool HorseRaceSimulator::Advance(HorseSimulationState& h, double now) {
    const HorseAttributes& a = h.Attributes;
    DeterministicRandom& r = h.Rng;
    const Constants& k = constants_[static_cast<size_t>(&h - state_.Horses.data())];
    const double dt = dt_;
    const double d0 = h.Distance;

    // Form target: two draws when due (the first advance always is).
    if (now >= h.NextFormChange) {
        const double amp = k.formAmplitude;
        h.FormTarget = r.NextRange(-amp, amp);
        h.NextFormChange = r.NextRange(1.2, 3.5) + now;
    }
    h.Form = h.Form + (h.FormTarget - h.Form) * formBlend_;

    // Slow dip: a running dip counts down; otherwise one draw decides whether one starts.
    if (h.DipLeft > 0) {
        h.DipLeft = h.DipLeft - dt;
    } else {
        const double u = r.NextDouble();
        if (u < k.dipChance) {
            h.DipMultiplier = r.NextRange(M::MinDipMultiplier, M::MaxDipMultiplier);
            h.DipLeft = r.NextRange(M::MinDipSeconds, M::MaxDipSeconds);
            events_.push_back({now, RaceEventType::SlowDip, h.Number, h.Distance, h.DipMultiplier});
        }
    }

    // Jump points passed by the start-of-step distance, each taken in turn.
    while (h.NextJump < 5 && h.Distance >= jumps_[static_cast<size_t>(h.NextJump)]) {
        const double u = r.NextDouble();
        if (!(u < k.cleanJump)) {
            h.StumbleMultiplier = r.NextRange(M::MinStumbleMultiplier, M::MaxStumbleMultiplier);
            h.StumbleLeft = r.NextRange(M::MinStumbleSeconds, M::MaxStumbleSeconds);
            events_.push_back({now, RaceEventType::Stumble, h.Number, h.Distance, h.StumbleMultiplier});
        }
        h.NextJump += 1;
    }
    // Shortened in the step it begins, too.
    if (h.StumbleLeft > 0) h.StumbleLeft = h.StumbleLeft - dt;

    double pace = d0 < breakDistance_ ? M::BreakPace : M::CruisePace;

    if (d0 >= sprintDistance_) {
        const double ramp = d0 >= rampFullDistance_
                                ? 1.0
                                : Clamp01((d0 / length_ - M::SprintStartFraction) / M::SprintRampFraction);
        const double bonus = Clamp01(h.Energy / M::SprintEnergyNeeded) * (ramp * k.sprintScale);
        pace = pace + bonus;
        if (!h.SprintAnnounced && bonus >= 0.02) {
            h.SprintAnnounced = true;
            events_.push_back({now, RaceEventType::SprintStart, h.Number, h.Distance, bonus});
        }
    }

    pace = pace * (d0 < switchDistance_ ? k.styleEarly : k.styleLate);

    const double e = h.Energy;
    double accelerationLoss = 0;
    if (e < M::FatigueStart) {
        const double level = (M::FatigueStart - e) / M::FatigueStart;
        pace = pace * (1 - ((level * M::MaxFatigueSlowdown) * k.fatigueResistance));
        accelerationLoss = level * 0.25;
    }

    pace = pace * (h.Form + 1);
    if (h.DipLeft > 0) pace = pace * h.DipMultiplier;
    if (h.StumbleLeft > 0) pace = pace * h.StumbleMultiplier;

    const double target = std::min(a.TopSpeed, Clamp01(pace) * k.classCruise);

    const double oldSpeed = h.Speed;
    double newSpeed;
    if (target > oldSpeed) {
        newSpeed = std::min(target, oldSpeed + ((1 - accelerationLoss) * a.Acceleration) * dt);
    } else {
        newSpeed = std::max(target, oldSpeed - dt * M::Deceleration);
    }
    h.Speed = newSpeed;

    // Drafting reads only start-of-step distances; finished and waiting runners count too.
    const size_t self = static_cast<size_t>(&h - state_.Horses.data());
    const bool drafting = drafting_[self] != 0;

    const double g = M::CruisePace - newSpeed / a.TopSpeed;
    const double rel = (newSpeed / k.classTop) / M::CruisePace;
    const double drain = k.drainBase * (rel * (rel * (drainRate_ * rel)));
    const double gain = g > 0 ? a.Recovery * ((g * M::RecoveryEasing) + M::RecoveryBase) : k.baseRecovery;
    const double loss = drafting ? drain * M::DraftDrainMultiplier : drain;
    h.Energy = Clamp01(h.Energy + dt * (gain - loss));

    const double d1 = d0 + ((oldSpeed + newSpeed) * 0.5) * dt;
    h.Distance = d1;
    if (length_ <= d1) {
        h.IsFinished = true;
        h.FinishTime = (dt * ((length_ - d0) / (d1 - d0))) + now;
        state_.FinishedCount += 1;
        return true;
    }
    return false;
}

// A runner drafts when another is ahead of it by at most the draft range. The gap is rounded, but
// rounding keeps a positive difference positive and grows with the other's distance, so the
// nearest runner strictly ahead decides it: sorted by distance, one pass finds every runner's.
void HorseRaceSimulator::UpdateDrafting() {
    // Insertion sort over the previous step's order: runners rarely pass each other.
    for (size_t i = 1; i < byStart_.size(); ++i) {
        const int key = byStart_[i];
        const double distance = startDistances_[static_cast<size_t>(key)];
        size_t j = i;
        while (j > 0 && distance < startDistances_[static_cast<size_t>(byStart_[j - 1])]) {
            byStart_[j] = byStart_[j - 1];
            --j;
        }
        byStart_[j] = key;
    }
    double ahead = std::numeric_limits<double>::infinity();  // the nearest distance strictly above
    for (size_t k = byStart_.size(); k-- > 0;) {
        const auto i = static_cast<size_t>(byStart_[k]);
        const double mine = startDistances_[i];
        if (k + 1 < byStart_.size()) {
            const double next = startDistances_[static_cast<size_t>(byStart_[k + 1])];
            if (next > mine) ahead = next;
        }
        const double gap = ahead - mine;
        drafting_[i] = gap > 0 && gap <= M::DraftRange;
    }
}

void HorseRaceSimulator::PullUp(HorseSimulationState& h) const {
    const double oldSpeed = h.Speed;
    const double newSpeed = std::max(0.0, oldSpeed - dt_ * M::PullUpDeceleration);
    h.Distance = h.Distance + ((oldSpeed + newSpeed) * 0.5) * dt_;
    h.Speed = newSpeed;
}

void HorseRaceSimulator::RecordFinishers() {
    if (finishers_.empty()) return;
    auto& horses = state_.Horses;
    std::sort(finishers_.begin(), finishers_.end(), [&](int a, int b) {
        return FinishesBefore(horses[static_cast<size_t>(a)], horses[static_cast<size_t>(b)]);
    });
    for (int index : finishers_) {
        const auto& horse = horses[static_cast<size_t>(index)];
        int32_t position = 1;
        for (const auto& other : horses) {
            if (&other != &horse && other.IsFinished && FinishesBefore(other, horse)) ++position;
        }
        events_.push_back(
            {horse.FinishTime, RaceEventType::Finish, horse.Number, length_, static_cast<double>(position)});
    }
}

bool HorseRaceSimulator::IsAhead(int ia, int ib) const {
    const auto& a = state_.Horses[static_cast<size_t>(ia)];
    const auto& b = state_.Horses[static_cast<size_t>(ib)];
    if (a.IsFinished != b.IsFinished) return a.IsFinished;
    if (a.IsFinished) return FinishesBefore(a, b);
    if (a.Distance != b.Distance) return a.Distance > b.Distance;
    return a.Number < b.Number;
}

void HorseRaceSimulator::UpdateOrder() {
    // Insertion sort over the previous order: nearly sorted each step, so nearly linear.
    for (size_t i = 1; i < order_.size(); ++i) {
        const int key = order_[i];
        size_t j = i;
        while (j > 0 && IsAhead(key, order_[j - 1])) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = key;
    }
    for (size_t k = 0; k < order_.size(); ++k) {
        state_.Horses[static_cast<size_t>(order_[k])].Position = static_cast<int32_t>(k + 1);
    }
}

void HorseRaceSimulator::UpdateLead(double time) {
    const int c = order_.front();
    const auto& first = state_.Horses[static_cast<size_t>(c)];
    if (leader_ < 0) {
        if (first.Distance >= M::FirstLeadDistance) leader_ = c;
        return;
    }
    if (c == leader_) return;
    const auto& leader = state_.Horses[static_cast<size_t>(leader_)];
    if (!leader.IsFinished && first.Distance - leader.Distance <= M::LeadChangeMargin) return;
    events_.push_back(
        {time, RaceEventType::LeadChange, first.Number, first.Distance, static_cast<double>(leader.Number)});
    leader_ = c;
}

void HorseRaceSimulator::TakeSnapshot() {
    RaceSnapshot snapshot;
    snapshot.Time = state_.Time;
    snapshot.Horses.reserve(state_.Horses.size());
    for (const auto& h : state_.Horses) {
        snapshot.Horses.push_back({h.Number, h.Distance, h.Speed, h.Energy, h.Position, h.IsFinished});
    }
    snapshot.Order.reserve(order_.size());
    for (int index : order_) snapshot.Order.push_back(state_.Horses[static_cast<size_t>(index)].Number);
    snapshots_.push_back(std::move(snapshot));
}

HorseRaceResult HorseRaceSimulator::BuildResult(bool release) {
    std::vector<HorseFinish> finishes;
    finishes.reserve(order_.size());
    double duration = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        const auto& h = state_.Horses[static_cast<size_t>(order_[k])];
        finishes.push_back({h.Horse, static_cast<int32_t>(k + 1), h.FinishTime, h.Attributes});
        duration = k == 0 ? h.FinishTime : std::max(duration, h.FinishTime);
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

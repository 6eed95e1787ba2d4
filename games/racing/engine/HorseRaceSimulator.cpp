#include "games/racing/engine/HorseRaceSimulator.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Games::HorseRacing {

namespace {

using M = HorseRaceSimulator::Model;

double Clamp01(double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); }

// Lanes of doubles and their comparison masks (the compiler's vector types: two lanes are SSE2 on
// x86-64 and NEON on arm64, four are AVX). Every operation is the IEEE operation of each lane alone,
// so a lane's bits are those of the scalar formula; the helpers keep the scalar forms' operand
// order and ties. The helpers are inlined into their loops, so the four lanes' argument passing,
// which differs without AVX, never reaches a call.
#pragma GCC diagnostic ignored "-Wpsabi"
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using Quad = double __attribute__((vector_size(4 * sizeof(double))));

template <class V>
inline V Load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline void Store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
inline V Min(const V& a, const V& b) {  // std::min(a, b), lane by lane
    return b < a ? b : a;
}
template <class V>
inline V Max(const V& a, const V& b) {  // std::max(a, b), lane by lane
    return a < b ? b : a;
}
#if defined(__SSE2__)
// minpd(x, y) is x < y ? x : y and maxpd(x, y) is x > y ? x : y, lane by lane: one instruction
// each where the compiler would compare and blend.
template <>
inline Pair Min(const Pair& a, const Pair& b) {
    return _mm_min_pd(b, a);
}
template <>
inline Pair Max(const Pair& a, const Pair& b) {
    return _mm_max_pd(b, a);
}
#endif
// Whether any lane of a comparison mask is set.
template <class Mask>
inline bool AnyLane(const Mask& mask) {
    bool any = false;
    for (size_t lane = 0; lane < sizeof(Mask) / sizeof(mask[0]); ++lane) any |= mask[lane] != 0;
    return any;
}
#if defined(__SSE2__)
// One sign-bit gather where the compiler would test lane by lane.
template <>
inline bool AnyLane(const decltype(Pair{} < 0.0) & mask) {
    return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
}
#endif
#if defined(__x86_64__)
template <>
[[gnu::target("avx")]] inline bool AnyLane(const decltype(Quad{} < 0.0) & mask) {
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask)) != 0;
}
#endif
// Clamp01 lane by lane: a value below 0 stays below 0 under the upper bound, so the bounds can be
// taken one after the other.
template <class V>
inline V Clamp01(const V& v) {
    return Max(Min(v, V{} + 1.0), V{});
}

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
    untilSnapshot_ = stepsPerSnapshot_;
    const double limit = std::ceil(settings_.MaxSeconds() / c.dt);
    stepLimit_ = limit >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(limit);
    for (size_t i = 0; i < jumps_.size(); ++i) jumps_[i] = M::JumpFractions[i] * c.length;
    c.formBlend = std::min(1.0, c.dt * M::FormResponse);
    c.drainRate = drainScale * M::DrainPerSecond;
    c.decelerationStep = c.dt * M::Deceleration;
    c.pullUpStep = c.dt * M::PullUpDeceleration;
    // The fraction of the track run decides only these comparisons until the sprint ramp: they are
    // made on the distance itself, against the distances where the rounded fraction crosses.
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

    const size_t count = horses.size();
    groups_ = (count + GroupWidth - 1) / GroupWidth;
    // Every lane starts standing: no speed, full energy, nothing gained or drained, so a move
    // leaves it as it is; lanes past the field stay so.
    lanes_.assign(groups_ * static_cast<size_t>(Column::Count) * GroupWidth, 0.0);
    for (size_t i = 0; i < groups_ * GroupWidth; ++i) {
        At(Column::Energy, i) = 1;
        At(Column::Slowdown, i) = c.decelerationStep;
        At(Column::DrainFactor, i) = 1;
        At(Column::TopSpeed, i) = 1;
        At(Column::ClassTop, i) = 1;
        At(Column::DipFactor, i) = 1;
        At(Column::StumbleFactor, i) = 1;
    }
    first_.resize(count);
    for (size_t i = 0; i < count; ++i) first_[i] = Slot(Column::Distance, i);
    state_.Horses.reserve(count);
    runners_.reserve(count);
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
        SetConstants(runners_.size() - 1, attributes);
    }

    waiting_ = static_cast<int32_t>(count);
    running_.reserve(count);
    finishers_.reserve(count);
    order_.resize(count);
    for (size_t i = 0; i < count; ++i) order_[i] = static_cast<int>(i);
    snapshotHorses_.resize(count);
    snapshotOrder_.resize(count);
    UpdateOrder();
    Publish();
    // Room for a race run at 10 m/s on average, which few are slower than; a slower one grows it.
    snapshots_ = RaceSnapshotList(count);
    const double expected =
        std::min(c.length / 10.0, settings_.MaxSeconds()) / (c.dt * static_cast<double>(stepsPerSnapshot_));
    snapshots_.Reserve(static_cast<size_t>(std::min(expected, 4096.0)) + 2);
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
void HorseRaceSimulator::SetConstants(size_t i, const HorseAttributes& a) {
    const double dt = course_.dt;
    Runner& k = runners_[i];
    k.StartReaction = a.StartReactionSeconds;
    k.DipLimit = DeterministicRandom::ChanceLimit(dt * ((1.4 - a.Consistency) * M::DipRatePerSecond));
    k.FormAmplitude =
        ((a.SpeedVariation * M::FormVariationAmplitude) * (1.25 - a.Consistency)) + M::FormBaseAmplitude;
    k.CleanJump = (a.JumpPerformance * M::CleanJumpRange) + M::CleanJumpBase;
    k.SprintScale = a.SprintStrength * M::MaxSprintBonus;
    k.StyleEarly = (M::StyleEarly * ((0.5 - a.RunningStyle) * 2)) + 1;
    k.StyleLate = (-M::StyleLate * ((0.5 - a.RunningStyle) * 2)) + 1;
    const double classFactor = (a.DayClass * M::ClassSpread) + 1;
    const double cruise = ((a.TopSpeed - M::ReferenceSpeed) * M::TopSpeedCruiseWeight) + M::ReferenceSpeed;
    k.DrainBase = M::StaminaDrainBase - a.Stamina * M::StaminaDrainRange;
    k.Recovery = a.Recovery;
    k.BaseRecovery = a.Recovery * M::RecoveryBase;
    At(Column::TopSpeed, i) = a.TopSpeed;
    At(Column::ClassTop, i) = classFactor * a.TopSpeed;
    At(Column::ClassCruise, i) = classFactor * cruise;
    At(Column::SprintScale, i) = k.SprintScale;
    At(Column::FatigueResistance, i) = 1 - a.FatigueResistance * M::FatigueResistanceEffect;
    At(Column::Acceleration, i) = a.Acceleration;
}

void HorseRaceSimulator::Advance() {
    if (state_.StepCount >= stepLimit_) {
        throw std::logic_error("Race did not finish within " + NumberText(settings_.MaxSeconds()) +
                               " simulated seconds.");
    }
    const double now = course_.dt * static_cast<double>(state_.StepCount);

    if (waiting_ > 0) {  // the gate opens for each runner at its reaction time
        running_.clear();
        waiting_ = 0;
        for (size_t i = 0; i < runners_.size(); ++i) {
            const Runner& h = runners_[i];
            if (h.IsFinished) continue;
            if (h.StartReaction > now) {
                waiting_ += 1;
                continue;
            }
            running_.push_back(static_cast<int>(i));
            At(Column::Live, i) = 1;
            At(Column::DrainBase, i) = h.DrainBase;
            At(Column::Recovery, i) = h.Recovery;
            At(Column::BaseRecovery, i) = h.BaseRecovery;
        }
    }

    // Each runner's draws and events in field order, then the paces and moves of the whole field,
    // which draw nothing and read no other runner; the finished pull up in the same moves.
    Prepare(now);
    finishers_.clear();
    Move(now);
    RecordFinishers();

    state_.StepCount += 1;
    state_.Time = course_.dt * static_cast<double>(state_.StepCount);
    UpdateOrder();  // and the drafting of the next step, from the distances it starts from
    state_.IsComplete = state_.FinishedCount == static_cast<int32_t>(runners_.size());
    UpdateLead(state_.Time);
    if (--untilSnapshot_ == 0 || state_.IsComplete) {
        untilSnapshot_ = stepsPerSnapshot_;
        TakeSnapshot();
    }
}

[[gnu::noinline]] void HorseRaceSimulator::AddEvent(double time, RaceEventType type, size_t i, double value) {
    events_.push_back({time, type, runners_[i].Number, At(Column::Distance, i), value});
}

// The first part of each running runner's step, in field order: every draw and event, in the
// model's order, from its start-of-step state. What they decide for the pace is left in its lanes.
void HorseRaceSimulator::Prepare(double now) {
    const double dt = course_.dt;
    // Held here: nothing below resizes the lists, and the compiler would reload them after stores.
    Runner* const runners = runners_.data();
    const size_t* const firsts = first_.data();
    double* const lanes = lanes_.data();
    for (const int index : running_) {
        const auto i = static_cast<size_t>(index);
        Runner& h = runners[i];
        DeterministicRandom& r = h.Rng;
        double* const lane = lanes + firsts[i];
        const auto column = [lane](Column which) -> double& {
            return lane[static_cast<size_t>(which) * GroupWidth];
        };

        // Form target: two draws when due (the first advance always is).
        if (now >= h.NextFormChange) {
            const double amp = h.FormAmplitude;
            column(Column::FormTarget) = r.NextRange(-amp, amp);
            h.NextFormChange = r.NextRange(1.2, 3.5) + now;
        }

        // Slow dip: a running dip counts down; otherwise one draw decides whether one starts.
        if (h.DipLeft > 0) {
            h.DipLeft = h.DipLeft - dt;
            if (!(h.DipLeft > 0)) column(Column::DipFactor) = 1;
        } else if (r.NextBelow(h.DipLimit)) {
            h.DipMultiplier = r.NextRange(M::MinDipMultiplier, M::MaxDipMultiplier);
            h.DipLeft = r.NextRange(M::MinDipSeconds, M::MaxDipSeconds);
            AddEvent(now, RaceEventType::SlowDip, i, h.DipMultiplier);
            column(Column::DipFactor) = h.DipLeft > 0 ? h.DipMultiplier : 1.0;
        }

        const double d0 = column(Column::Distance);
        if (d0 >= h.NextCheck) Passed(i, now, d0);

        // Shortened in the step it begins, too.
        if (h.StumbleLeft > 0) {
            h.StumbleLeft = h.StumbleLeft - dt;
            column(Column::StumbleFactor) = h.StumbleLeft > 0 ? h.StumbleMultiplier : 1.0;
        }
    }
}

// A runner reached a distance where something may change: the jump points passed, each taken in
// turn, then the pace's part by distance and the sprint's announcement. Distances never fall
// (speeds stay at or above 0), so until the next such distance the lanes hold.
[[gnu::noinline]] void HorseRaceSimulator::Passed(size_t i, double now, double d0) {
    const Course& c = course_;
    Runner& h = runners_[i];
    DeterministicRandom& r = h.Rng;
    while (d0 >= h.NextJumpDistance) {
        if (!(r.NextDouble() < h.CleanJump)) {
            h.StumbleMultiplier = r.NextRange(M::MinStumbleMultiplier, M::MaxStumbleMultiplier);
            h.StumbleLeft = r.NextRange(M::MinStumbleSeconds, M::MaxStumbleSeconds);
            AddEvent(now, RaceEventType::Stumble, i, h.StumbleMultiplier);
        }
        h.NextJump += 1;
        h.NextJumpDistance = h.NextJump < static_cast<int32_t>(jumps_.size())
                                 ? jumps_[static_cast<size_t>(h.NextJump)]
                                 : std::numeric_limits<double>::infinity();
    }

    const size_t first = first_[i];
    double next = h.NextJumpDistance;
    if (d0 < c.sprintDistance) {
        Lane(first, Column::PaceBase) = d0 < c.breakDistance ? M::BreakPace : M::CruisePace;
        Lane(first, Column::Style) = d0 < c.switchDistance ? h.StyleEarly : h.StyleLate;
        Lane(first, Column::Ramp) = 0;  // no bonus: a sum with 0 keeps the pace's bits
        next = std::min(next, d0 < c.breakDistance    ? c.breakDistance
                              : d0 < c.switchDistance ? c.switchDistance
                                                      : c.sprintDistance);
        h.NextCheck = next;
        return;
    }
    Lane(first, Column::PaceBase) = M::CruisePace;
    Lane(first, Column::Style) = h.StyleLate;
    const double ramp = d0 >= c.rampFullDistance
                            ? 1.0
                            : Clamp01((d0 / c.length - M::SprintStartFraction) / M::SprintRampFraction);
    Lane(first, Column::Ramp) = ramp;
    if (!h.SprintAnnounced) {
        const double bonus =
            Clamp01(Lane(first, Column::Energy) / M::SprintEnergyNeeded) * (ramp * h.SprintScale);
        if (bonus >= 0.02) {
            h.SprintAnnounced = true;
            AddEvent(now, RaceEventType::SprintStart, i, bonus);
        }
    }
    // The ramp grows, and an unannounced sprint is looked at, every step.
    if (d0 < c.rampFullDistance || !h.SprintAnnounced) next = -std::numeric_limits<double>::infinity();
    h.NextCheck = next;
}

// The second part, group by group: pace, speed, energy and distance. A lane that is not running
// has no target, so a standing lane and its speed stay at 0 and a finished one pulls up; it gains
// and drains nothing, so the same arithmetic leaves the one as it is and pulls the other up, each
// with the bits of its own formula (a sum with 0 and a product with 1 leave a number's bits as they
// are). A dip or stumble that does not run multiplies by 1. True when a running lane reached the
// line; its distance before the move is left in its lanes.
template <class V>
[[gnu::always_inline]] inline bool HorseRaceSimulator::MoveLanes(double* lanes, size_t groups,
                                                                 const Course& c) {
    // Dividing by these is multiplying by their inverses, powers of two: the same bits.
    static_assert(M::SprintEnergyNeeded == 0.25 && M::FatigueStart == 0.5);
    constexpr size_t width = sizeof(V) / sizeof(double);
    static_assert(GroupWidth % width == 0);
    constexpr size_t columns = static_cast<size_t>(Column::Count);
    const auto column = [](Column which) { return static_cast<size_t>(which) * GroupWidth; };
    const V dt = V{} + c.dt;
    decltype(V{} < 0.0) crossed{};
    const size_t begin = 0, end = groups * GroupWidth;
    for (size_t lane = begin; lane < end; lane += width) {
        double* const g = lanes + lane / GroupWidth * columns * GroupWidth + lane % GroupWidth;
        const auto at = [g, column](Column which) { return Load<V>(g + column(which)); };
        const V d0 = at(Column::Distance);
        const V e = at(Column::Energy);
        const auto live = at(Column::Live) > 0.0;

        const V oldForm = at(Column::Form);
        const V form = live ? oldForm + (at(Column::FormTarget) - oldForm) * c.formBlend : oldForm;
        Store(g + column(Column::Form), form);

        const V ramp = at(Column::Ramp);
        const auto tired = e < M::FatigueStart;
        V pace, accelerationLoss;
        if (AnyLane((ramp != 0.0) | tired)) {
            const V bonus = Clamp01(e * 4.0) * (ramp * at(Column::SprintScale));
            pace = (at(Column::PaceBase) + bonus) * at(Column::Style);
            const V level = (M::FatigueStart - e) * 2.0;
            pace =
                tired ? pace * (1 - ((level * M::MaxFatigueSlowdown) * at(Column::FatigueResistance))) : pace;
            accelerationLoss = tired ? level * 0.25 : V{};
        } else {
            // No bonus (a sum with a zero) and no fatigue: the same bits without the energy, so
            // the move need not wait for the last step's energy, a long chain of quotients.
            pace = at(Column::PaceBase) * at(Column::Style);
            accelerationLoss = V{};
        }
        pace = pace * (form + 1);
        pace = pace * at(Column::DipFactor);
        pace = pace * at(Column::StumbleFactor);
        const V target = live ? Min(at(Column::TopSpeed), Clamp01(pace) * at(Column::ClassCruise)) : V{};
        const V rise = ((1 - accelerationLoss) * at(Column::Acceleration)) * dt;

        const V oldSpeed = at(Column::Speed);
        const V rising = Min(target, oldSpeed + rise);
        const V falling = Max(target, oldSpeed - at(Column::Slowdown));
        const V newSpeed = target > oldSpeed ? rising : falling;
        const V d1 = d0 + ((oldSpeed + newSpeed) * 0.5) * dt;

        Store(g + column(Column::Speed), newSpeed);
        Store(g + column(Column::Distance), d1);
        Store(g + column(Column::Before), d0);
        crossed |= live & (c.length <= d1);
    }
    // The energy apart, once every group has its speed: the groups' long chains of products and
    // quotients then run side by side.
    for (size_t lane = begin; lane < end; lane += width) {
        double* const g = lanes + lane / GroupWidth * columns * GroupWidth + lane % GroupWidth;
        const auto at = [g, column](Column which) { return Load<V>(g + column(which)); };
        const V e = at(Column::Energy);
        const V newSpeed = at(Column::Speed);
        const V gap = M::CruisePace - newSpeed / at(Column::TopSpeed);
        const V rel = (newSpeed / at(Column::ClassTop)) / M::CruisePace;
        const V drain = at(Column::DrainBase) * (rel * (rel * (c.drainRate * rel)));
        const V gain = gap > 0.0 ? at(Column::Recovery) * ((gap * M::RecoveryEasing) + M::RecoveryBase)
                                 : at(Column::BaseRecovery);
        const V loss = drain * at(Column::DrainFactor);
        Store(g + column(Column::Energy), Clamp01(e + dt * (gain - loss)));
    }
    return AnyLane(crossed);
}

bool HorseRaceSimulator::MoveNarrow(double* lanes, size_t groups, const Course& c) {
    return MoveLanes<Pair>(lanes, groups, c);
}

#if defined(__x86_64__)
[[gnu::target("avx")]] bool HorseRaceSimulator::MoveWide(double* lanes, size_t groups, const Course& c) {
    return MoveLanes<Quad>(lanes, groups, c);
}
#else
bool HorseRaceSimulator::MoveWide(double* lanes, size_t groups, const Course& c) {
    return MoveNarrow(lanes, groups, c);
}
#endif

void HorseRaceSimulator::Move(double now) {
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
#else
    constexpr bool wide = false;
#endif
    const bool reached =
        wide ? MoveWide(lanes_.data(), groups_, course_) : MoveNarrow(lanes_.data(), groups_, course_);
    if (!reached) return;
    const Course& c = course_;
    for (const int index : running_) {
        const auto i = static_cast<size_t>(index);
        const size_t first = first_[i];
        const double d1 = Lane(first, Column::Distance);
        if (!(c.length <= d1)) continue;
        const double d0 = Lane(first, Column::Before);
        Runner& h = runners_[i];
        h.IsFinished = true;
        h.FinishTime = (c.dt * ((c.length - d0) / (d1 - d0))) + now;
        finishers_.push_back(index);
        Lane(first, Column::Live) = 0;
        Lane(first, Column::Slowdown) = c.pullUpStep;
        Lane(first, Column::DrainBase) = 0;
        Lane(first, Column::Recovery) = 0;
        Lane(first, Column::BaseRecovery) = 0;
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
    const auto finishesBefore = [&](int a, int b) {
        return FinishesBefore(runners_[static_cast<size_t>(a)], runners_[static_cast<size_t>(b)]);
    };
    for (int index : finishers_) {
        const auto start = order_.begin() + static_cast<ptrdiff_t>(finished);
        const auto at = std::find(start, order_.end(), index);
        std::rotate(std::upper_bound(order_.begin(), start, index, finishesBefore), at, at + 1);
        finished += 1;
    }
    state_.FinishedCount = static_cast<int32_t>(finished);

    const auto runsAhead = [&](int a, int b) {
        const double da = At(Column::Distance, static_cast<size_t>(a));
        const double db = At(Column::Distance, static_cast<size_t>(b));
        if (da != db) return da > db;
        return runners_[static_cast<size_t>(a)].Number < runners_[static_cast<size_t>(b)].Number;
    };
    if (!Draft(finished)) {  // someone passed someone: sort, then look again
        for (size_t i = finished + 1; i < order_.size(); ++i) {
            const int key = order_[i];
            size_t j = i;
            while (j > finished && runsAhead(key, order_[j - 1])) {
                order_[j] = order_[j - 1];
                --j;
            }
            order_[j] = key;
        }
        Draft(finished);
    }
}

// A runner drafts when another is ahead of it by at most the draft range, finished and waiting
// runners included. The gap is rounded, but rounding keeps a positive difference positive and grows
// with the other's distance, so the nearest runner strictly ahead decides it. The order holds the
// finished first, all beyond the line, then the rest by distance: one pass over the rest finds it.
// False, and the pass left unfinished, when the rest is out of order.
bool HorseRaceSimulator::Draft(size_t finished) {
    static constexpr double drainFactors[2] = {1.0, M::DraftDrainMultiplier};  // by drafting
    double above = std::numeric_limits<double>::infinity();  // the distance of the runner above
    for (size_t k = 0; k < finished; ++k)
        above = std::min(above, lanes_[first_[static_cast<size_t>(order_[k])]]);
    double ahead = above;  // the nearest distance strictly above
    for (size_t k = finished; k < order_.size(); ++k) {
        const auto i = static_cast<size_t>(order_[k]);
        const size_t first = first_[i];
        const double mine = Lane(first, Column::Distance);
        if (above > mine) {
            ahead = above;
        } else if (k > finished && !(above == mine && runners_[static_cast<size_t>(order_[k - 1])].Number <
                                                          runners_[i].Number)) {
            return false;
        }
        above = mine;
        Lane(first, Column::DrainFactor) = drainFactors[ahead - mine <= M::DraftRange];
    }
    return true;
}

void HorseRaceSimulator::UpdateLead(double time) {
    const int c = order_.front();
    const double first = At(Column::Distance, static_cast<size_t>(c));
    if (leader_ < 0) {
        if (first >= M::FirstLeadDistance) leader_ = c;
        return;
    }
    if (c == leader_) return;
    const auto& leader = runners_[static_cast<size_t>(leader_)];
    if (!leader.IsFinished &&
        first - At(Column::Distance, static_cast<size_t>(leader_)) <= M::LeadChangeMargin)
        return;
    events_.push_back({time, RaceEventType::LeadChange, runners_[static_cast<size_t>(c)].Number, first,
                       static_cast<double>(leader.Number)});
    leader_ = c;
}

void HorseRaceSimulator::Publish() {
    for (size_t i = 0; i < runners_.size(); ++i) {
        HorseSimulationState& horse = state_.Horses[i];
        horse.Distance = At(Column::Distance, i);
        horse.Speed = At(Column::Speed, i);
        horse.Energy = At(Column::Energy, i);
        horse.IsFinished = runners_[i].IsFinished;
        horse.FinishTime = runners_[i].FinishTime;
    }
    for (size_t k = 0; k < order_.size(); ++k) {
        state_.Horses[static_cast<size_t>(order_[k])].Position = static_cast<int32_t>(k + 1);
    }
}

// Formed in the simulator's own lists, then copied into the snapshot list in one piece each: a
// snapshot is taken every few steps.
void HorseRaceSimulator::TakeSnapshot() {
    const size_t count = runners_.size();
    HorseSnapshot* const horses = snapshotHorses_.data();
    int32_t* const numbers = snapshotOrder_.data();
    for (size_t k = 0; k < count; ++k) {
        const auto index = static_cast<size_t>(order_[k]);
        const Runner& h = runners_[index];
        const size_t first = first_[index];
        horses[index] = {h.Number,
                         Lane(first, Column::Distance),
                         Lane(first, Column::Speed),
                         Lane(first, Column::Energy),
                         static_cast<int32_t>(k + 1),
                         h.IsFinished};
        numbers[k] = h.Number;
    }
    snapshots_.Add(state_.Time, snapshotHorses_, snapshotOrder_);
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

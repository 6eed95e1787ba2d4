#pragma once
// The fixed-step race model: from a configuration, a seed and settings to the whole race.
// Every formula is evaluated exactly as written, each operation rounded to double (the build
// forbids contraction into fused multiply-adds), so equal inputs give bit-identical races on
// every device. Draws come only from the runners' own streams, in a fixed count and order.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "games/racing/engine/DeterministicRandom.h"
#include "games/racing/engine/HorseAttributes.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceResult.h"
#include "games/racing/engine/RaceSeed.h"
#include "games/racing/engine/SimulationSettings.h"

namespace Games::HorseRacing {

// One runner during a run, as it stands after the last step.
struct HorseSimulationState {
    HorseSimulationState(HorseDefinition horse, HorseAttributes attributes)
        : Horse(std::move(horse)), Attributes(attributes), Number(Horse.Number()) {}

    HorseDefinition Horse;
    HorseAttributes Attributes;
    double Distance = 0;  // keeps growing after the finish
    double Speed = 0;
    double Energy = 1;
    bool IsFinished = false;
    double FinishTime = -1;
    int32_t Position = 0;
    int32_t Number;
};

struct RaceSimulationState {
    double Time = 0;
    int32_t StepCount = 0;
    int32_t FinishedCount = 0;
    bool IsComplete = false;
    std::vector<HorseSimulationState> Horses;  // field order
};

class HorseRaceSimulator {
public:
    struct Model {
        static constexpr double ReferenceSpeed = 17.3;
        static constexpr double TopSpeedCruiseWeight = 0.6;
        static constexpr double CruisePace = 0.86;
        static constexpr double BreakPace = 0.98;
        static constexpr double BreakDistanceFraction = 0.15;
        static constexpr double Deceleration = 5.0;
        static constexpr double PullUpDeceleration = 4.0;
        static constexpr double DrainPerSecond = 0.0125;
        static constexpr double DrainReferenceLength = 1000.0;
        static constexpr double StaminaDrainBase = 1.5;
        static constexpr double StaminaDrainRange = 0.9;
        static constexpr double RecoveryBase = 0.003;
        static constexpr double RecoveryEasing = 0.02;
        static constexpr double DraftRange = 3.0;
        static constexpr double DraftDrainMultiplier = 0.88;
        static constexpr double FatigueStart = 0.5;
        static constexpr double MaxFatigueSlowdown = 0.2;
        static constexpr double FatigueResistanceEffect = 0.65;
        static constexpr double SprintStartFraction = 0.7;
        static constexpr double SprintRampFraction = 0.1;
        static constexpr double MaxSprintBonus = 0.18;
        static constexpr double SprintEnergyNeeded = 0.25;
        static constexpr double FormBaseAmplitude = 0.01;
        static constexpr double FormVariationAmplitude = 0.07;
        static constexpr double FormResponse = 1.5;
        static constexpr double DipRatePerSecond = 0.07;
        static constexpr double MinDipMultiplier = 0.84;
        static constexpr double MaxDipMultiplier = 0.93;
        static constexpr double MinDipSeconds = 0.8;
        static constexpr double MaxDipSeconds = 2.0;
        static constexpr double StyleEarly = 0.1;
        static constexpr double StyleLate = 0.08;
        static constexpr double StyleSwitchFraction = 0.55;
        static constexpr double ClassSpread = 0.05;
        static constexpr double CleanJumpBase = 0.8;
        static constexpr double CleanJumpRange = 0.19;
        static constexpr double MinStumbleMultiplier = 0.8;
        static constexpr double MaxStumbleMultiplier = 0.92;
        static constexpr double MinStumbleSeconds = 0.5;
        static constexpr double MaxStumbleSeconds = 1.1;
        static constexpr double LeadChangeMargin = 0.25;
        static constexpr double FirstLeadDistance = 2.0;
        static constexpr uint64_t RaceStream = 8192;
        static constexpr std::array<double, 5> JumpFractions = {0.22, 0.38, 0.54, 0.70, 0.86};
    };

    // Absent settings: SimulationSettings::For(the configuration's game). Throws
    // std::invalid_argument for an empty field or a repeated runner number.
    HorseRaceSimulator(const RaceConfiguration& configuration, RaceSeed seed,
                       const std::optional<SimulationSettings>& settings = std::nullopt);

    static HorseRaceResult Simulate(const RaceConfiguration& configuration, RaceSeed seed,
                                    const std::optional<SimulationSettings>& settings = std::nullopt);

    // Steps until complete, then builds the result.
    HorseRaceResult Run();
    // One time step of the whole field; nothing once complete. Throws std::logic_error when the
    // step limit is reached before every runner finished.
    void Step();

    const RaceSimulationState& State() const { return state_; }
    RaceSeed Seed() const { return seed_; }
    const SimulationSettings& Settings() const { return settings_; }

private:
    // The numbers of a step, a runner a lane, lanes in groups (field order, the last group
    // padded), each group's columns together: the pace and move of a group's runners are computed
    // at once, each lane with exactly the operations a runner alone would get.
    enum class Column : size_t {
        Distance,
        Speed,
        Energy,
        Form,
        FormTarget,
        Live,           // 1 while out of the gate and not finished, else 0 (no target)
        PaceBase,       // the break's or the cruise's pace, by the distance
        Style,          // the early or the late style, by the distance
        Ramp,           // the sprint ramp: 0 before it, 1 once full
        DipFactor,      // the dip's multiplier while it runs, else 1
        StumbleFactor,  // the stumble's multiplier while it runs, else 1
        Slowdown,       // the speed lost while above the target; the pull-up's once finished
        DrainFactor,    // 1, or the draft's multiplier while drafting
        TopSpeed,
        ClassTop,
        ClassCruise,
        SprintScale,
        FatigueResistance,
        Acceleration,
        DrainBase,  // this and the two below are 0 while a runner stands or has finished
        Recovery,
        BaseRecovery,
        Before,  // the distance before the last move
        Count
    };
    static constexpr size_t GroupWidth = 4;
    // The rest of a runner: its draws and what decides them, and its finish.
    struct Runner {
        explicit Runner(uint64_t streamSeed) : Rng(streamSeed) {}

        DeterministicRandom Rng;
        double NextFormChange = 0;
        double DipLeft = 0;
        double DipMultiplier = 1;
        double StumbleLeft = 0;
        double StumbleMultiplier = 1;
        double NextJumpDistance = 0;  // infinite once every jump is taken
        double NextCheck = 0;         // the distance from which the pace or a jump needs a look
        uint64_t DipLimit = 0;        // the dip's chance a step, as a limit on the draw
        double FormAmplitude = 0, CleanJump = 0, SprintScale = 0, StyleEarly = 0, StyleLate = 0;
        double DrainBase = 0, Recovery = 0, BaseRecovery = 0;
        double FinishTime = -1;
        double StartReaction = 0;
        int32_t Number = 0;
        int32_t NextJump = 0;
        bool IsFinished = false;
        bool SprintAnnounced = false;
    };
    // The settings-derived numbers of a step, copied into the stepping code as values.
    struct Course {
        double dt, length, formBlend, drainRate, decelerationStep, pullUpStep;
        double breakDistance, switchDistance, sprintDistance, rampFullDistance;
    };
    // The moves of every group, on lanes of the vector type V: two at a time everywhere, four where
    // the processor has the instructions.
    template <class V>
    static bool MoveLanes(double* lanes, size_t groups, const Course& course);
    static bool MoveNarrow(double* lanes, size_t groups, const Course& course);
    static bool MoveWide(double* lanes, size_t groups, const Course& course);

    static size_t Slot(Column column, size_t runner) {
        return (runner / GroupWidth * static_cast<size_t>(Column::Count) + static_cast<size_t>(column)) *
                   GroupWidth +
               runner % GroupWidth;
    }
    double& At(Column column, size_t runner) { return lanes_[Slot(column, runner)]; }
    double At(Column column, size_t runner) const { return lanes_[Slot(column, runner)]; }
    // A runner's column by its first slot, kept at hand in the stepping loops.
    double& Lane(size_t first, Column column) {
        return lanes_[first + static_cast<size_t>(column) * GroupWidth];
    }
    void SetConstants(size_t index, const HorseAttributes& a);

    void Advance();  // one step of the whole field, leaving the public state behind
    void Prepare(double now);
    void Passed(size_t index, double now, double distance);
    void Move(double now);
    void RecordFinishers();
    void UpdateOrder();
    bool Draft(size_t finished);
    void UpdateLead(double time);
    void Publish();
    void TakeSnapshot();
    void AddEvent(double time, RaceEventType type, size_t index, double value);
    HorseRaceResult BuildResult(bool release);

    RaceConfiguration configuration_;
    SimulationSettings settings_;
    RaceSeed seed_;
    Course course_{};
    int32_t stepsPerSnapshot_;
    int32_t untilSnapshot_ = 0;
    int64_t stepLimit_;
    std::array<double, 5> jumps_{};
    RaceSimulationState state_;
    std::vector<Runner> runners_;  // field order
    size_t groups_ = 0;
    std::vector<double> lanes_;  // group by group, column by column
    std::vector<size_t> first_;  // each runner's first slot in lanes_
    std::vector<int> running_;   // out of the gate and not finished, in field order
    int32_t waiting_ = 0;        // still in the gate
    std::vector<int> order_;     // the finished by finish, then the rest by distance
    std::vector<int> finishers_;
    std::vector<HorseSnapshot> snapshotHorses_;  // the next snapshot's, before it joins the list
    std::vector<int32_t> snapshotOrder_;
    RaceSnapshotList snapshots_;
    std::vector<RaceEvent> events_;
    int leader_ = -1;
};

}  // namespace Games::HorseRacing

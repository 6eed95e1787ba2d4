/*
 * Checks the random generator, the attributes and whole races against pinned values, so that a
 * change in even one bit of the results shows. `CheckKnownValues` collects mismatches as lines of
 * text and leaves it to the caller to report them; an empty list means that all matched. Races are
 * compared through `Digest`, which feeds a result number by number into a `Digester`.
 * `DefaultField` supplies the runners for the reference races and for other tests. An intended
 * change to the engine's arithmetic or to the digest's input means pinning new values.
 */
#include "tests/games/racing/engine/KnownRaces.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "games/racing/engine/DeterministicRandom.h"
#include "games/racing/engine/HorseRaceSimulator.h"

namespace Games::HorseRacing::Testing {

namespace {

// This is 64-bit FNV-1a: each byte is XORed in first, then the hash is multiplied. The order of
// the `Add` calls is therefore part of the value.
class Digester {
public:
    // Shifting takes the lowest byte first whatever the machine's byte order, so the digest is the
    // same on every architecture.
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (i * 8)) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    // The bit pattern goes in, not a rounded value: a difference in the last bit changes the
    // digest, and so does 0.0 against -0.0.
    void Add(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    // Sign extension gives negative numbers one fixed 64-bit form: -1 goes in as eight 0xFF bytes.
    void Add(int32_t v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string Hex(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIX64, v);
    return text;
}

// Gathers every mismatch instead of stopping at the first, so one run shows how far a change
// reaches.
struct Failures {
    std::vector<std::string> lines;

    void Hex(const std::string& what, uint64_t actual, uint64_t expected) {
        // The qualified name is needed because the member `Hex` hides the free function inside
        // this struct.
        if (actual != expected)
            lines.push_back(what + ": " + Testing::Hex(actual) + ", expected " + Testing::Hex(expected));
    }
    void Int(const std::string& what, int64_t actual, int64_t expected) {
        if (actual != expected) {
            lines.push_back(what + ": " + std::to_string(actual) + ", expected " + std::to_string(expected));
        }
    }
    // `expected` is given rounded to `decimals` places.
    void Near(const std::string& what, double actual, double expected, int decimals) {
        // Half a unit in the last given place, plus a little slack for the rounding of the
        // arithmetic: 9 decimals allow a difference of about 5e-10.
        const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-15;
        // Written as a negated <= so that NaN counts as a mismatch; a plain > would let it pass.
        if (!(std::fabs(actual - expected) <= tolerance)) {
            char text[128];
            // Text too long for the buffer is cut off, not written past its end.
            std::snprintf(text, sizeof text, "%s: %.15f, expected %.*f", what.c_str(), actual, decimals,
                          expected);
            lines.push_back(text);
        }
    }
};

struct ReferenceRace {
    const char* name;
    uint64_t seed;
    int runners;
    // Only a reference is kept, so the settings have to live as long as the table of races.
    const SimulationSettings& settings;
    std::vector<int32_t> order;  // empty: not given
    double winningTime;          // < 0: not given
    double lastFinish;
    int steps, snapshots, events;
    uint64_t digest;
};

// Values marked as not given are skipped, but the digest is always compared. The others say what
// moved when the digest no longer matches.
void CheckRace(Failures& f, const ReferenceRace& race) {
    const auto field = DefaultField(race.runners);
    const RaceConfiguration configuration(std::string("known"), field, field.front(), 10, std::nullopt,
                                          std::nullopt);
    // Built by hand rather than through the static `Simulate`, because the step count is read from
    // the simulator's state after the run.
    HorseRaceSimulator simulator(configuration, RaceSeed(race.seed), race.settings);
    const HorseRaceResult result = simulator.Run();
    const std::string name = race.name;

    if (!race.order.empty()) {
        std::vector<int32_t> order;
        for (const auto& finish : result.FinishOrder()) order.push_back(finish.Horse.Number());
        if (order != race.order) {
            std::string text = name + " finish order:";
            for (int32_t n : order) text += " " + std::to_string(n);
            f.lines.push_back(text);
        }
    }
    if (race.winningTime >= 0) f.Near(name + " winning time", result.WinningTime(), race.winningTime, 9);
    if (race.lastFinish >= 0) f.Near(name + " last finish", result.Duration(), race.lastFinish, 9);
    if (race.steps >= 0) f.Int(name + " steps", simulator.State().StepCount, race.steps);
    if (race.snapshots >= 0)
        f.Int(name + " snapshots", static_cast<int64_t>(result.Snapshots().size()), race.snapshots);
    if (race.events >= 0) f.Int(name + " events", static_cast<int64_t>(result.Events().size()), race.events);
    f.Hex(name + " digest", Digest(result), race.digest);
}

}  // namespace

// Numbers run from 1 in list order, which tests rely on when they index by number minus one. Names
// repeat after ten, so the number alone identifies a runner.
std::vector<HorseDefinition> DefaultField(int count) {
    static const char* const names[] = {"Thunder", "Lightning", "Storm", "Blaze",  "Comet",
                                        "Shadow",  "Rocket",    "Flash", "Spirit", "Arrow"};
    std::vector<HorseDefinition> field;
    for (int i = 0; i < count; ++i) field.emplace_back(i + 1, names[i % 10]);
    return field;
}

// Adding, dropping or reordering a field here changes every pinned race digest, even if the races
// stay the same.
uint64_t Digest(const HorseRaceResult& result) {
    Digester d;
    for (const auto& finish : result.FinishOrder()) {
        d.Add(finish.Horse.Number());
        d.Add(finish.Position);
        d.Add(finish.FinishTime);
    }
    d.Add(result.Duration());
    for (const auto& snapshot : result.Snapshots()) {
        d.Add(snapshot.Time);
        for (const auto& h : snapshot.Horses) {
            d.Add(h.HorseNumber);
            d.Add(h.Distance);
            d.Add(h.Speed);
            d.Add(h.Energy);
            d.Add(h.Position);
            d.Add(static_cast<int32_t>(h.HasFinished));
        }
        for (int32_t n : snapshot.Order) d.Add(n);
    }
    for (const auto& e : result.Events()) {
        d.Add(e.Time);
        // The event type goes in as its underlying number, so renumbering the enum changes the
        // digests too.
        d.Add(static_cast<int32_t>(e.Type));
        d.Add(e.HorseNumber);
        d.Add(e.Distance);
        d.Add(e.Value);
    }
    return d.Value();
}

std::vector<std::string> CheckKnownValues() {
    Failures f;

    DeterministicRandom zero(0);
    // The very first draw is checked on a fresh generator; an earlier call to it would shift the
    // output.
    f.Hex("first output of seed 0", zero.NextUInt64(), 0x99EC5F36CB75F2B4ull);
    f.Hex("Derive(4097) of seed 0", RaceSeed(0).Derive(4097), 0xD6E96FA22CBEC57Dull);

    // Checked before the races: if attributes are already off, the race mismatches that follow
    // probably share that cause.
    const HorseAttributes a = HorseAttributeGenerator::Generate(RaceSeed(0), 1);
    f.Near("runner 1 StartReactionSeconds", a.StartReactionSeconds, 0.166346328411, 12);
    f.Near("runner 1 Acceleration", a.Acceleration, 4.353876106103, 12);
    f.Near("runner 1 TopSpeed", a.TopSpeed, 17.493024366419, 12);
    f.Near("runner 1 Stamina", a.Stamina, 0.207017135798, 12);
    f.Near("runner 1 Consistency", a.Consistency, 0.167837781576, 12);
    f.Near("runner 1 DayClass", a.DayClass, 0.481287195716, 12);

    // The two reference races, then bit-exact digests pinned on x86-64 that every other
    // architecture and optimisation level must reproduce.
    const ReferenceRace races[] = {
        {"horse seed 0",
         0,
         10,
         SimulationSettings::Horse(),
         {9, 8, 1, 5, 6, 10, 2, 7, 3, 4},
         44.731653432,
         49.550702697,
         992,
         200,
         51,
         0x7CCA68C72C0F2FDEull},
        {"dog seed 0",
         0,
         10,
         SimulationSettings::Dog(),
         {9, 8, 1, 5, 10, 2, 6, 7, 4, 3},
         26.347291627,
         -1,
         590,
         119,
         41,
         0x3AAD33F9FD297096ull},
        {"horse seed 1", 1, 10, SimulationSettings::Horse(), {}, -1, -1, -1, -1, -1, 0x9F212A6F3AE85A6Bull},
        {"horse 5 runners",
         0xDEADBEEFCAFEF00Dull,
         5,
         SimulationSettings::Horse(),
         {},
         -1,
         -1,
         -1,
         -1,
         -1,
         0x5F919923512FD160ull},
        {"default length, top seed",
         UINT64_MAX,
         8,
         SimulationSettings::Default(),
         {},
         -1,
         -1,
         -1,
         -1,
         -1,
         0x3ABEB1B64F3C91EDull},
    };
    for (const auto& race : races) CheckRace(f, race);

    // One digest over a spread of races: every field size up to 13, gaps and negatives among the
    // numbers, the three tracks and odd lengths, steps and snapshot intervals, so a change that
    // moves a bit only on some course or in some rare turn of a race shows.
    const SimulationSettings courses[] = {SimulationSettings::Horse(),
                                          SimulationSettings::Dog(),
                                          SimulationSettings::Default(),
                                          SimulationSettings(97.5, 0.01, 0.05),
                                          SimulationSettings(2500, 0.1, 0.3, 400),
                                          SimulationSettings(5, 0.05, 0.2)};
    // Takes in the digest of each race, so the order of the races counts as well.
    Digester spread;
    for (int i = 0; i < 48; ++i) {
        std::vector<HorseDefinition> field;
        // 5 and 13 share no factor, so 13 races in a row meet each size from 1 to 13 once: the
        // first are 1, 6, 11 and 3.
        const int count = 1 + (i * 5) % 13;
        // In every fourth race the numbers run -100, -63, -26, 11 and so on, to catch code that
        // takes a number for an index or expects it to be positive.
        for (int k = 0; k < count; ++k) field.emplace_back(i % 4 == 0 ? k * 37 - 100 : k + 1, "Runner");
        const RaceConfiguration configuration(std::string("spread"), field, field.front(), 10, std::nullopt,
                                              std::nullopt);
        // The unsigned product wraps modulo 2^64, which is well defined, and spreads the seeds
        // over the whole range; the first one is 0.
        const auto seed = RaceSeed(static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
        // Each of the six courses comes up eight times in the 48 races.
        spread.Add(Digest(HorseRaceSimulator::Simulate(configuration, seed, courses[i % 6])));
    }
    // A mismatch here does not say which race moved; to find it, compare the separate digests from
    // before and after the change.
    f.Hex("spread of races digest", spread.Value(), 0xC9A2205676476855ull);
    return f.lines;
}

}  // namespace Games::HorseRacing::Testing

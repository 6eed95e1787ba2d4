/*
 * Loads the packaged horse model and decides whether it can be used. LoadPackaged turns the
 * record's paths and clip names into loaded parts, g_slot holds the resulting set, and Current
 * hands it out or returns null so that callers use procedural horses. Override and
 * SetProceduralOnly change what Current answers, and Reset undoes both.
 */
#include "games/racing/presentation/HorseModelSet.h"

#include <string>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// The packaged record: resource paths, clip names and the tuning.
struct HorseModelRecord : PackagedModels::RunnerRecord, HorseModelTuning {
    // These are paths, while the members of the same names in HorseModelSet hold the loaded
    // materials.
    std::string hair, horseshoe, saddle, cornea;
    std::vector<std::string> saddleByHorse;
    std::string gallop;
};
KIT_JSON_DECLARE(HorseModelRecord);
// The list covers inherited fields too: model, coat, idle and walk come from RunnerRecord, the
// numbers from HorseModelTuning.
KIT_JSON_RECORD(HorseModelRecord, model, coat, hair, horseshoe, saddle, cornea, saddleByHorse, idle, walk,
                gallop, modelLength, noseForward, forwardSign, groundY, raceLength, gallopClipHz, walkClipHz,
                gallopHzAtRaceSpeed, raceSpeedReference, minGallopHz, maxGallopHz, walkHzPerMps)

namespace {

namespace Packaged = PackagedModels;

Packaged::Slot<HorseModelSet> g_slot;
bool g_proceduralOnly = false;

std::shared_ptr<HorseModelSet> LoadPackaged() {
    const auto record = Packaged::ReadRecord<HorseModelRecord>(
        HorseModelSet::ResourceName,
        "HorseModelSet: the packaged record is unreadable; using the procedural horses");
    if (!record) return nullptr;
    auto set = std::make_shared<HorseModelSet>();
    set->LoadParts(*record);
    // Copies just the tuning part of the record, all twelve numbers in one assignment, so a field
    // added to HorseModelTuning is carried over here without another line.
    static_cast<HorseModelTuning&>(*set) = *record;
    set->hair = Packaged::LoadMaterial(record->hair);
    set->horseshoe = Packaged::LoadMaterial(record->horseshoe);
    set->saddle = Packaged::LoadMaterial(record->saddle);
    set->cornea = Packaged::LoadMaterial(record->cornea);
    // One entry is pushed per path whatever the load returns, which keeps each index in step with
    // its runner number.
    for (const std::string& path : record->saddleByHorse)
        set->saddleByHorse.push_back(Packaged::LoadMaterial(path));
    // Needs the model that LoadParts has set, so it has to come after that call.
    set->gallop = Packaged::ClipOf(set->model.get(), record->gallop);
    return set;
}

}  // namespace

const HorseModelSet* HorseModelSet::Current() {
    // Tested before the slot is asked, so procedural-only mode does not start a load.
    if (g_proceduralOnly) return nullptr;
    const auto& set = g_slot.Get(LoadPackaged);
    // A set without a model or a gallop clip counts as none. The caller gets a plain pointer
    // without ownership and should not keep it across Override or Reset.
    return set && set->model && set->gallop ? set.get() : nullptr;
}

bool HorseModelSet::ProceduralOnly() { return g_proceduralOnly; }
void HorseModelSet::SetProceduralOnly(bool proceduralOnly) { g_proceduralOnly = proceduralOnly; }

void HorseModelSet::Override(std::shared_ptr<HorseModelSet> set) { g_slot.Override(std::move(set)); }

// Runner 1 uses entry 0. With three entries, runners 0 and 4 get the common saddle, as does a
// runner whose own entry is empty; the common saddle may itself be null.
std::shared_ptr<Kit::Gfx::Material> HorseModelSet::SaddleFor(int32_t horseNumber) const {
    if (horseNumber >= 1 && static_cast<size_t>(horseNumber) <= saddleByHorse.size() &&
        saddleByHorse[static_cast<size_t>(horseNumber - 1)])
        return saddleByHorse[static_cast<size_t>(horseNumber - 1)];
    return saddle;
}

void HorseModelSet::Reset() {
    g_slot.Reset();
    g_proceduralOnly = false;
}

KIT_STATIC_RESET(HorseModelSet::Reset)

}  // namespace Games::HorseRacing

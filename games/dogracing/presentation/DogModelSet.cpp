/*
 * Builds the packaged dog set from its JSON record and hands it out only when both its model and
 * its run clip are there. Loading, override and reset all go through one file-level slot, and
 * Current applies the completeness test to whatever that slot returns.
 */
#include "games/dogracing/presentation/DogModelSet.h"

#include <string>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::DogRacing {

// The packaged record: resource paths, clip names and the tuning.
struct DogModelRecord : HorseRacing::PackagedModels::RunnerRecord, DogModelTuning {
    std::string furCards, run;
};
KIT_JSON_DECLARE(DogModelRecord);
KIT_JSON_RECORD(DogModelRecord, model, coat, furCards, idle, walk, run, modelLength, noseZ, raceLength,
                runClipHz, walkClipHz, runStrideModel, walkStrideModel, minRunHz, maxRunHz)

namespace {

namespace Packaged = HorseRacing::PackagedModels;

Packaged::Slot<DogModelSet> g_slot;

std::shared_ptr<DogModelSet> LoadPackaged() {
    const auto record = Packaged::ReadRecord<DogModelRecord>(
        DogModelSet::ResourceName,
        "DogModelSet: the packaged record is unreadable; using the procedural dogs");
    if (!record) return nullptr;
    auto set = std::make_shared<DogModelSet>();
    set->LoadParts(*record);
    // Copies just the tuning base of the record in one assignment, so a field added to
    // DogModelTuning is carried over here, but must also be listed in KIT_JSON_RECORD to be read.
    static_cast<DogModelTuning&>(*set) = *record;
    set->furCards = Packaged::LoadMaterial(record->furCards);
    // The clip is looked up in the model, so this has to follow LoadParts.
    set->run = Packaged::ClipOf(set->model.get(), record->run);
    return set;
}

}  // namespace

const DogModelSet* DogModelSet::Current() {
    const auto& set = g_slot.Get(LoadPackaged);
    // The raw pointer does not keep the set alive.
    return set && set->model && set->run ? set.get() : nullptr;
}

void DogModelSet::Override(std::shared_ptr<DogModelSet> set) { g_slot.Override(std::move(set)); }

void DogModelSet::Reset() { g_slot.Reset(); }

KIT_STATIC_RESET(DogModelSet::Reset)

}  // namespace Games::DogRacing

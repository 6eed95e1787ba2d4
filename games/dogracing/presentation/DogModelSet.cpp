#include "games/dogracing/presentation/DogModelSet.h"

#include <string>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::DogRacing {

// The packaged record: resource paths, clip names and the tuning.
struct DogModelRecord {
    std::string model, coat, furCards;
    std::string idle, walk, run;
    float modelLength = 1;
    float noseZ = 0.41f;
    float raceLength = 1.9f;
    float runClipHz = 2.5f;
    float walkClipHz = 1.65f;
    float runStrideModel = 1.3f;
    float walkStrideModel = 0.38f;
    float minRunHz = 1.6f;
    float maxRunHz = 3.2f;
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
    set->model = Packaged::LoadModel(record->model);
    set->coat = Packaged::LoadMaterial(record->coat);
    set->furCards = Packaged::LoadMaterial(record->furCards);
    set->idle = Packaged::ClipOf(set->model.get(), record->idle);
    set->walk = Packaged::ClipOf(set->model.get(), record->walk);
    set->run = Packaged::ClipOf(set->model.get(), record->run);
    set->modelLength = record->modelLength;
    set->noseZ = record->noseZ;
    set->raceLength = record->raceLength;
    set->runClipHz = record->runClipHz;
    set->walkClipHz = record->walkClipHz;
    set->runStrideModel = record->runStrideModel;
    set->walkStrideModel = record->walkStrideModel;
    set->minRunHz = record->minRunHz;
    set->maxRunHz = record->maxRunHz;
    return set;
}

}  // namespace

const DogModelSet* DogModelSet::Current() {
    const auto& set = g_slot.Get(LoadPackaged);
    return set && set->model && set->run ? set.get() : nullptr;
}

void DogModelSet::Override(std::shared_ptr<DogModelSet> set) { g_slot.Override(std::move(set)); }

void DogModelSet::Reset() { g_slot.Reset(); }

KIT_STATIC_RESET(DogModelSet::Reset)

}  // namespace Games::DogRacing

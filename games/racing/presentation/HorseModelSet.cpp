#include "games/racing/presentation/HorseModelSet.h"

#include <string>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// The packaged record: resource paths, clip names and the tuning.
struct HorseModelRecord {
    std::string model, coat, hair, horseshoe, saddle, cornea;
    std::vector<std::string> saddleByHorse;
    std::string idle, walk, gallop;
    float modelLength = 30;
    float noseForward = 0;
    int32_t forwardSign = 1;
    float groundY = 0;
    float raceLength = 3.4f;
    float gallopClipHz = 1.04f;
    float walkClipHz = 1;
    float gallopHzAtRaceSpeed = 2.2f;
    float raceSpeedReference = 16;
    float minGallopHz = 1.3f;
    float maxGallopHz = 2.8f;
    float walkHzPerMps = 0.55f;
};
KIT_JSON_DECLARE(HorseModelRecord);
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
    set->model = Packaged::LoadModel(record->model);
    set->coat = Packaged::LoadMaterial(record->coat);
    set->hair = Packaged::LoadMaterial(record->hair);
    set->horseshoe = Packaged::LoadMaterial(record->horseshoe);
    set->saddle = Packaged::LoadMaterial(record->saddle);
    set->cornea = Packaged::LoadMaterial(record->cornea);
    for (const std::string& path : record->saddleByHorse)
        set->saddleByHorse.push_back(Packaged::LoadMaterial(path));
    set->idle = Packaged::ClipOf(set->model.get(), record->idle);
    set->walk = Packaged::ClipOf(set->model.get(), record->walk);
    set->gallop = Packaged::ClipOf(set->model.get(), record->gallop);
    set->modelLength = record->modelLength;
    set->noseForward = record->noseForward;
    set->forwardSign = record->forwardSign;
    set->groundY = record->groundY;
    set->raceLength = record->raceLength;
    set->gallopClipHz = record->gallopClipHz;
    set->walkClipHz = record->walkClipHz;
    set->gallopHzAtRaceSpeed = record->gallopHzAtRaceSpeed;
    set->raceSpeedReference = record->raceSpeedReference;
    set->minGallopHz = record->minGallopHz;
    set->maxGallopHz = record->maxGallopHz;
    set->walkHzPerMps = record->walkHzPerMps;
    return set;
}

}  // namespace

const HorseModelSet* HorseModelSet::Current() {
    if (g_proceduralOnly) return nullptr;
    const auto& set = g_slot.Get(LoadPackaged);
    return set && set->model && set->gallop ? set.get() : nullptr;
}

bool HorseModelSet::ProceduralOnly() { return g_proceduralOnly; }
void HorseModelSet::SetProceduralOnly(bool proceduralOnly) { g_proceduralOnly = proceduralOnly; }

void HorseModelSet::Override(std::shared_ptr<HorseModelSet> set) { g_slot.Override(std::move(set)); }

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

#include "games/racing/presentation/HorseModelSet.h"

#include <string>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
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

std::shared_ptr<HorseModelSet> g_set;
bool g_looked = false;
bool g_proceduralOnly = false;

std::shared_ptr<Kit::Gfx::Material> MaterialAt(const std::string& path) {
    return path.empty() ? nullptr : Kit::Gfx::Material::Load(path);
}

std::shared_ptr<HorseModelSet> LoadPackaged() {
    const auto text = Kit::Resources::LoadText(HorseModelSet::ResourceName);
    if (!text) return nullptr;
    const auto record = Kit::Json::Read<HorseModelRecord>(*text);
    if (!record) {
        Kit::Log::Warning("HorseModelSet: the packaged record is unreadable; using the procedural horses");
        return nullptr;
    }
    auto set = std::make_shared<HorseModelSet>();
    if (!record->model.empty())
        if (auto model = Kit::Anim::Model::Load(record->model))
            set->model = std::make_shared<const Kit::Anim::Model>(std::move(*model));
    set->coat = MaterialAt(record->coat);
    set->hair = MaterialAt(record->hair);
    set->horseshoe = MaterialAt(record->horseshoe);
    set->saddle = MaterialAt(record->saddle);
    set->cornea = MaterialAt(record->cornea);
    for (const std::string& path : record->saddleByHorse) set->saddleByHorse.push_back(MaterialAt(path));
    if (set->model) {
        const auto clip = [&](const std::string& name) {
            return name.empty() ? nullptr : set->model->Clip(name);
        };
        set->idle = clip(record->idle);
        set->walk = clip(record->walk);
        set->gallop = clip(record->gallop);
    }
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
    if (!g_set && !g_looked) {
        g_looked = true;
        g_set = LoadPackaged();
    }
    return g_set && g_set->model && g_set->gallop ? g_set.get() : nullptr;
}

bool HorseModelSet::ProceduralOnly() { return g_proceduralOnly; }
void HorseModelSet::SetProceduralOnly(bool proceduralOnly) { g_proceduralOnly = proceduralOnly; }

void HorseModelSet::Override(std::shared_ptr<HorseModelSet> set) {
    g_set = std::move(set);
    g_looked = true;
}

std::shared_ptr<Kit::Gfx::Material> HorseModelSet::SaddleFor(int32_t horseNumber) const {
    if (horseNumber >= 1 && static_cast<size_t>(horseNumber) <= saddleByHorse.size() &&
        saddleByHorse[static_cast<size_t>(horseNumber - 1)])
        return saddleByHorse[static_cast<size_t>(horseNumber - 1)];
    return saddle;
}

void HorseModelSet::Reset() {
    g_set.reset();
    g_looked = false;
    g_proceduralOnly = false;
}

KIT_STATIC_RESET(HorseModelSet::Reset)

}  // namespace Games::HorseRacing

#include "games/dogracing/presentation/DogModelSet.h"

#include <string>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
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

std::shared_ptr<DogModelSet> g_set;
bool g_looked = false;

std::shared_ptr<Kit::Gfx::Material> MaterialAt(const std::string& path) {
    return path.empty() ? nullptr : Kit::Gfx::Material::Load(path);
}

std::shared_ptr<DogModelSet> LoadPackaged() {
    const auto text = Kit::Resources::LoadText(DogModelSet::ResourceName);
    if (!text) return nullptr;
    const auto record = Kit::Json::Read<DogModelRecord>(*text);
    if (!record) {
        Kit::Log::Warning("DogModelSet: the packaged record is unreadable; using the procedural dogs");
        return nullptr;
    }
    auto set = std::make_shared<DogModelSet>();
    if (!record->model.empty())
        if (auto model = Kit::Anim::Model::Load(record->model))
            set->model = std::make_shared<const Kit::Anim::Model>(std::move(*model));
    set->coat = MaterialAt(record->coat);
    set->furCards = MaterialAt(record->furCards);
    if (set->model) {
        const auto clip = [&](const std::string& name) {
            return name.empty() ? nullptr : set->model->Clip(name);
        };
        set->idle = clip(record->idle);
        set->walk = clip(record->walk);
        set->run = clip(record->run);
    }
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
    if (!g_looked) {
        g_looked = true;
        g_set = LoadPackaged();
    }
    return g_set && g_set->model && g_set->run ? g_set.get() : nullptr;
}

void DogModelSet::Override(std::shared_ptr<DogModelSet> set) {
    g_set = std::move(set);
    g_looked = true;
}

void DogModelSet::Reset() {
    g_set.reset();
    g_looked = false;
}

KIT_STATIC_RESET(DogModelSet::Reset)

}  // namespace Games::DogRacing

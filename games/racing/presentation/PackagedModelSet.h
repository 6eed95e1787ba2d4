#pragma once
// What the optional packaged runner model sets (horse, jockey and dog) share: their record read
// from the packaged resources, the parts every runner set names (the model, its coat, the standing
// and walking clips), and the slot that looks the set up once per process and lets tests and tools
// put one in its place.

#include <memory>
#include <optional>
#include <string>

#include "kit/anim/AnimationClip.h"
#include "kit/anim/Model.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Material.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing::PackagedModels {

// Nothing for an empty path or a model that does not load.
inline std::shared_ptr<const Kit::Anim::Model> LoadModel(const std::string& path) {
    if (path.empty()) return nullptr;
    auto model = Kit::Anim::Model::Load(path);
    return model ? std::make_shared<const Kit::Anim::Model>(std::move(*model)) : nullptr;
}

// Nothing for an empty path.
inline std::shared_ptr<Kit::Gfx::Material> LoadMaterial(const std::string& path) {
    return path.empty() ? nullptr : Kit::Gfx::Material::Load(path);
}

// Nothing without a model or for an empty name.
inline std::shared_ptr<Kit::Anim::AnimationClip> ClipOf(const Kit::Anim::Model* model,
                                                        const std::string& name) {
    return model && !name.empty() ? model->Clip(name) : nullptr;
}

// The paths and clip names every runner set's record holds; a set's record adds its own.
struct RunnerRecord {
    std::string model, coat, idle, walk;
};

// The same parts loaded; none for an empty path, a model that does not load or a missing clip.
struct RunnerParts {
    std::shared_ptr<const Kit::Anim::Model> model;
    std::shared_ptr<Kit::Gfx::Material> coat;
    std::shared_ptr<Kit::Anim::AnimationClip> idle, walk;

    void LoadParts(const RunnerRecord& record) {
        model = LoadModel(record.model);
        coat = LoadMaterial(record.coat);
        idle = ClipOf(model.get(), record.idle);
        walk = ClipOf(model.get(), record.walk);
    }
};

// The record at the resource; nothing when it is absent, and the warning logged when it does not read.
template <class Record>
std::optional<Record> ReadRecord(const char* resourceName, const char* warning) {
    const auto text = Kit::Resources::LoadText(resourceName);
    if (!text) return std::nullopt;
    auto record = Kit::Json::Read<Record>(*text);
    if (!record) Kit::Log::Warning(warning);
    return record;
}

// The set looked up the first time it is asked for; a miss is never looked at again.
template <class Set>
class Slot {
public:
    template <class Load>
    const std::shared_ptr<Set>& Get(Load load) {
        if (!looked_) {
            looked_ = true;
            set_ = load();
        }
        return set_;
    }
    void Override(std::shared_ptr<Set> set) {
        set_ = std::move(set);
        looked_ = true;
    }
    void Reset() {
        set_.reset();
        looked_ = false;
    }

private:
    std::shared_ptr<Set> set_;
    bool looked_ = false;
};

}  // namespace Games::HorseRacing::PackagedModels

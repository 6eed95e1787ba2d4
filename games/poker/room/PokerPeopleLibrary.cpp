/*
 * Turns a JSON record, or a fixed built-in list, into a description of the room's models, and
 * makes scene objects from single entries. Load fetches the text and hands it to Parse, which
 * reads each entry through ModelOf and each number through FloatOf. Bad entries are dropped and
 * bad numbers replaced, so one mistake does not spoil the record. Instantiate needs no library,
 * just an entry.
 */
#include "games/poker/room/PokerPeopleLibrary.h"

#include "games/poker/room/PokerFigures.h"
#include "kit/anim/Model.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/json/Dynamic.h"

namespace Games::Poker {

namespace {

std::optional<PokerPersonModel> ModelOf(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    PokerPersonModel m;
    if (j.contains("model") && j["model"].is_string()) m.model = j["model"].get<std::string>();
    if (j.contains("built") && j["built"].is_string()) m.built = j["built"].get<std::string>();
    // An entry must name a model or a built figure; with neither there is nothing to make.
    if (m.model.empty() && m.built.empty()) return std::nullopt;
    return m;
}

float FloatOf(const nlohmann::json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

}  // namespace

std::optional<PokerPeopleLibrary> PokerPeopleLibrary::Parse(std::string_view json) {
    const auto doc = Kit::Json::Parse(json);
    if (!doc || !doc->is_object()) return std::nullopt;
    PokerPeopleLibrary lib;
    if (doc->contains("dealer")) lib.dealer = ModelOf((*doc)["dealer"]);
    if (doc->contains("chair")) lib.chair = ModelOf((*doc)["chair"]);
    lib.chairFrontYaw = FloatOf(*doc, "chairFrontYaw", 0);
    lib.chairSeatHeight = FloatOf(*doc, "chairSeatHeight", 0.48f);
    lib.chairSeatAhead = FloatOf(*doc, "chairSeatAhead", 0);
    if (doc->contains("players") && (*doc)["players"].is_array())
        for (const auto& p : (*doc)["players"])
            if (auto m = ModelOf(p)) lib.players.push_back(*m);
    return lib;
}

std::optional<PokerPeopleLibrary> PokerPeopleLibrary::Load(std::string_view path) {
    const auto text = Kit::Resources::LoadText(std::string(path) + ".json");
    // A missing record gives none without a warning; text that fails to parse is logged below.
    if (!text) return std::nullopt;
    auto lib = Parse(*text);
    if (!lib) Kit::Log::Warning("The people library " + std::string(path) + " cannot be read");
    return lib;
}

PokerPeopleLibrary PokerPeopleLibrary::BuiltIn() {
    PokerPeopleLibrary lib;
    lib.dealer = PokerPersonModel{"", "dealer"};
    lib.chair = PokerPersonModel{"", "chair"};
    lib.chairSeatHeight = 0.49f;
    lib.chairSeatAhead = 0.03f;
    for (auto outfit : PokerFigures::Outfits())
        if (outfit != "dealer") lib.players.push_back({"", std::string(outfit)});
    return lib;
}

Kit::SceneObject* PokerPeopleLibrary::Instantiate(const PokerPersonModel& model, Kit::SceneObject* parent) {
    if (!model.model.empty()) {
        // A model path takes precedence over built, and a failed load returns nullptr instead of
        // falling back to the built figure.
        if (auto loaded = Kit::Anim::Model::Load(model.model)) return &loaded->Instantiate(parent);
        Kit::Log::Warning("The person model " + model.model + " cannot be loaded");
        return nullptr;
    }
    if (model.built == "chair") return &PokerFigures::Chair(parent);
    return &PokerFigures::Figure(model.built, parent);
}

}  // namespace Games::Poker

#pragma once
// PokerPeopleLibrary: the figures and the chair of the 3D room. The packaged record
// "Poker/People" (JSON) names each model: a glTF resource path ("model") or a figure built in
// code ("built": an outfit name, "chair" for the chair). BuiltIn() is the library of our own
// figures: low-poly humanoids in a few outfits on a humanoid skeleton with a breathing idle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/SceneObject.h"

namespace Games::Poker {

struct PokerPersonModel {
    std::string model;  // glTF resource path, or empty
    std::string built;  // outfit (or "chair") of a figure built in code
};

struct PokerPeopleLibrary {
    std::optional<PokerPersonModel> dealer;
    std::optional<PokerPersonModel> chair;
    float chairFrontYaw = 0;
    float chairSeatHeight = 0.48f;
    float chairSeatAhead = 0;
    std::vector<PokerPersonModel> players;

    // The packaged record; none when it is missing or unreadable.
    static std::optional<PokerPeopleLibrary> Load(std::string_view path);
    // Reads a record's text; none when it is not a JSON object.
    static std::optional<PokerPeopleLibrary> Parse(std::string_view json);
    // Our own figures: a dealer, six players in different outfits, and the chair.
    static PokerPeopleLibrary BuiltIn();
    // A new copy of the model under `parent` (nullptr when it cannot be made).
    static Kit::SceneObject* Instantiate(const PokerPersonModel& model, Kit::SceneObject* parent);
};

}  // namespace Games::Poker

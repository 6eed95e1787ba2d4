/*
 * Themes come from two places: Default builds the built-in look on first use, and Load turns a
 * JSON record into a changed copy of it. Load checks g_loaded first, then reads the text and hands
 * it to Parse, which fills colours through the kColours table and the two materials by path. One
 * bad colour rejects the whole record, while a material that fails to load leaves the inherited
 * one in place. The two file-level stores own the themes, so pointers and references handed out
 * are good until Reset.
 */
#include "games/racing/venue/RaceVisualTheme.h"

#include <map>
#include <string>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Dynamic.h"

namespace Games::HorseRacing {
namespace {

std::unique_ptr<RaceVisualTheme> g_default;
// The transparent comparator lets find take a string_view without building a string. Holding
// themes by pointer keeps their addresses fixed, which RaceMaterials relies on for its keys.
std::map<std::string, std::unique_ptr<RaceVisualTheme>, std::less<>> g_loaded;

// The colour fields by their record names.
struct ColourField {
    const char* name;
    Kit::Color RaceVisualTheme::*field;
};
// Parse reads colours through this table alone, so a new colour field needs a row here before a
// record can set it.
constexpr ColourField kColours[] = {
    {"grass", &RaceVisualTheme::grass},
    {"trackLight", &RaceVisualTheme::trackLight},
    {"trackDark", &RaceVisualTheme::trackDark},
    {"startArea", &RaceVisualTheme::startArea},
    {"laneLine", &RaceVisualTheme::laneLine},
    {"startLine", &RaceVisualTheme::startLine},
    {"finishLine", &RaceVisualTheme::finishLine},
    {"finishChecker", &RaceVisualTheme::finishChecker},
    {"rail", &RaceVisualTheme::rail},
    {"infield", &RaceVisualTheme::infield},
    {"gate", &RaceVisualTheme::gate},
    {"gateDoor", &RaceVisualTheme::gateDoor},
    {"gantry", &RaceVisualTheme::gantry},
    {"standBase", &RaceVisualTheme::standBase},
    {"crowd", &RaceVisualTheme::crowd},
    {"trunk", &RaceVisualTheme::trunk},
    {"leaves", &RaceVisualTheme::leaves},
    {"trackEdge", &RaceVisualTheme::trackEdge},
    {"standSeat", &RaceVisualTheme::standSeat},
    {"standRoof", &RaceVisualTheme::standRoof},
    {"standStructure", &RaceVisualTheme::standStructure},
    {"boardA", &RaceVisualTheme::boardA},
    {"boardB", &RaceVisualTheme::boardB},
    {"boardC", &RaceVisualTheme::boardC},
    {"flag", &RaceVisualTheme::flag},
    {"bush", &RaceVisualTheme::bush},
    {"dust", &RaceVisualTheme::dust},
    {"horseBody", &RaceVisualTheme::horseBody},
    {"horseLegs", &RaceVisualTheme::horseLegs},
    {"playerMarker", &RaceVisualTheme::playerMarker},
    {"labelColor", &RaceVisualTheme::labelColor},
};

// Three or four numbers; alpha 1 when left out.
bool ReadColour(const nlohmann::json& value, Kit::Color& out) {
    // The upper limit also keeps the loop below inside c, which has four elements.
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        c[i] = value[i].get<float>();
    }
    // The target is written only once all the numbers have been read, so a failure leaves it
    // untouched. Values are not clamped: [2, 0, 0] is stored as given, with alpha 1.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::unique_ptr<RaceVisualTheme> Parse(std::string_view path, const std::string& text) {
    const auto document = Kit::Json::Parse(text);
    if (!document || !document->is_object()) return nullptr;
    // Starting from a copy is what makes omitted fields keep built-in values. The copy shares the
    // default's material objects until the record names its own.
    auto theme = std::make_unique<RaceVisualTheme>(RaceVisualTheme::Default());
    for (const ColourField& colour : kColours) {
        const auto it = document->find(colour.name);
        // An explicit null counts as left out, not as unreadable.
        if (it == document->end() || it->is_null()) continue;
        // Member access binds tighter than the pointer-to-member operator, so colour.field is read
        // first and then applied to the theme.
        if (!ReadColour(*it, (*theme).*colour.field)) {
            Kit::Log::Warning("RaceVisualTheme: " + std::string(path) + " has an unreadable colour " +
                              colour.name);
            return nullptr;
        }
    }
    // A missing key, a value that is not a string or a failed load all return without touching the
    // slot.
    const auto material = [&](const char* name, std::shared_ptr<Kit::Gfx::Material>& slot) {
        const auto it = document->find(name);
        if (it == document->end() || !it->is_string()) return;
        if (auto loaded = Kit::Gfx::Material::Load(it->get<std::string>())) slot = std::move(loaded);
    };
    material("baseMaterial", theme->baseMaterial);
    material("dustMaterial", theme->dustMaterial);
    return theme;
}

}  // namespace

const RaceVisualTheme* RaceVisualTheme::Load(std::string_view path) {
    if (const auto it = g_loaded.find(path); it != g_loaded.end()) return it->second.get();
    const auto text = Kit::Resources::LoadText(path);
    std::unique_ptr<RaceVisualTheme> theme = text ? Parse(path, *text) : nullptr;
    // Missing text and a rejected record end the same way. Nothing is stored for the path, so the
    // next call tries again and can succeed or warn once more.
    if (!theme) {
        Kit::Log::Warning("RaceVisualTheme: no readable theme at " + std::string(path) +
                          "; using the built-in look");
        return nullptr;
    }
    // Ownership moves into the map, and the returned pointer refers to the theme itself, so later
    // loads do not disturb it.
    return g_loaded.emplace(std::string(path), std::move(theme)).first->second.get();
}

const RaceVisualTheme& RaceVisualTheme::Default() {
    if (!g_default) {
        // The colours come from the member initialisers in the class; just the two materials have
        // to be made here.
        g_default = std::make_unique<RaceVisualTheme>();
        g_default->baseMaterial = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Race Base");
        g_default->baseMaterial->SetFloat("_Smoothness", 0.1f);
        g_default->baseMaterial->SetFloat("_Metallic", 0.0f);
        g_default->dustMaterial = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Particles, "Race Dust");
    }
    return *g_default;
}

// This destroys the themes, so pointers from Load and references from Default or Or must not be
// used afterwards. Material cache entries keyed by those addresses lose their meaning as well.
void RaceVisualTheme::Reset() {
    g_loaded.clear();
    g_default.reset();
}

KIT_STATIC_RESET(RaceVisualTheme::Reset)

}  // namespace Games::HorseRacing

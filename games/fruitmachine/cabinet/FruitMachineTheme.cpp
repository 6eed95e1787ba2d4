/*
 * Turns a JSON record of picture names and paths into a set of textures, read once and then
 * shared. The preparation steps and Current() meet in one static state: the first step lists the
 * record's paths, later steps make textures into a map, and Current() builds the theme through
 * Load, which takes from that map before making anything itself. Once the record is read, the map
 * is emptied and remaining steps do nothing. Reset puts the state back to unread, so the next
 * Current() reads again.
 */
#include "games/fruitmachine/cabinet/FruitMachineTheme.h"

#include <chrono>
#include <map>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/json/Json.h"

namespace Games::FruitMachine {

namespace {

// Maps picture name to resource path. FromJson looks up just the names in FRUIT_THEME_TEXTURES, so
// other keys do not reach the theme.
struct ThemeRecord {
    std::map<std::string, std::string> pictures;
};
KIT_JSON_DECLARE(ThemeRecord);
// Only read here: the writer the record also gets goes unused.
[[maybe_unused]] void KitJsonWrite(::Kit::Json::Detail::Writer& out, const ThemeRecord& r);
KIT_JSON_RECORD(ThemeRecord, pictures)

struct CurrentTheme {
    // Means the read was tried, not that it worked: a failed read leaves this true and theme
    // empty.
    bool read = false;
    std::optional<FruitMachineTheme> theme;
    // Made ahead by the preparation steps, by resource path, until the record is read.
    bool listed = false;
    std::vector<std::string> pending;
    // A null value is a picture that was tried and failed, so Load returns the null without trying
    // again.
    std::map<std::string, FruitMachineTheme::Tex, std::less<>> ahead;
};
CurrentTheme& Held() {
    static CurrentTheme held;
    return held;
}

// Declared ahead because Load falls back to it. The preparation steps call it directly, since they
// fill the map that Load searches.
FruitMachineTheme::Tex Make(const std::string& path);

FruitMachineTheme::Tex Load(const std::string& path) {
    const auto& ahead = Held().ahead;
    if (const auto it = ahead.find(path); it != ahead.end()) return it->second;
    return Make(path);
}

FruitMachineTheme::Tex Make(const std::string& path) {
    constexpr std::string_view painted = "painted:";
    // "painted:apple" becomes PaintedArt("apple"). An unknown painted name gives null without the
    // warning a missing image logs.
    if (path.starts_with(painted))
        return FruitMachineTheme::PaintedArt(std::string_view(path).substr(painted.size()));
    const auto image = Kit::Resources::LoadImage(path);
    if (!image) {
        Kit::Log::Warning("FruitMachineTheme: no picture at " + path);
        return nullptr;
    }
    Kit::Gfx::TextureOptions options;
    options.mipmaps = true;
    options.name = path;
    return Kit::Gfx::Texture::FromImage(*image, options);
}

}  // namespace

const FruitMachineTheme::Tex& FruitMachineTheme::Symbol(FruitSymbol symbol, int32_t tileIndex) const {
    switch (symbol) {
        case FruitSymbol::Apple:
            return apple;
        case FruitSymbol::Orange:
            return orange;
        case FruitSymbol::Lemon:
            return lemon;
        case FruitSymbol::Bell:
            return bell;
        case FruitSymbol::Watermelon:
            return watermelon;
        case FruitSymbol::Star:
            return star;
        case FruitSymbol::Seven:
            return seven;
        case FruitSymbol::Bar:
            return bar;
        default:
            // Tile 11 still gives luckyRight; tile 12 is the first to give luckyLeft.
            return tileIndex > 11 ? luckyLeft : luckyRight;
    }
}

const FruitMachineTheme::Tex& FruitMachineTheme::TileSymbol(FruitSymbol symbol, int32_t tileIndex) const {
    if (symbol == FruitSymbol::Bar && barTile) return barTile;
    return Symbol(symbol, tileIndex);
}

Kit::Color FruitMachineTheme::TileTint(FruitSymbol symbol) {
    switch (symbol) {
        case FruitSymbol::Apple:
            return {1.0f, 0.66f, 0.66f, 1};
        case FruitSymbol::Orange:
            return {1.0f, 0.8f, 0.55f, 1};
        case FruitSymbol::Lemon:
            return {1.0f, 0.96f, 0.6f, 1};
        case FruitSymbol::Bell:
            return {1.0f, 0.86f, 0.5f, 1};
        case FruitSymbol::Watermelon:
            return {0.66f, 0.96f, 0.62f, 1};
        case FruitSymbol::Star:
            return {0.68f, 0.8f, 1.0f, 1};
        case FruitSymbol::Seven:
            return {1.0f, 0.62f, 0.82f, 1};
        case FruitSymbol::Bar:
            return {0.8f, 0.68f, 1.0f, 1};
        default:
            return Kit::Color::White();
    }
}

std::optional<FruitMachineTheme> FruitMachineTheme::FromJson(std::string_view text) {
    const auto record = Kit::Json::Read<ThemeRecord>(text);
    if (!record) return std::nullopt;
    FruitMachineTheme theme;
    // The returned pointer looks into record, so it is good only while this function runs. Null
    // means the name is absent and the field stays empty.
    const auto path = [&](const char* name) -> const std::string* {
        const auto found = record->pictures.find(name);
        return found == record->pictures.end() ? nullptr : &found->second;
    };
// For apple this becomes: if path("apple") finds an entry, theme.apple = Load of its path.
#define FRUIT_THEME_LOAD(name) \
    if (const std::string* p = path(#name)) theme.name = Load(*p);
    FRUIT_THEME_TEXTURES(FRUIT_THEME_LOAD)
#undef FRUIT_THEME_LOAD
    return theme;
}

const std::optional<FruitMachineTheme>& FruitMachineTheme::Current() {
    CurrentTheme& held = Held();
    if (!held.read) {
        // Set before loading, so a missing or broken record is tried and warned about once, not at
        // each call.
        held.read = true;
        if (const auto text = Kit::Resources::LoadText(ResourcePath)) held.theme = FromJson(*text);
        if (!held.theme)
            Kit::Log::Warning("FruitMachineTheme: no theme record at " + std::string(ResourcePath));
        // Must come after FromJson, which takes its pictures from ahead. The theme shares
        // ownership of those it took, so clearing frees just the rest.
        held.pending.clear();
        held.ahead.clear();
    }
    return held.theme;
}

std::vector<std::function<void()>> FruitMachineTheme::PreparationSteps() {
    std::vector<std::function<void()>> steps{[] {
        CurrentTheme& held = Held();
        // The exchange marks the list as made on the first run, so a second set of steps does not
        // queue the same paths again. It stays marked even when the record cannot be read.
        if (held.read || std::exchange(held.listed, true)) return;
        const auto text = Kit::Resources::LoadText(ResourcePath);
        const auto record = text ? Kit::Json::Read<ThemeRecord>(*text) : std::nullopt;
        if (!record) return;
        for (const auto& [name, path] : record->pictures) held.pending.push_back(path);
    }};
    // Each step makes pictures until its share of a frame is spent (at least one).
    for (int i = 0; i < 8; ++i)
        steps.emplace_back([] {
            CurrentTheme& held = Held();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            // The read check comes first on each pass, because Current() may have run between two
            // steps and cleared the queue.
            for (bool first = true; !held.read && !held.pending.empty(); first = false) {
                // The time is checked between pictures, so one slow picture can run past the 20
                // ms.
                if (!first && std::chrono::steady_clock::now() >= until) return;
                const std::string path = std::move(held.pending.back());
                held.pending.pop_back();
                // Two names may share a path, which is then queued twice but made once.
                if (!held.ahead.contains(path)) held.ahead[path] = Make(path);
            }
        });
    return steps;
}

FruitMachineTheme FruitMachineTheme::Painted() {
    FruitMachineTheme theme;
// A name PaintedArt does not know, such as barTile, becomes null, and TileSymbol then falls back
// to bar.
#define FRUIT_THEME_PAINT(name) theme.name = PaintedArt(#name);
    FRUIT_THEME_TEXTURES(FRUIT_THEME_PAINT)
#undef FRUIT_THEME_PAINT
    return theme;
}

// Assigns into the same static object, so a reference from Current() still points at it but now
// sees no theme. Textures held elsewhere live on through their shared pointers.
void FruitMachineTheme::Reset() { Held() = {}; }
KIT_STATIC_RESET(FruitMachineTheme::Reset)

}  // namespace Games::FruitMachine

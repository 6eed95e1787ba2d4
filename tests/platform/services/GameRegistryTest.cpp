/*
 * Checks how game definitions are ordered, looked up and loaded, and how a definition picks a
 * picture for an element's size. Some tests build definitions in memory, others read the packaged
 * registry or a temporary folder laid over the resources. A registry keeps empty slots for entries
 * it could not use, while its sorted list and its lookup pass over them. The overlay folder is
 * shared state, so the tests that set it clear it at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Texture.h"
#include "platform/services/GameRegistry.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Korvessa::Services::GameDefinition;
using Korvessa::Services::GameDefinitionRecord;
using Korvessa::Services::GameDefinitionRef;
using Korvessa::Services::GameRegistry;

// Sets just the fields that ordering and lookup depend on; the others keep the record's defaults,
// so the definition has no drawn art.
GameDefinitionRef Def(std::string id, std::string name, int32_t order) {
    GameDefinitionRecord r;
    r.id = std::move(id);
    r.displayName = std::move(name);
    r.sortOrder = order;
    return std::make_shared<const GameDefinition>(r);
}

// Dereferences each entry, so it is meant for GetGames(), which leaves nulls out, and not for
// Games(), which can hold them.
std::vector<std::string> Ids(const std::vector<GameDefinitionRef>& games) {
    std::vector<std::string> ids;
    for (const auto& g : games) ids.push_back(g->Id());
    return ids;
}

TEST(GameRegistryTest, OrdersBySortOrderThenNameIgnoringCaseKeepingRegistryOrderForTies) {
    // Three games share order 1. "A" and "a" are equal when case is ignored and keep their given
    // order, "_z" follows them, and "b" comes last with order 2.
    const GameRegistry registry(
        {Def("b", "b", 2), nullptr, Def("A", "A", 1), Def("a", "a", 1), Def("z", "_z", 1)});
    // "_" sorts after the letters when case is ignored by upper-casing, as ordinal comparisons do.
    EXPECT_EQ(Ids(registry.GetGames()), (std::vector<std::string>{"A", "a", "z", "b"}));
    // A new list each time, never the registry's own.
    EXPECT_EQ(registry.Games().size(), 5u);
}

TEST(GameRegistryTest, TryGetFindsTheFirstPresentDefinitionByExactId) {
    // The null in front must be stepped over, and of two equal ids the earlier one wins.
    const GameRegistry registry({nullptr, Def("poker", "Poker", 1), Def("poker", "Second", 2)});
    GameDefinitionRef found;
    ASSERT_TRUE(registry.TryGet("poker", found));
    EXPECT_EQ(found->DisplayName(), "Poker");
    // Filled beforehand to show that a failed lookup clears the result instead of leaving the old
    // one in place.
    found = Def("x", "x", 0);
    EXPECT_FALSE(registry.TryGet("Poker", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(registry.TryGet("", found));
}

TEST(GameRegistryTest, DefinitionDefaultsAndArtStyle) {
    const GameDefinition plain;
    EXPECT_EQ(plain.Id(), "new-game");
    EXPECT_EQ(plain.DisplayName(), "New Game");
    EXPECT_TRUE(plain.IsAvailable());
    EXPECT_EQ(plain.ArtStyle(), "day");
    EXPECT_EQ(plain.Icon(), nullptr);
    EXPECT_FALSE(plain.Description().has_value());
    const Kit::Color accent = plain.AccentColor();
    EXPECT_FLOAT_EQ(accent.r, 0.33f);
    EXPECT_FLOAT_EQ(accent.g, 0.55f);
    EXPECT_FLOAT_EQ(accent.b, 1.0f);
    EXPECT_FLOAT_EQ(accent.a, 1.0f);

    GameDefinitionRecord r;
    // An empty style counts as not set and falls back to the default.
    r.artStyle = "";
    r.accentColor = {1, 0};  // not four components: the default
    EXPECT_EQ(GameDefinition(r).ArtStyle(), "day");
    EXPECT_FLOAT_EQ(GameDefinition(r).AccentColor().g, 0.55f);
    r.artStyle = "night";
    EXPECT_EQ(GameDefinition(r).ArtStyle(), "night");
}

TEST(GameRegistryTest, PackagedRegistryHoldsTheFiveGamesWithIconsAndEntryScenes) {
    auto registry = GameRegistry::Load();
    const std::vector<GameDefinitionRef> games = registry->GetGames();
    EXPECT_EQ(Ids(games),
              (std::vector<std::string>{"horse-racing", "dog-racing", "fruit-machine", "poker", "fishing"}));
    for (const auto& game : games) {
        SCOPED_TRACE(game->Id());
        ASSERT_NE(game->Icon(), nullptr);
        EXPECT_EQ(game->Icon()->Width(), 128);
        ASSERT_TRUE(game->EntrySceneName().has_value());
        EXPECT_FALSE(game->EntrySceneName()->empty());
        // Drawn art for the tiles, a wide card and the full-screen loader in both orientations.
        using Use = GameDefinition::ArtUse;
        std::vector<std::tuple<float, float, Use>> shown = {{1200, 750, Use::Card},
                                                            {560, 580, Use::Card},
                                                            {1920, 1080, Use::FullScreen},
                                                            {1080, 1920, Use::FullScreen}};
        // Only games with a wide card need a picture for this very flat shape.
        if (game->WideCard()) shown.emplace_back(1900, 480, Use::Card);
        for (auto [w, h, use] : shown) {
            const auto art = game->Art(w, h, use);
            ASSERT_NE(art, nullptr) << w << "x" << h;
            // The picture must cover the element in both directions, so it is never enlarged at
            // these sizes.
            EXPECT_GE(static_cast<float>(art->Width()), w);
            EXPECT_GE(static_cast<float>(art->Height()), h);
            EXPECT_TRUE(game->IsArt(art.get()));
        }
        // The icon is a separate picture and does not count as drawn art.
        EXPECT_FALSE(game->IsArt(game->Icon().get()));
    }
    GameDefinitionRef poker;
    ASSERT_TRUE(registry->TryGet("poker", poker));
    EXPECT_TRUE(poker->LandscapeOnly());
    // Loaded once per path: the home screen's registry and the stand-ins share the definitions.
    EXPECT_EQ(GameRegistry::Load().get(), registry.get());
}

TEST(GameRegistryTest, ArtIsPickedByShapeThenTheSmallestSizeCoveringTheElement) {
    // The last four names are malformed: no size, no width, a zero width, and text after the size.
    // None of them may be picked.
    const std::vector<std::string> names = {
        "tile_640x400",   "tile_1280x800", "wide_1024x256", "wide_2048x512", "banner_1920x1080",
        "tall_1080x1920", "notes",         "tile_x400",     "tile_0x400",    "tile_640x400extra"};
    struct Case {
        float w, h;
        std::optional<std::string> picked;
    };
    // Shapes are compared by ratio, not by difference. 560 x 580 is 0.97 wide per high: the tile's
    // 1.6 is 1.66 times that, while the tall picture's 0.56 is 1.72 times smaller, so the tile
    // wins. Its 400-high version is too low, which leaves 1280 x 800. When no size covers the
    // element, as at 1600 x 1000, the largest of that shape is taken. A zero or negative side
    // gives nothing.
    for (const Case& c :
         {Case{600, 380, "tile_640x400"}, Case{640, 400, "tile_640x400"}, Case{1000, 600, "tile_1280x800"},
          Case{560, 580, "tile_1280x800"}, Case{1600, 1000, "tile_1280x800"},
          Case{1650, 330, "wide_2048x512"}, Case{1000, 250, "wide_1024x256"},
          Case{2400, 1080, "banner_1920x1080"}, Case{1080, 2400, "tall_1080x1920"},
          Case{0, 100, std::nullopt}, Case{100, -1, std::nullopt}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(GameDefinition::PickArt(names, c.w, c.h), c.picked);
    }
    EXPECT_EQ(GameDefinition::PickArt({"notes", "tile_x"}, 100, 100), std::nullopt);
    // Limited to some shapes: a square card takes a card's picture, never the full-screen ones.
    EXPECT_EQ(GameDefinition::PickArt(names, 500, 600, {"tile", "wide"}), "tile_1280x800");
    // Without the limit the tall picture is closer: 0.83 is 1.48 times 0.56, but 1.6 is 1.92 times
    // 0.83.
    EXPECT_EQ(GameDefinition::PickArt(names, 500, 600), "tall_1080x1920");
    EXPECT_EQ(GameDefinition::PickArt(names, 600, 300, {"banner"}), "banner_1920x1080");
    EXPECT_EQ(GameDefinition::PickArt(names, 600, 300, {"round"}), std::nullopt);
    // No drawn art: nothing, and the screens keep their fallback.
    EXPECT_EQ(Def("x", "x", 0)->Art(640, 400), nullptr);
}

TEST(GameRegistryTest, MissingOrUnreadableEntriesAreSkipped) {
    TestSupport::TempDataFolder folder;
    std::filesystem::create_directories(folder.Path() / "Games");
    // One usable entry and four that fail in different ways: null, no such file, an id of the
    // wrong type, and an empty path. Each stream is a temporary, so its file is closed and
    // complete before the registry loads.
    std::ofstream(folder.Path() / "Games" / "Reg.json")
        << R"({"games":["Games/Good", null, "Games/Nowhere", "Games/Broken", ""]})";
    std::ofstream(folder.Path() / "Games" / "Good.json")
        << R"({"id":"good","displayName":"Good","sortOrder":3})";
    std::ofstream(folder.Path() / "Games" / "Broken.json") << R"({"id": 5})";
    Kit::Resources::SetOverlay(folder.Path());
    Kit::LogCapture log;

    auto registry = GameRegistry::Load("Games/Reg");
    // Entries that failed still hold a slot, but do not appear among the games.
    EXPECT_EQ(registry->Games().size(), 5u);
    EXPECT_EQ(Ids(registry->GetGames()), (std::vector<std::string>{"good"}));
    GameDefinitionRef found;
    EXPECT_TRUE(registry->TryGet("good", found));
    // "new-game" is the default id, so finding it would mean that a broken entry had become a
    // default definition.
    EXPECT_FALSE(registry->TryGet("new-game", found));

    // An absent registry loads as an empty one, not as null.
    EXPECT_TRUE(GameRegistry::Load("Games/Absent")->GetGames().empty());
    Kit::Resources::SetOverlay(std::nullopt);
}

// A picture read ahead on a worker is the one Art would read itself, read once; an unreadable one
// ends as it does unprepared.
TEST(GameRegistryTest, PreparedArtIsTheSamePictureReadOnceAndAnUnreadableOneStaysMissing) {
    TestSupport::TempDataFolder folder;
    const auto art = folder.Path() / "Art";
    std::filesystem::create_directories(art / "Good");
    std::filesystem::create_directories(art / "Bad");
    Kit::Image image;
    image.width = 64;
    image.height = 36;
    // Red and green change from pixel to pixel, wrapping at 256, so a blank or shifted picture
    // would not compare equal.
    for (int i = 0; i < image.width * image.height; ++i)
        image.pixels.insert(image.pixels.end(),
                            {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 7), 90, 255});
    // The file name carries the shape and size that the picking relies on; 64 x 36 is exactly what
    // is asked for below.
    ASSERT_TRUE(image.WritePng(art / "Good" / "banner_64x36.png"));
    std::ofstream(art / "Bad" / "banner_64x36.png") << "not a picture";
    Kit::Resources::SetOverlay(folder.Path());
    // Gives a new definition each time, so the prepared case does not start with a picture that
    // the unprepared one already read.
    const auto make = [](const char* folderName) {
        GameDefinitionRecord r;
        r.id = folderName;
        r.art = std::string("Art/") + folderName;
        return std::make_shared<const GameDefinition>(r);
    };
    using Use = GameDefinition::ArtUse;

    const auto unprepared = make("Good")->Art(64, 36, Use::FullScreen);
    ASSERT_NE(unprepared, nullptr);
    const auto good = make("Good");
    good->PrepareArt(64, 36, Use::FullScreen);
    // Repeated until it reports nothing left to finish; after that the picture no longer depends
    // on its file.
    while (good->FinishPreparedArt()) {
    }
    // Made already: gone from the folder, it is still shown.
    std::filesystem::remove(art / "Good" / "banner_64x36.png");
    const auto prepared = good->Art(64, 36, Use::FullScreen);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->Name(), unprepared->Name());
    EXPECT_EQ(prepared->Width(), 64);
    EXPECT_TRUE(std::ranges::equal(prepared->Pixels(), unprepared->Pixels()));
    // A second request returns the same texture, not another copy.
    EXPECT_EQ(good->Art(64, 36, Use::FullScreen), prepared);
    EXPECT_TRUE(good->IsArt(prepared.get()));

    Kit::LogCapture log;
    const auto bad = make("Bad");
    bad->PrepareArt(64, 36, Use::FullScreen);
    EXPECT_EQ(bad->Art(64, 36, Use::FullScreen), nullptr);  // waits for the worker
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "no picture at 'Art/Bad/banner_64x36'"));
    // Art() has already used up the failed read, so nothing is left waiting.
    EXPECT_FALSE(bad->FinishPreparedArt());
    Kit::Resources::SetOverlay(std::nullopt);
}

}  // namespace

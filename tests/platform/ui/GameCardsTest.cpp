// Game cards, hall tiles and the animated backdrop, and the two painted banners they fall back on.

#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/core/Time.h"
#include "kit/ui/Query.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/GameArt.h"
#include "platform/ui/GameCards.h"
#include "tests/platform/ui/ScreenFixture.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Services::GameDefinition;
using Korvessa::Services::GameDefinitionRecord;

// Fills a record and wraps it as a GameDefinition. The fields that tests vary are parameters;
// name, description, tagline and accent are fixed, and the tests expect these texts, with the name
// in capitals on a card.
GameRef Game(std::string id, bool available, std::string style = "", std::optional<std::string> icon = {}) {
    GameDefinitionRecord r;
    r.id = std::move(id);
    r.displayName = "Night Dash";
    r.description = "Chase the hare.";
    r.isAvailable = available;
    r.artStyle = style;
    r.icon = std::move(icon);
    r.heroTagline = "6 DOGS";
    r.accentColor = {0.2f, 0.4f, 0.9f, 1};
    return std::make_shared<GameDefinition>(r);
}

// Gives the first match under root. Tests take a null result as proof that a part was left out, so
// a part has to exist where the result is dereferenced directly.
Element* Part(Element& root, const char* cls) {
    return Kit::UI::Query::First(root, [cls](Element& e) { return e.HasClass(cls); });
}
std::string TextOf(Element& root, const char* cls) {
    auto* label = dynamic_cast<Kit::UI::TextElement*>(Part(root, cls));
    return label ? label->Text() : "<none>";
}
// Reads the inline style alone, so a picture set by a style sheet would not show up. Null means
// either no background image or one without a texture.
std::shared_ptr<Kit::Gfx::Texture> Picture(Element* e) {
    const auto& image = e->InlineStyle().backgroundImage;
    return image ? image->texture : nullptr;
}

// Starts each call from a fresh config with one enabled game, so edits do not pile up between
// calls and games[0] is there to be changed. The edit is a plain function pointer, so the lambdas
// passed in cannot capture.
void ApplyConfig(void (*edit)(Korvessa::Services::ApiConfig&)) {
    Korvessa::Services::ApiConfig config;
    Korvessa::Services::ApiGame game;
    game.id = "dog-racing";
    game.enabled = true;
    config.games.push_back(game);
    edit(config);
    Korvessa::Services::RemoteConfig::Apply(config);
}

// ---- banners and the choice of a game's picture ---------------------------------------------------

TEST(HeroArtTest, BannersArePaintedOnceAtTheirSize) {
    auto racing = GameArt::HeroRacing();
    EXPECT_EQ(GameArt::HeroRacing(), racing);
    EXPECT_EQ(racing->Width(), 640);
    EXPECT_EQ(racing->Height(), 320);
    EXPECT_TRUE(racing->HasMipmaps());
    EXPECT_EQ(racing->Name(), "HeroRacing");
    EXPECT_EQ(GameArt::HeroNight()->Name(), "HeroNight");
    EXPECT_TRUE(GameArt::IsCached("hero") && GameArt::IsCached("hero-night"));
}

TEST(HeroArtTest, TheRacecourseNarrowsFromTheBottomRowToTheHorizon) {
    auto racing = GameArt::HeroRacing();
    // Integer form of red >= 1.15 x green: (115, 100) passes with 11,500 on both sides, (110, 100)
    // does not.
    auto brown = [&](int x, int y) {
        const auto p = racing->GetPixel(x, y);
        return p[0] * 100 >= p[1] * 115;  // dirt: red well above green; grass is not
    };
    // Bottom row: the track spans x from -0.28 to 0.88 (pixel 563).
    EXPECT_TRUE(brown(2, 0));
    // 540 / 640 = 0.84 is still on the track, while 600 / 640 = 0.94 is past its right edge at
    // 0.88.
    EXPECT_TRUE(brown(540, 0));
    EXPECT_FALSE(brown(600, 0));
    // Just below the horizon (row 146, y = 0.456) it runs from about 0.6 to 0.64 only.
    EXPECT_TRUE(brown(397, 142));
    // These two lie at 0.47 and 0.73, on either side of the narrow strip that holds 397 / 640 =
    // 0.62. On the bottom row both would be on the dirt, which is what shows the narrowing.
    EXPECT_FALSE(brown(300, 142));
    EXPECT_FALSE(brown(470, 142));
}

TEST(HeroArtTest, TheNightTrackHasItsCyanRailOnTheLeftEdgeOnly) {
    auto night = GameArt::HeroNight();
    // Row 100: the track's edges lie at u = -1.05 (x = 0.273) and u = 1.05 (x = 0.729).
    const auto left = night->GetPixel(175, 100), right = night->GetPixel(466, 100);
    // Cyan shows as blue far above red. The margins of 60 and 20 leave a clear gap between an edge
    // with a rail and one without.
    EXPECT_GT(left[2], left[0] + 60);
    EXPECT_LT(right[2], right[0] + 20);
}

TEST(HeroArtTest, ForGameTakesTheIconThenTheBannerOfItsStyleThenAStableComingSoon) {
    EXPECT_EQ(GameArt::ForGame(*Game("a", true, "night")), GameArt::HeroNight());
    EXPECT_EQ(GameArt::ForGame(*Game("a", true, "")), GameArt::HeroRacing());
    for (const char* id : {"slots", "keno", "bingo", "dice"}) {
        // An unavailable game ignores its style: "night" and no style give the same tile. The two
        // calls build separate games with equal ids, so the choice cannot rest on the object
        // itself.
        auto soon = GameArt::ForGame(*Game(id, false, "night"));
        EXPECT_TRUE(soon == GameArt::TileSoon(0) || soon == GameArt::TileSoon(1)) << id;
        EXPECT_EQ(GameArt::ForGame(*Game(id, false)), soon) << id;
    }
    auto iconed = Game("horse-racing", false, "", "Games/Icons/HorseRacing");
    // The icon wins even though the game is unavailable. It is asserted first so that the
    // comparison below is about a real texture and not null.
    ASSERT_NE(iconed->Icon(), nullptr);
    EXPECT_EQ(GameArt::ForGame(*iconed), iconed->Icon());
}

// ---- cards ----------------------------------------------------------------------------------------

TEST(GameCardTest, AnAvailableGamePlaysAndAnUnavailableOneIsLocked) {
    // One row per state: label, button variant, enabled flag and pill are all expected to follow
    // from availability.
    struct Case {
        bool available;
        const char* button;
        ButtonVariant variant;
        PillKind pill;
    } cases[] = {{true, "PLAY", ButtonVariant::Primary, PillKind::Active},
                 {false, "COMING SOON", ButtonVariant::Secondary, PillKind::ComingSoon}};
    for (const Case& c : cases) {
        GameCard card(Game("dog-racing", c.available, "night"));
        EXPECT_TRUE(card.HasClass("kv-card") && card.HasClass("kv-card--night"));
        EXPECT_EQ(card.HasClass("kv-card--disabled"), !c.available);
        EXPECT_EQ(card.PlayButton()->Text(), c.button);
        EXPECT_EQ(card.PlayButton()->Variant(), c.variant);
        EXPECT_EQ(card.PlayButton()->EnabledSelf(), c.available);
        EXPECT_EQ(card.Status()->Kind(), c.pill);
        EXPECT_EQ(TextOf(card, "kv-card__title"), "NIGHT DASH");
        EXPECT_EQ(TextOf(card, "kv-card__description"), "Chase the hare.");
        EXPECT_EQ(Part(card, "kv-card__lock") != nullptr, !c.available);
        // Compared with whatever ForGame picks, so a change in the order of picking needs no
        // change here.
        EXPECT_EQ(Picture(Part(card, "kv-card__art")), GameArt::ForGame(*card.Game()));
        int selected = 0;
        // Adds one only if the event carries this card's own game, so the count checks both that
        // it fired and what it sent.
        auto sub = card.Selected.Subscribe([&](const GameRef& g) { selected += g == card.Game(); });
        card.Activate();
        EXPECT_EQ(selected, c.available ? 1 : 0);
    }
    // A null game is refused in the constructor, with an exception and not a card without a game.
    EXPECT_THROW(GameCard(nullptr), std::invalid_argument);
    EXPECT_THROW(GameHeroCard(nullptr), std::invalid_argument);
}

TEST(GameHeroCardTest, KickerTaglineAndButtonsFollowTheGame) {
    GameHeroCard hero(Game("dog-racing", true, "night"));
    EXPECT_TRUE(hero.HasClass("kv-hero--night"));
    EXPECT_EQ(TextOf(hero, "kv-hero__kicker"), "NIGHT RACING");
    EXPECT_EQ(TextOf(hero, "kv-hero__tagline"), "6 DOGS");
    EXPECT_EQ(Part(hero, "kv-hero__info"), nullptr);
    EXPECT_EQ(hero.PlayButton()->Text(), "PLAY NOW");
    EXPECT_EQ(hero.ViewButton()->Text(), "VIEW");
    // Neither the night style nor the dog-racing id is present here, so the kicker falls back to
    // the general text.
    GameHeroCard day(Game("horse-racing", true));
    EXPECT_EQ(TextOf(day, "kv-hero__kicker"), "FEATURED GAME");
}

// ---- tiles ----------------------------------------------------------------------------------------

TEST(GameTileTest, APausedGameSaysTemporarilyOffAndStillRaisesSelected) {
    // The config is applied before the tile is built, so the tile is paused from the start. The id
    // of the game below has to match the one in the config.
    ApplyConfig([](Korvessa::Services::ApiConfig& c) { c.games[0].enabled = false; });
    GameTile tile(Game("dog-racing", true, "night"), true);
    EXPECT_TRUE(tile.HasClass("hl-tile--big") && tile.HasClass("hl-tile--paused") &&
                tile.HasClass("hl-tile--night"));
    // Paused and off are separate states: off is for a game that is not available and has no
    // button, while paused keeps the button and changes its text and class.
    EXPECT_FALSE(tile.HasClass("hl-tile--off"));
    EXPECT_EQ(tile.Name(), "game-dog-racing");
    EXPECT_EQ(tile.PlayButton()->Text(), "TEMPORARILY OFF");
    EXPECT_TRUE(tile.PlayButton()->HasClass("hl-tile__play--off"));
    int selected = 0;
    auto sub = tile.Selected.Subscribe([&](const GameRef&) { ++selected; });
    tile.Activate();
    // The click still goes out, so whoever listens to Selected has to deal with a paused game.
    EXPECT_EQ(selected, 1);

    // The wide shape keeps a play button but hides it, so the pause is told by the badge instead.
    auto wide = GameTile::Wide(Game("dog-racing", true));
    EXPECT_TRUE(wide->HasClass("hl-tile--wide") && !wide->HasClass("hl-tile--small"));
    EXPECT_FALSE(IsShownSelf(*wide->PlayButton()));
    EXPECT_EQ(TextOf(*wide, "hl-tile__badge"), "TEMPORARILY OFF");
    EXPECT_NE(Part(*wide, "hl-tile__sidescrim"), nullptr);
}

TEST(GameTileTest, HiddenTextsHideTaglineAndButtonButKeepTitles) {
    // A comma-separated list of the parts to hide; the title is not named in it and so stays.
    ApplyConfig([](Korvessa::Services::ApiConfig& c) { c.homeHideText = "tagline,button"; });
    GameTile tile(Game("dog-racing", true), false);
    EXPECT_TRUE(tile.HasClass("hl-tile--small"));
    EXPECT_FALSE(IsShownSelf(*Part(tile, "hl-tile__sub")));
    EXPECT_FALSE(IsShownSelf(*tile.PlayButton()));
    EXPECT_TRUE(IsShownSelf(*Part(tile, "hl-tile__title")));
    // The hidden button still has its label: hiding changes whether it shows, not what it holds.
    EXPECT_EQ(tile.PlayButton()->Text(), "PLAY");
}

// A teaser has a title but no game behind it, so Game() and PlayButton() are both null and callers
// must check before using them.
TEST(GameTileTest, ATeaserIsALockedPlaceholder) {
    auto teaser = GameTile::Teaser("Slots");
    EXPECT_TRUE(teaser->HasClass("hl-tile") && teaser->HasClass("hl-tile--small") &&
                teaser->HasClass("hl-tile--off"));
    EXPECT_TRUE(teaser->IsPlaceholder());
    EXPECT_EQ(teaser->Game(), nullptr);
    EXPECT_EQ(teaser->PlayButton(), nullptr);
    EXPECT_EQ(Picture(Part(*teaser, "hl-tile__art")), GameArt::TileSoon(1));
    EXPECT_EQ(TextOf(*teaser, "hl-tile__title"), "SLOTS");
    EXPECT_EQ(TextOf(*teaser, "hl-tile__soon"), "COMING SOON");
    EXPECT_NE(Part(*teaser, "hl-tile__lock"), nullptr);
    const auto accent = Part(*teaser, "hl-tile__accent")->InlineStyle().backgroundColor;
    // Stops here if no inline accent was set, before the optional is dereferenced.
    ASSERT_TRUE(accent);
    EXPECT_EQ(*accent, Kit::UI::ColorF(0.55f, 0.6f, 0.8f, 1));
    // SetLive does nothing on a tile without a live badge.
    teaser->SetLive("LIVE", true);
    EXPECT_EQ(teaser->LiveBadge(), nullptr);
}

TEST(GameTileTest, TheLiveBadgeHidesWhenEmptyAndKeepsItsHeat) {
    GameTile tile(Game("dog-racing", true), true);
    ASSERT_NE(tile.LiveBadge(), nullptr);
    // The badge exists from the start but stays hidden until it gets a text.
    EXPECT_FALSE(IsShownSelf(*tile.LiveBadge()));
    tile.SetLive("ROUND 12 · 0:42", false);
    EXPECT_TRUE(IsShownSelf(*tile.LiveBadge()));
    EXPECT_EQ(tile.LiveBadge()->Text(), "ROUND 12 · 0:42");
    // Text and heat are set apart from each other: the empty text hides the badge while the flag
    // still switches the hot class on. The last call, with no text and false, switches it off
    // again.
    tile.SetLive("", true);
    EXPECT_FALSE(IsShownSelf(*tile.LiveBadge()));
    EXPECT_TRUE(tile.LiveBadge()->HasClass("hl-tile__live--hot"));
    tile.SetLive(std::nullopt, false);
    EXPECT_FALSE(tile.LiveBadge()->HasClass("hl-tile__live--hot"));
}

TEST(GameTileTest, AnUnavailableGameHasNoButtonAndIgnoresClicks) {
    GameTile tile(Game("slots", false), false);
    EXPECT_TRUE(tile.HasClass("hl-tile--off"));
    // With no button to press, the click goes to the tile itself, which has to drop it.
    EXPECT_EQ(tile.PlayButton(), nullptr);
    EXPECT_EQ(TextOf(tile, "hl-tile__soon"), "COMING SOON");
    int selected = 0;
    auto sub = tile.Selected.Subscribe([&](const GameRef&) { ++selected; });
    tile.Activate();
    EXPECT_EQ(selected, 0);
}

// ---- backdrop -------------------------------------------------------------------------------------

TEST(GameBackgroundTest, VariantsChooseBackdropClassesAndStreaks) {
    GameBackground bg;
    EXPECT_TRUE(bg.HasClass("kv-bg"));
    EXPECT_EQ(bg.Picking(), Kit::UI::PickingMode::Ignore);
    struct Case {
        const char* set;
        const char* variant;
        bool night, hall;
    } cases[] = {{"", "home", false, false}, {"hall", "hall", false, true}, {"night", "night", true, false}};
    // One backdrop runs through the variants in turn, so a step also shows that the classes of the
    // one before were taken off: "hall" sets its class and "night" must clear it. The empty name
    // stands for "home".
    for (const Case& c : cases) {
        bg.SetVariant(c.set);
        EXPECT_EQ(bg.Variant(), c.variant);
        EXPECT_EQ(bg.HasClass("kv-bg--night"), c.night);
        EXPECT_EQ(bg.HasClass("kv-bg--hall"), c.hall);
        for (Element* streak : bg.Streaks()) EXPECT_EQ(IsShownSelf(*streak), c.hall);
        EXPECT_EQ(Picture(&bg), c.hall ? GameArt::HallBackground() : GameArt::Background(c.variant));
    }
    // The backdrop is now "night", so the fourth streak is hidden, but its opacity of 0.058 is
    // still in its style.
    EXPECT_FLOAT_EQ(*bg.Streaks()[3]->InlineStyle().opacity, 0.022f + 0.036f);
}

TEST(GameBackgroundTest, ToneFollowsTheThemeUnlessTheScreenReplacedTheBackdrop) {
    GameBackground bg;
    bg.SetTone("wine");
    bg.SetTone("black");
    EXPECT_EQ(bg.Tone(), "black");
    // Black is applied to the plain "home" picture and not to the wine one, so tones replace each
    // other and do not add up.
    EXPECT_EQ(Picture(&bg), GameArt::Toned(GameArt::Background("home"), std::string("black")));
    // Plays the part of a screen that puts its own image there. SetTone then finds a picture that
    // it did not set and leaves it alone; "plum" is not even remembered as the tone.
    bg.Style().backgroundImage = Kit::UI::BackgroundImage{};
    bg.SetTone("plum");
    EXPECT_EQ(bg.Tone(), "black");
    EXPECT_EQ(Picture(&bg), nullptr);
}

TEST(GameBackgroundTest, GlowsDriftOnlyWhileOnAPanelAndFollowTheClock) {
    // The glows take their position from the clock, so the clock is chosen before the driver and
    // the elements exist.
    PlatformUiTest::UseFrameClock();
    Kit::Testing::Driver driver;
    auto doc = Kit::UI::LayoutDocument::Parse(
        "<Layout><Korvessa.UI.GameBackground name=\"bg\" variant=\"hall\"/></Layout>");
    // The layout names the element by its type, so the types have to be registered before the
    // document component builds the tree.
    RegisterElements();
    Kit::SceneObject& obj = Kit::SceneObject::Create("Doc");
    auto& ui = obj.AddComponent<Kit::UI::UiDocument>(doc);
    auto* bg = dynamic_cast<GameBackground*>(Kit::UI::Query::ByName(*ui.RootElement(), "bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->Variant(), "hall");
    driver.RunFor(0.5);
    auto where = [&] { return bg->GlowA()->InlineStyle().translate.value_or(Kit::UI::Translate{}); };
    // The glow swings as 40 x sin(0.18 t), so it moves at most 40 x 0.18 = 7.2 units a second. The
    // tolerance is that speed times 1.05 s: a position up to about one second old passes.
    const float t = static_cast<float>(Kit::Time::RealTimeSinceStartup());
    EXPECT_NEAR(where().x.value, 40 * std::sin(0.18f * t),
                40 * 0.18f * 1.05f);  // it stepped when it was shown
    const auto streakLeft = bg->Streaks()[0]->InlineStyle().left;
    ASSERT_TRUE(streakLeft);
    EXPECT_EQ(streakLeft->unit, Kit::UI::LengthUnit::Percent);

    // The returned owner keeps the element alive while it is off the tree; bg is a plain pointer
    // and would dangle if the result were dropped.
    auto detached = bg->RemoveFromHierarchy();
    const auto before = where();
    // The clock moves on by 2 seconds, so an exactly equal translate afterwards means that no step
    // ran.
    driver.RunFor(2);
    EXPECT_EQ(where(), before);
    ui.RootElement()->Add(std::move(detached));
    driver.Step(2);
    const float now = static_cast<float>(Kit::Time::RealTimeSinceStartup());
    // The position is computed from the present time and not added up from steps, so the time off
    // the panel leaves no lag. The allowance is now 0.2 s, or 1.44 units.
    EXPECT_NEAR(where().x.value, 40 * std::sin(0.18f * now), 40 * 0.18f * 0.2f);
}

}  // namespace

// The fishing table screen headless against a scripted table on the fake game server: entering,
// sitting by a seat tag, firing on the sea, a purchase, a lost session, the fish guide and EXIT;
// offline it says the game needs the server; the layout at every device profile in both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/screen/FishingScreen.h"
#include "kit/core/Image.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/device/DeviceProfile.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/games/fishing/table/TableFakes.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::Fishing;
using namespace FishingTableTest;
using TestSupport::Reply;

const std::string EnterAnswer = SixSeatEnterAnswer(5000, R"({"id":7,"mult":20,"x0":400,"y0":300})");

class FishingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("tok");
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("HomeStandIn"); });
        FishingScreen::Register();
        FishingScreen::SetSeaFactory([this](Kit::SceneObject&, FishingAudio*) {
            auto sea = std::make_unique<RecordingSea>();
            lastSea = sea.get();
            return sea;
        });
        server.On("POST", "/api/fish/enter", Reply{.body = EnterAnswer});
        server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
        server.On("POST", "/api/fish/sit", [](const TestSupport::RecordedRequest& r) {
            const int seat = r.body.find("\"seat\":2") != std::string::npos ? 2 : 0;
            return Reply{.body = R"({"seat":)" + std::to_string(seat) +
                                 R"(,"seats":[{"seat":0},{"seat":1,"taken":true,"name":"Bo"},{"seat":)" +
                                 std::to_string(seat) + R"(,"taken":true,"me":true}]})"};
        });
        server.On("POST", "/api/fish/tick", Reply{.body = R"({"t":500100,"balance":4990})"});
        ui.SetScreenSize(1280, 720);
    }
    void TearDown() override {
        FishingScreen::SetSeaFactory(nullptr);
        Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    }
    FishingScreen* Open() {
        EXPECT_TRUE(ui.BindScene(FishingScreen::Scene));
        FishingScreen* screen = Kit::SceneObject::FindFirstComponent<FishingScreen>();
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        EXPECT_TRUE(ui.RunUntil([&] { return screen->Session()->Connected(); }, 20));
        ui.RunFor(0.3);
        return screen;
    }
    FishingScreen* Seated() {
        FishingScreen* screen = Open();
        if (!screen) return nullptr;
        EXPECT_TRUE(ui.Click("seat-tag-2"));
        EXPECT_TRUE(ui.RunUntil([&] { return screen->Session()->Seat() == 2; }, 20));
        ui.RunFor(0.3);
        return screen;
    }
    void Keep(const std::string& name) {
        if (const std::string folder = TestSupport::FramesFolder(); !folder.empty()) {
            ui.SaveScreenshot(folder + "/" + name + ".png");
        }
    }

    TestSupport::FakeGameServer server;
    RecordingSea* lastSea = nullptr;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

TEST_F(FishingScreenTest, PlaysFromEnteringToExit) {
    FishingScreen* screen = Open();
    ASSERT_TRUE(screen);
    // Watching: free seats offer themselves, the taken one and the keys of a seat do not.
    EXPECT_TRUE(ui.Exists("seat-tag-0"));
    EXPECT_FALSE(ui.Exists("seat-tag-1"));
    EXPECT_FALSE(ui.IsShown("minus"));
    EXPECT_EQ(ui.Text("fs-status"), "TABLE 3  ·  WATCHING");
    EXPECT_EQ(ui.Text("fs-hint"), "Tap a free seat to play");
    Keep("fishing_watching");

    ASSERT_TRUE(ui.Click("seat-tag-2"));
    ASSERT_TRUE(ui.RunUntil([&] { return screen->Session()->Seat() == 2; }, 20));
    ui.RunFor(0.2);
    EXPECT_TRUE(ui.IsShown("minus"));
    EXPECT_TRUE(ui.IsShown("auto"));
    EXPECT_FALSE(ui.Exists("seat-tag-2"));
    ASSERT_TRUE(ui.Exists("seat-tag-0"));
    EXPECT_EQ(ui.Text("seat-tag-0"), "WAITING");
    EXPECT_EQ(server.RequestsTo("/api/fish/sit")[0].body, R"({"sid":"s1","seat":2})");

    // A tap on the sea fires one shot of the cannon's value.
    ASSERT_TRUE(ui.Click("fs-field"));
    ASSERT_FALSE(lastSea->fired.empty());
    EXPECT_EQ(lastSea->fired[0].value, 10);
    ASSERT_TRUE(ui.RunUntil(
        [&] {
            return !server.RequestsTo("/api/fish/tick").empty() &&
                   server.RequestsTo("/api/fish/tick").back().body.find("\"shots\":[{") != std::string::npos;
        },
        20));
    ui.RunUntil([&] { return screen->Session()->ServerBalance() == 4990; }, 20);
    EXPECT_EQ(screen->Session()->ServerBalance(), 4990);

    // Plus steps the cannon; the freeze weapon is bought.
    ASSERT_TRUE(ui.Click("plus"));
    EXPECT_EQ(screen->Session()->CannonValue(), 11);
    ASSERT_TRUE(ui.Click("w2"));
    EXPECT_EQ(screen->Session()->QueuedBuys().size(), 1u);
    EXPECT_EQ(ui.Text("fs-toast"), "Buying FREEZE (300)");
    Keep("fishing_seated");

    // A lost session enters again.
    server.On("POST", "/api/fish/tick", Reply{.status = 410, .body = R"({"error":"session_lost"})"});
    const size_t enters = server.RequestsTo("/api/fish/enter").size();
    ASSERT_TRUE(ui.RunUntil([&] { return server.RequestsTo("/api/fish/enter").size() > enters; }, 20));
    server.On("POST", "/api/fish/tick", Reply{.body = R"({"t":500100,"balance":4990})"});
    ASSERT_TRUE(ui.RunUntil([&] { return screen->Session()->Connected(); }, 20));

    // The fish guide, then EXIT.
    ASSERT_TRUE(ui.Click("guide"));
    EXPECT_TRUE(ui.IsShown("fs-guide"));
    EXPECT_TRUE(ui.Exists("card-shark"));
    ASSERT_TRUE(ui.Click("close"));
    EXPECT_FALSE(ui.IsShown("fs-guide"));
    ASSERT_TRUE(ui.Click("exit"));
    ui.RunFor(0.2);
    EXPECT_NE(Kit::SceneObject::Find("HomeStandIn"), nullptr);
    EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return !server.RequestsTo("/api/fish/leave").empty(); }));
}

TEST_F(FishingScreenTest, TheGuideSortsAndFiltersTheTablesFish) {
    FishingScreen* screen = Open();
    ASSERT_TRUE(screen);
    const auto& fish = screen->Session()->Config()->fish;
    const auto ids = [](const std::vector<FishTypeDto>& list) {
        std::vector<std::string> out;
        for (const auto& f : list) out.push_back(f.id);
        return out;
    };
    EXPECT_EQ(ids(FishingScreen::GuideFish(fish, "all")),
              (std::vector<std::string>{"shark", "turtle", "puffer", "clown"}));
    EXPECT_EQ(ids(FishingScreen::GuideFish(fish, "boss")), (std::vector<std::string>{"shark"}));
    EXPECT_EQ(ids(FishingScreen::GuideFish(fish, "special")), (std::vector<std::string>{"turtle"}));
    EXPECT_EQ(FishingScreen::GuideValue(fish[2]), "2");
    EXPECT_EQ(FishingScreen::GuideValue(fish[1]), "20-40");
    ASSERT_TRUE(ui.Click("guide"));
    ASSERT_TRUE(ui.Click("tab-boss"));
    EXPECT_TRUE(ui.Exists("card-shark"));
    EXPECT_FALSE(ui.Exists("card-turtle"));
    // A tap on the panel keeps the guide; one on the backdrop closes it.
    ASSERT_TRUE(ui.Click("panel"));
    EXPECT_TRUE(ui.IsShown("fs-guide"));
    ui.ClickAt({4, 4});
    EXPECT_FALSE(ui.IsShown("fs-guide"));
    EXPECT_EQ(screen->Session()->ShotSeq(), 0);
}

TEST_F(FishingScreenTest, OfflineItSaysTheGameNeedsTheServer) {
    Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    ASSERT_TRUE(ui.BindScene(FishingScreen::Scene));
    ui.RunFor(0.3);
    EXPECT_TRUE(ui.IsShown("fs-loading"));
    EXPECT_EQ(ui.Text("fs-loading-text"), "The fishing game needs the game server.");
    EXPECT_FALSE(ui.IsShown("fs-retry"));
    EXPECT_TRUE(ui.IsShown("fs-back"));
    EXPECT_EQ(server.RequestCount(), 0u);
    // A still message over the whole sea: neither the sea under it nor the HUD's pulses draw a frame.
    ui.RunFor(0.5);
    EXPECT_EQ(ui.DrawnFramesOver(2), 0);
    EXPECT_TRUE(Kit::Gfx::Graphics::SceneCovered());
    ASSERT_TRUE(ui.Click("fs-back"));
    ui.RunFor(0.2);
    EXPECT_NE(Kit::SceneObject::Find("HomeStandIn"), nullptr);
}

// The words follow a change of language on the open table, the seat tags built again on sitting
// down included, and a key's own text from the table is left as it is.
TEST_F(FishingScreenTest, TheHudsWordsFollowTheLanguageOnTheOpenTable) {
    FishingScreen* screen = Seated();
    ASSERT_TRUE(screen);
    ASSERT_EQ(ui.Text("seat-tag-0"), "WAITING");
    const auto word = [&](const char* key) -> std::string {
        Kit::UI::Element* k = ui.Find(key);
        if (!k) return "(no key)";
        for (const auto& child : k->HierarchyChildren())
            if (auto* text = dynamic_cast<Kit::UI::TextElement*>(child.get());
                text && child->Name() == "word")
                return text->Text();
        return "(no word)";
    };
    EXPECT_EQ(word("w1"), "SAME TYPE");
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    ui.RunFor(0.1);
    EXPECT_EQ(ui.Text("seat-tag-0"), "等待中");
    EXPECT_EQ(word("w1"), "同类炸弹");
    EXPECT_EQ(word("exit"), "退出");
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::English);
    ui.RunFor(0.1);
    EXPECT_EQ(ui.Text("seat-tag-0"), "WAITING");
    EXPECT_EQ(word("exit"), "EXIT");
}

TEST_F(FishingScreenTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(Seated()); }, "fishing_table");
}

// A boss arriving: its banner and the table's status line both show, apart.
TEST_F(FishingScreenTest, TheBossBannerLaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            FishingScreen* screen = Seated();
            ASSERT_TRUE(screen);
            screen->Session()->OnBoss(screen->Session()->Config()->fish[0]);
            ASSERT_TRUE(ui.IsShown("fs-banner"));
            ASSERT_TRUE(ui.IsShown("fs-status"));
        },
        "fishing_boss", 0.2);
}

// Shown on the screen: neither it nor any holder hidden or see-through.
bool ShownOnScreen(const Kit::UI::Element& e) {
    for (const Kit::UI::Element* p = &e; p; p = p->HierarchyParent()) {
        const auto& s = p->Resolved();
        if (s.display == Kit::UI::Display::None || s.visibility != Kit::UI::Visibility::Visible ||
            s.opacity <= 0.001f)
            return false;
    }
    return true;
}

Kit::UI::RectF GlyphBox(Kit::UI::TextElement& text) { return text.WorldTransform().MapRect(text.TextBox()); }

// The boss's banner reads clear of the status pill (its whole plate, at its fullest: ion cannon, lock
// and energy all running) and of every other text on the table, however the stage is sized or turned.
TEST_F(FishingScreenTest, TheBossBannerLiesClearOfTheStatusPillAndTheHudsTexts) {
    std::string enter = EnterAnswer;
    enter.replace(enter.find("\"t\":500000,"), 11,
                  R"("t":500000,"state":{"energyUntil":590000,"lockUntil":590000,"ionUntil":590000},)");
    server.On("POST", "/api/fish/enter", Reply{.body = enter});
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            FishingScreen* screen = Seated();
            ASSERT_TRUE(screen);
            screen->Session()->OnBoss(screen->Session()->Config()->fish[0]);
        },
        [&](const TestSupport::ScreenCase& c) {
            auto* banner = ui.Find<Kit::UI::TextElement>("fs-banner");
            auto* pill = ui.Find<Kit::UI::TextElement>("fs-status");
            ASSERT_TRUE(banner && pill && ShownOnScreen(*banner) && ShownOnScreen(*pill)) << c.Label();
            // Three timers, joined by wide gaps.
            const std::string& status = pill->DisplayText();
            const size_t gap = status.find("   ");
            ASSERT_TRUE(gap != std::string::npos && status.find("   ", gap + 3) != std::string::npos)
                << c.Label() << ": \"" << status << "\"";
            // The banner's own line, as wide as its words, with a tenth of the line kept free around
            // it: two texts closer than that read as one block.
            const Kit::UI::RectF glyphs = banner->TextBox();
            const float room = 0.1f * banner->Layout().height;
            const Kit::UI::RectF words = banner->WorldTransform().MapRect(
                {glyphs.x - room, -room, glyphs.width + 2 * room, banner->Layout().height + 2 * room});
            const auto clear = [&](const Kit::UI::RectF& box, const std::string& what) {
                const Kit::UI::RectF overlap = words.Intersection(box);
                EXPECT_FALSE(overlap.width > 0.5f && overlap.height > 0.5f)
                    << c.Label() << ": the banner (" << words.x << ", " << words.y << ", " << words.width
                    << "x" << words.height << ") crowds " << what << " (" << box.x << ", " << box.y << ", "
                    << box.width << "x" << box.height << ")";
            };
            clear(pill->WorldBound(), "the status pill");
            std::vector<Kit::UI::Element*> open{&banner->GetPanel()->Root()};
            while (!open.empty()) {
                Kit::UI::Element* e = open.back();
                open.pop_back();
                for (const auto& child : e->HierarchyChildren()) open.push_back(child.get());
                auto* text = dynamic_cast<Kit::UI::TextElement*>(e);
                if (!text || text == banner || text->DisplayText().empty() || !ShownOnScreen(*text)) continue;
                clear(GlyphBox(*text), "\"" + text->DisplayText() + "\"");
            }
        },
        0.2);
}

// The guide's upright tabs stand no taller than they are, whatever the caption's length.
TEST_F(FishingScreenTest, TheGuidesTabsHoldTheirCaptionsWithRoomToSpare) {
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(Open());
            ASSERT_TRUE(ui.Click("guide"));
        },
        [&](const TestSupport::ScreenCase& c) {
            for (const char* name : {"tab-boss", "tab-special", "tab-all"}) {
                Kit::UI::Element* tab = ui.Find(name);
                ASSERT_TRUE(tab) << name;
                for (const auto& child : tab->HierarchyChildren()) {
                    auto* word = dynamic_cast<Kit::UI::TextElement*>(child.get());
                    if (!word) continue;
                    // In the tab's own axes (the stage may be turned on the screen).
                    EXPECT_LE(word->TextBox().height, 0.8f * tab->Layout().height)
                        << c.Label() << ": " << name << " \"" << word->Text() << "\"";
                }
            }
        },
        0.3);
}

TEST_F(FishingScreenTest, TheGuideLaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(Open());
            ASSERT_TRUE(ui.Click("guide"));
        },
        "fishing_guide");
}

}  // namespace

namespace {

// The table over the real sea scene: its stations carry the tags and the player's keys.
TEST_F(FishingScreenTest, TheTableSitsOverTheSeaScene) {
    FishingScreen::SetSeaFactory(nullptr);
    FishingScreen* screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ui.Exists("seat-tag-0"));
    EXPECT_FALSE(ui.Exists("seat-tag-1"));
    ASSERT_TRUE(ui.Click("seat-tag-2"));
    ASSERT_TRUE(ui.RunUntil([&] { return screen->Session()->Seated(); }, 20));
    ui.RunFor(0.5);
    EXPECT_TRUE(ui.IsShown("minus"));
    ASSERT_TRUE(ui.Click("fs-field"));
    EXPECT_EQ(screen->Session()->ShotSeq(), 1);
    Keep("fishing_sea_seated");
}

}  // namespace

namespace {

// Whichever seat the player takes, on every screen shape, no key covers another seat's cannon as
// the sea scene draws it.
// The contrast of two colours as the web's readability rules measure it (1 to 21).
double Contrast(Kit::Color a, Kit::Color b) {
    const auto luminance = [](Kit::Color c) {
        const auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(FishingScreenTest, TheWordsOnTagsAndChipsReadClearlyOnTheirPlate) {
    std::ifstream file(std::string(KORVESSA_ASSETS_DIR) + "/Fishing/Table/ui_tag.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const std::optional<Kit::Image> plate = Kit::Image::Decode(bytes);
    ASSERT_TRUE(plate);
    const uint8_t* p = plate->Pixel(plate->width / 2, plate->height / 2);
    // The plate's middle over a mid-blue sea.
    const float a = p[3] / 255.0f;
    const Kit::Color sea{0.1f, 0.32f, 0.45f, 1};
    const Kit::Color under{p[0] / 255.0f * a + sea.r * (1 - a), p[1] / 255.0f * a + sea.g * (1 - a),
                           p[2] / 255.0f * a + sea.b * (1 - a), 1};
    // The words as they stand (tags are built again when the seats change).
    std::vector<std::pair<std::string, Kit::Color>> words;
    const auto read = [&](Kit::UI::Element* holder) {
        ASSERT_TRUE(holder);
        for (const auto& child : holder->HierarchyChildren())
            if (auto* word = dynamic_cast<const Kit::UI::TextElement*>(child.get()))
                words.emplace_back(word->Text(), word->Resolved().color);
    };
    FishingScreen* screen = Open();
    ASSERT_TRUE(screen);
    read(ui.Find("seat-tag-0"));
    ASSERT_TRUE(ui.Click("seat-tag-2"));
    ASSERT_TRUE(ui.RunUntil([&] { return screen->Session()->Seat() == 2; }, 20));
    ui.RunFor(0.3);
    read(ui.Find("seat-tag-0"));
    read(ui.Find("count"));
    ASSERT_EQ(words.size(), 3u);
    for (const auto& [text, colour] : words) {
        EXPECT_GE(Contrast(colour, under), 4.5) << text;
    }
}

// The screen's own keys stay out of a notch and the system bars, wherever the device has them and
// however the stage is turned on the surface, and hug the corners of what is left.
TEST_F(FishingScreenTest, TheScreenKeysHugTheCornersOfTheSafeArea) {
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(Seated()); },
        [&](const TestSupport::ScreenCase& c) {
            // The surface faces the device's natural way: the profile's own insets are where they are.
            const auto p = Kit::Device::DeviceProfile::Named(c.profile);
            ASSERT_TRUE(p);
            for (const char* name : {"exit", "sound", "guide", "w1", "w2", "w3"}) {
                Kit::UI::Element* key = ui.Find(name);
                ASSERT_TRUE(key && key->GetPanel()) << name;
                // In the panel's units.
                const float k = key->GetPanel()->Size().x / static_cast<float>(p->width);
                const Kit::Rect safe{k * p->insetLeft, k * p->insetTop,
                                     k * (p->width - p->insetLeft - p->insetRight),
                                     k * (p->height - p->insetTop - p->insetBottom)};
                const float near = 0.06f * std::min(safe.width, safe.height);
                const Kit::UI::RectF b = key->WorldBound();
                EXPECT_TRUE(b.x >= safe.x - 0.5f && b.y >= safe.y - 0.5f && b.XMax() <= safe.XMax() + 0.5f &&
                            b.YMax() <= safe.YMax() + 0.5f)
                    << c.Label() << ": " << name << " at (" << b.x << ", " << b.y << ", " << b.width << "x"
                    << b.height << ") outside the safe area (" << safe.x << ", " << safe.y << ", "
                    << safe.width << "x" << safe.height << ")";
                const float toSide =
                    std::min({b.x - safe.x, b.y - safe.y, safe.XMax() - b.XMax(), safe.YMax() - b.YMax()});
                EXPECT_LE(toSide, near) << c.Label() << ": " << name << " stands off every edge";
                if (std::string_view(name) == "exit" || std::string_view(name) == "sound") {
                    const float across = std::min(b.x - safe.x, safe.XMax() - b.XMax());
                    const float along = std::min(b.y - safe.y, safe.YMax() - b.YMax());
                    EXPECT_LE(std::max(across, along), near)
                        << c.Label() << ": " << name << " is off its corner";
                }
            }
        },
        0.3);
}

TEST_F(FishingScreenTest, NoKeyCoversAnotherSeatsCannonOnAnyScreen) {
    FishingScreen::SetSeaFactory(nullptr);
    FishingScreen* screen = nullptr;
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(screen = Open()); },
        [&](const TestSupport::ScreenCase& c) {
            ASSERT_TRUE(screen);
            const std::vector<SeaStation> stations = screen->Sea()->Stations();
            ASSERT_EQ(stations.size(), 6u);
            for (const SeaStation& mine : stations) {
                screen->Session()->TakeSeat(mine.index, nullptr);
                ASSERT_TRUE(screen->Session()->Seated());
                ASSERT_GE(screen->ControlBounds().size(), 9u) << c.Label();
                for (const SeaStation& other : stations) {
                    if (other.index == mine.index) continue;
                    const Kit::Vector2 cannon = screen->HudPoint(other.visualCannon);
                    for (const Kit::Rect& grown : screen->ControlBounds()) {
                        const Kit::Rect key{grown.x + 6, grown.y + 6, grown.width - 12, grown.height - 12};
                        const float nx = std::clamp(cannon.x, key.x, key.x + key.width);
                        const float ny = std::clamp(cannon.y, key.y, key.y + key.height);
                        EXPECT_GE(std::hypot(cannon.x - nx, cannon.y - ny), FishingHud::NeighbourCannon)
                            << c.Label() << ": seat " << mine.index << " has a key at (" << key.x << ", "
                            << key.y << ") over the cannon of seat " << other.index;
                    }
                }
            }
        },
        0.3);
}

}  // namespace

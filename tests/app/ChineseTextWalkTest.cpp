// A player who picked Chinese walks every screen (language, sign-in, the home tabs, the how-to-play
// dialog, each game's first screen, a horse and a dog race to their results) and reads every text in
// view: none may be English only, except names, numbers and brand words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"

namespace {

using namespace Kit::UI;
using TestSupport::Reply;

// Words that stay as they are in every language: the brand, the language's own name, the fruit
// machine's tile and display names and the boss fish, short marks and web addresses.
const std::set<std::string>& KeptWords() {
    static const std::set<std::string> words = {"Korvessa",  "English", "BOSS", "BAR",     "CREDIT",
                                                "BONUS-WIN", "VIP",     "QR",   "ID",      "OK",
                                                "https",     "http",    "www",  "example", "com"};
    return words;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsCjk(uint32_t c) {
    return (c >= 0x3000 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef);
}

// The Latin words (two letters or more) of a text that has no Chinese in it and that are not
// names, numbers or kept words.
std::vector<std::string> EnglishWords(const std::string& text, const std::set<std::string>& names) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c = b;
        int n = 1;
        if (b >= 0xf0)
            c = b & 0x07, n = 4;
        else if (b >= 0xe0)
            c = b & 0x0f, n = 3;
        else if (b >= 0xc0)
            c = b & 0x1f, n = 2;
        for (int k = 1; k < n && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        if (IsCjk(c)) return {};
        i += static_cast<std::size_t>(n);
    }
    if (names.count(text)) return {};
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 2 && !KeptWords().count(word) && !names.count(word) && !names.count(Lower(word)))
            out.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char ch = i < text.size() ? text[i] : ' ';
        // A hyphen inside a word keeps it one word ("BONUS-WIN").
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                            (ch == '-' && !word.empty() && i + 1 < text.size() &&
                             std::isalpha(static_cast<unsigned char>(text[i + 1])));
        const bool digit = ch >= '0' && ch <= '9';
        if (letter) {
            word += ch;
        } else if (digit && !word.empty()) {
            word.clear();  // "x150", "P7", "nl20": codes, not words
            while (i + 1 < text.size() &&
                   ((text[i + 1] >= 'A' && text[i + 1] <= 'Z') ||
                    (text[i + 1] >= 'a' && text[i + 1] <= 'z') || (text[i + 1] >= '0' && text[i + 1] <= '9')))
                ++i;
        } else {
            flush();
        }
    }
    return out;
}

bool Shows(const Element& e) {
    const ComputedStyle& s = e.Resolved();
    return s.display != Display::None && s.visibility == Visibility::Visible && s.opacity > 0.001f;
}

// Every text a player can see now: shown, with an area, on the screen.
void CollectShown(Element& e, const RectF& screen, std::vector<std::string>& out) {
    if (!Shows(e)) return;
    if (auto* text = dynamic_cast<TextElement*>(&e)) {
        const RectF b = e.WorldBound();
        const bool onScreen = b.width > 0.5f && b.height > 0.5f && b.XMax() > screen.x &&
                              b.x < screen.XMax() && b.YMax() > screen.y && b.y < screen.YMax();
        if (onScreen && !text->DisplayText().empty()) out.push_back(text->DisplayText());
    }
    for (const auto& child : e.HierarchyChildren()) CollectShown(*child, screen, out);
}

class ChineseTextWalkTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Program::RegisterScenes();
        ui.UseDevice("desktop");
        Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    }
    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    // Reads what is in view now; every English text is a failure naming the stop.
    void Read(const std::string& stop) {
        ui.RunFor(0.5);
        Panels::UpdateAll();
        std::vector<std::string> texts;
        for (Panel* panel : Panels::All()) {
            if (!Shows(panel->Root())) continue;
            const Vec2 size = panel->Size();
            CollectShown(panel->Root(), RectF{0, 0, size.x, size.y}, texts);
        }
        EXPECT_FALSE(texts.empty()) << stop << ": nothing to read";
        for (const std::string& t : texts) {
            const auto words = EnglishWords(t, names);
            EXPECT_TRUE(words.empty()) << stop << ": \"" << t << "\" is English in Chinese";
        }
    }
    void Open(const char* name) {
        ASSERT_TRUE(ui.RunUntilExists(name, 10)) << name;
        Element* e = ui.Find(name);
        for (Element* p = e->Parent(); p; p = p->Parent())
            if (auto* scroll = dynamic_cast<ScrollView*>(p)) {
                scroll->ScrollTo(*e);
                break;
            }
        ui.RunFor(0.3);
        ASSERT_TRUE(ui.Click(name)) << name;
    }
    void Home() {
        ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Home"; }, 15));
        ASSERT_TRUE(ui.RunUntilExists("home-screen", 5));
    }
    // A race from its lobby: the lobby, the race under way, its results.
    void Race(const char* tile, const std::string& game) {
        Open(tile);
        ASSERT_TRUE(ui.RunUntilExists("runner-3", 10));
        Read(game + " lobby");
        ASSERT_TRUE(ui.Click("runner-3"));
        ASSERT_TRUE(ui.Click("stake-25"));
        ASSERT_TRUE(ui.Click("start-button"));
        ui.RunFor(6);
        Read(game + " race");
        ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
        Read(game + " finish");
        ASSERT_TRUE(ui.Click("results-button"));
        ASSERT_TRUE(ui.RunUntilExists("home-button", 10));
        Read(game + " results");
        ASSERT_TRUE(ui.Click("home-button"));
        Home();
    }

    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    std::set<std::string> names;  // the texts that are names in this walk
};

TEST_F(ChineseTextWalkTest, OfflineEveryScreenSpeaksChinese) {
    ASSERT_TRUE(ui.BindScene("Language"));
    ASSERT_TRUE(ui.RunUntilExists("chinese-button", 10));
    Read("language");
    ASSERT_TRUE(ui.Click("chinese-button"));
    ASSERT_TRUE(ui.RunUntilExists("guest-button", 10));
    Read("sign-in");
    ASSERT_TRUE(ui.Click("guest-button"));
    Home();
    if (auto player = ui.Text("greeting")) names.insert(*player);
    Read("home");
    ASSERT_TRUE(ui.Click("help-button"));
    Read("how to play");
    ASSERT_TRUE(ui.Click("dialog-close"));
    ui.RunFor(0.5);
    for (const char* tab : {"nav-history", "nav-profile", "nav-home"}) {
        ASSERT_TRUE(ui.Click(tab)) << tab;
        Read(tab);
    }

    Race("game-horse-racing", "horse");
    Race("game-dog-racing", "dog");

    Open("game-fruit-machine");
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() != "Home"; }, 10));
    ui.RunFor(1);
    Read("fruit machine");
    const auto back = ui.FindByClass("kv-header__back");
    ASSERT_FALSE(back.empty());
    ASSERT_TRUE(ui.Click(*back.front()));
    Home();

    // Fishing and poker need the server: each says so, and BACK goes home.
    Open("game-fishing");
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("fs-back") && !ui.Exists("game-loader"); }, 20));
    Read("fishing");
    ASSERT_TRUE(ui.Click("fs-back"));
    Home();
    Open("game-poker");
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Poker"; }, 10));
    ui.RunFor(3);
    Read("poker");
}

TEST_F(ChineseTextWalkTest, SignedInTheProfileAndTheInviteSpeakChinese) {
    TestSupport::FakeGameServer server;
    const std::string user =
        R"({"id":7,"username":"ann","playerId":"P7","balance":3000,"hasWithdrawPassword":true,"createdAt":1767225600000})";
    server.On("POST", "/api/login", Reply{.body = R"({"token":"tok-7","user":)" + user + "}"});
    server.On("GET", "/api/me", Reply{.body = R"({"user":)" + user + "}"});
    server.On("GET", "/api/me/notices", Reply{.body = R"({"notices":[],"ticketReplies":0})"});
    server.On(
        "GET", "/api/me/invite",
        Reply{.body = R"({"invite":{"code":"ANN7","link":"https://a.example/i/ANN7","qrPng":"/qr0.png"}})"});
    Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
    names = {"ann", "P7", "ANN7", "https://a.example/i/ANN7"};

    ASSERT_TRUE(ui.BindScene("Login"));
    ASSERT_TRUE(ui.RunUntilExists("password-field", 10));
    Read("sign-in");
    ASSERT_TRUE(ui.Type("name-field", "ann"));
    ASSERT_TRUE(ui.Type("password-field", "secret"));
    ASSERT_TRUE(ui.Click("continue-button"));
    Home();
    Read("home");
    ASSERT_TRUE(ui.Click("nav-profile"));
    ASSERT_TRUE(ui.RunUntilExists("invite-code", 10));
    Read("profile");
}

}  // namespace

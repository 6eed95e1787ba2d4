/*
 * Checks the texts a player reads: lookup by English key, placeholder filling, server overrides
 * and the rewording of error messages. A lookup tries the server's override first, then the game's
 * catalogue, then the platform's, and ends with the English text itself. The language and the
 * overrides are static state in Loc, so the tests force the language before each group of lookups
 * that depends on it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "games/fishing/protocol/FishingText.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Loc.h"

namespace {

using Games::Fishing::FishingText;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;

TEST(FishingTextTest, TranslatesTheGamesTextsAndFillsPlaceholders) {
    struct Case {
        Language language;
        std::string text;
        std::string want;
    };
    // Each row is called with the argument 7. The key is looked up with its placeholder and filled
    // afterwards: "TABLE {0}" finds "第 {0} 桌", which becomes "第 7 桌". Rows without a placeholder
    // ignore the argument.
    const Case cases[] = {
        {Language::English, "TABLE {0}", "TABLE 7"},
        {Language::Chinese, "TABLE {0}", "第 7 桌"},
        {Language::English, "STOP SEA", "STOP SEA"},
        {Language::Chinese, "STOP SEA", "冰冻"},
        {Language::Chinese, "FREEZE", "冰冻炸弹"},
        {Language::Chinese, "s", "秒"},
        {Language::Chinese, "seat_taken", "该座位已被占用"},
        {Language::Chinese, "Loading the sea...", "正在加载渔场…"},
        // Neither catalogue knows it: the platform's answer, the English text.
        {Language::Chinese, "Blobfish", "Blobfish"},
        // The platform's own catalogue serves behind the game's.
        {Language::Chinese, "LOADING", "加载中"},
        {Language::Chinese, "", ""},
    };
    for (const Case& c : cases) {
        Loc::ForceForTests(c.language);
        EXPECT_EQ(FishingText::T(c.text, 7), c.want) << c.text;
    }
    Loc::ForceForTests(Language::Chinese);
    EXPECT_EQ(FishingText::Name("Golden Toad"), "金蟾");
    EXPECT_EQ(FishingText::Name("Blobfish"), "Blobfish");
    // Without arguments braces stand as written.
    EXPECT_EQ(FishingText::T("TABLE {0}"), "第 {0} 桌");
    Loc::ForceForTests(Language::English);
    // A placeholder that is not a number and a brace that never closes come through unchanged.
    EXPECT_EQ(FishingText::T("{odd} {0"), "{odd} {0");
}

TEST(FishingTextTest, AServerOverrideWinsInBothLanguages) {
    // Each override holds the key, its English text and its Chinese text.
    Loc::SetOverrides({{"Could not connect.", "No sea today.", "今天没有海。"}});
    Loc::ForceForTests(Language::English);
    EXPECT_EQ(FishingText::T("Could not connect."), "No sea today.");
    EXPECT_EQ(FishingText::Error("Could not connect."), "No sea today.");
    Loc::ForceForTests(Language::Chinese);
    EXPECT_EQ(FishingText::T("Could not connect."), "今天没有海。");
    // An override without Chinese leaves the catalogue in charge there.
    Loc::SetOverrides({{"Could not connect.", "No sea today.", ""}});
    // The second SetOverrides replaced the first list instead of adding to it, otherwise the
    // earlier Chinese text would still win.
    EXPECT_EQ(FishingText::T("Could not connect."), "连接失败，请重试。");
}

TEST(FishingTextTest, ErrorsReadAsThePlayersText) {
    struct Case {
        Language language;
        std::string message;
        std::string want;
    };
    // In Chinese a known code is translated, a message that already holds Chinese stays, and
    // anything else becomes the general failure text. English messages pass as they are. The range
    // check needs decoded characters, not bytes: E3 90 80 gives 0x3000 + 0x400 = U+3400, inside,
    // while EA 80 80 gives U+A000, outside.
    const Case cases[] = {
        {Language::Chinese, "insufficient", "金币不足"},
        {Language::Chinese, "The table is closing now.", "操作失败，请重试。"},
        {Language::Chinese, "牌桌已关闭", "牌桌已关闭"},
        {Language::Chinese, "Table 桌 3", "Table 桌 3"},                  // one CJK character is enough
        {Language::Chinese, "Caf\xC3\xA9 closed", "操作失败，请重试。"},  // other non-ASCII is not Chinese
        {Language::Chinese, "\xE3\x90\x80", "\xE3\x90\x80"},              // U+3400, the first of the range
        {Language::Chinese, "\xEA\x80\x80", "操作失败，请重试。"},        // U+A000, past it
        {Language::Chinese, "", ""},
        {Language::English, "The table is closing now.", "The table is closing now."},
        {Language::English, "maintenance", "maintenance"},
    };
    for (const Case& c : cases) {
        Loc::ForceForTests(c.language);
        EXPECT_EQ(FishingText::Error(c.message), c.want) << c.message;
    }
}

TEST(FishingTextTest, EveryKeyHasItsOwnChineseText) {
    std::set<std::string> keys;
    for (const auto& [english, chinese] : FishingText::Chinese()) {
        // insert reports false for a key seen before.
        EXPECT_TRUE(keys.insert(english).second) << "twice: " << english;
        // Also catches an entry whose Chinese column was left in English.
        EXPECT_TRUE(FishingText::HasCjk(chinese)) << english << " -> " << chinese;
        EXPECT_EQ(*FishingText::ChineseOf(english), chinese);
    }
    for (const char* key :
         {"EXIT", "BACK", "TAP TO SIT", "ION CANNON", "You got", "Reconnecting...",
          "Action failed. Please try again.", "insufficient", "seat_taken", "Fish", "Small Four"})
        EXPECT_TRUE(keys.count(key)) << key;
    // Keys may share a translation; what must be unique is the English key.
    EXPECT_EQ(*FishingText::ChineseOf("LOCK ON"), *FishingText::ChineseOf("LOCK"));
    EXPECT_EQ(*FishingText::ChineseOf("SUPER"), *FishingText::ChineseOf("SUPER BOMB"));
    EXPECT_EQ(*FishingText::ChineseOf("POWER"), "能量炮");
    EXPECT_EQ(*FishingText::ChineseOf("Boss"), "首领");
}

}  // namespace

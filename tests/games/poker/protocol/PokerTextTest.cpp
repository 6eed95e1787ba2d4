// The poker catalogue: English as written, Chinese by exact key, server overrides first.
#include <gtest/gtest.h>

#include <set>

#include "games/poker/protocol/PokerText.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Loc.h"

namespace {

using Games::Poker::PokerText;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;

// Checks the poker catalogue's lookups through T and F under a forced language. English returns
// the key itself, Chinese returns the paired text or else the key, and a server override comes
// before both. Each test forces the language it needs before its first lookup, because that
// setting is shared through Loc.
TEST(PokerTextTest, EnglishShowsEveryKeyAsWritten) {
    Loc::ForceForTests(Language::English);
    for (const auto& [english, chinese] : PokerText::Pairs()) EXPECT_EQ(PokerText::T(english), english);
    EXPECT_EQ(PokerText::T(""), "");
}

TEST(PokerTextTest, ChineseMatchesKeysExactly) {
    Loc::ForceForTests(Language::Chinese);
    struct Case {
        const char* english;
        const char* shown;
    };
    // Case matters: Pot and POT are separate keys with one translation, while pot is no key and
    // comes back unchanged.
    for (const Case& c : {Case{"Pot", "底池"}, Case{"POT", "底池"}, Case{"pot", "pot"}, Case{"SB", "小盲"},
                          Case{"sb", "小盲"}, Case{"BUY-IN", "买入"}, Case{"Connecting...", "正在连接…"},
                          Case{"", ""}, Case{"Not a key at all", "Not a key at all"}})
        EXPECT_EQ(PokerText::T(c.english), c.shown) << c.english;
    EXPECT_EQ(PokerText::F("Waiting for players ({0}/{1})", {3, 6}), "等待玩家（3/6）");
    // The translation places {0} itself, here at the front instead of the end.
    EXPECT_EQ(PokerText::F("Next hand in {0}", {"5"}), "5 秒后开始下一局");
}

TEST(PokerTextTest, TheCatalogueHoldsEveryKeyOnceWithAChineseText) {
    std::set<std::string> keys;
    for (const auto& [english, chinese] : PokerText::Pairs()) {
        // insert reports false for a key already in the set, which exposes duplicates.
        EXPECT_TRUE(keys.insert(english).second) << english;
        EXPECT_FALSE(chinese.empty()) << english;
        EXPECT_EQ(chinese.find("..."), std::string::npos) << english;
    }
    // Adding or removing a key means changing this count.
    EXPECT_EQ(keys.size(), 137u);
}

TEST(PokerTextTest, AServerOverrideWinsInBothLanguages) {
    Loc::SetOverrides({Korvessa::Services::ApiText{"YOU WIN!", "WINNER!", "赢家！"}});
    Loc::ForceForTests(Language::English);
    EXPECT_EQ(PokerText::T("YOU WIN!"), "WINNER!");
    Loc::ForceForTests(Language::Chinese);
    EXPECT_EQ(PokerText::T("YOU WIN!"), "赢家！");
    // A key without an override still gets its catalogue text.
    EXPECT_EQ(PokerText::T("BIG WIN!"), "大赢！");
}

}  // namespace

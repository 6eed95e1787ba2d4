/*
 * Checks how a text becomes what the player reads in English or Chinese. A fixed text is looked up
 * in the overrides first, then in the built-in translations, and then has its currency words
 * exchanged; templates, wallet reasons and runner names take paths of their own. The chosen
 * language lives in the current key-value store and is remembered after the first read, while
 * overrides and currency words are set on the Loc class. Interface trees are translated in place,
 * with the source text kept so that the language can be switched back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "kit/text/Template.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"

namespace {

using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using Korvessa::Services::ApiText;

// The store goes in before the language is set, because Set writes the choice into whichever store
// is current. Each test thus starts with English stored, not with an empty store.
class LocTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(store);
        Loc::Set(Language::English);
    }
    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    static void Chinese() { Loc::Set(Language::Chinese); }
};

struct Row {
    const char* in;
    const char* out;
};

TEST_F(LocTest, CatalogueKeysAreUniqueAndChineseKeepsEveryPlaceholder) {
    // Every game adds rows, so no fixed count: the first row and the late platform rows must be there.
    auto rows = Loc::Catalog();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().first, "KORVESSA");
    for (const char* key : {"WATCHING", "The race runs live on the server.", "ACTIVE",
                            "Password must be at least {0} characters."}) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; }))
            << key;
    }
    EXPECT_LE(Loc::TranslatedKeys().size(), rows.size());
    std::set<std::string> keys;
    for (const auto& [en, zh] : rows) {
        // insert reports false for a key already in the set, which is how a duplicate row shows
        // up.
        EXPECT_TRUE(keys.insert(en).second) << "duplicate key: " << en;
        EXPECT_FALSE(zh.empty()) << en;
        // A translation that drops or adds a placeholder would lose an argument or show a bare
        // {n}.
        EXPECT_EQ(Kit::Text::PlaceholderIndices(en), Kit::Text::PlaceholderIndices(zh)) << en << " / " << zh;
    }
}

TEST_F(LocTest, EnglishCurrencyWording) {
    // Only whole words are exchanged, so "pointer" and "checkpoints" stay. The short form is known
    // as "pts" and "PTS" but not as "Pts", although "Points" is taken.
    const Row rows[] = {
        {"POINTS WON", "COINS WON"},
        {"{0} pts", "{0} coins"},
        {"POINT", "COIN"},
        {"1 point, 2 Points, 3 PTS", "1 coin, 2 Coins, 3 COINS"},
        {"Pts", "Pts"},
        {"pointer", "pointer"},
        {"checkpoints", "checkpoints"},
        {"Hello", "Hello"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(Loc::T(r.in), r.out) << r.in;
    // A missing text stays missing and does not turn into an empty one.
    EXPECT_EQ(Loc::T(std::optional<std::string>()), std::nullopt);
}

TEST_F(LocTest, OperatorCurrencyWordsTakeTheCaseOfTheMatch) {
    // The spaces around "Chip" are trimmed, and the third word is blank after trimming, so it
    // counts as not given.
    Loc::SetCurrency("  Chip ", "Chips", "   ");
    EXPECT_EQ(Loc::CurrencyOne(), "Chip");
    EXPECT_EQ(Loc::CurrencyZh(), "金币");  // blank keeps the old word
    // The case comes from the word found, not from the operator's spelling: "Chips" is written
    // "chips" for "points" and "CHIPS" for "POINTS". The default word "coin" is exchanged as well,
    // even in "Coin toss".
    const Row rows[] = {
        {"Not enough points for that stake.", "Not enough chips for that stake."},
        {"POINTS WON", "CHIPS WON"},
        {"1 coin", "1 chip"},
        {"Coins", "Chips"},
        {"Coin toss", "Chip toss"},
        {"coinage", "coinage"},
    };
    for (const auto& r : rows) EXPECT_EQ(Loc::T(r.in), r.out) << r.in;
}

TEST_F(LocTest, ChineseTranslationsCurrencyAndServerSentences) {
    Chinese();
    // A text without a translation still gets the English currency wording, as "Hello points"
    // shows. Server sentences are matched as patterns and their numbers carried over; a game name
    // inside one is translated if known, so "Dog Racing" changes and "Nowhere" stays.
    const Row rows[] = {
        {"POINTS", "金币"},
        {"ENGLISH", "English"},
        {"CHINESE", "中文"},
        {"Player ID", "玩家ID"},
        {"Player id", "Player id"},  // keys are exact
        {"Hello points", "Hello coins"},
        {"ROUND {0}", "第 {0} 局"},  // the template table answers a plain lookup too
        {"Something went wrong (503).", "出错了（503）。"},
        {"The most you can bet on one round is 500 points (you have 200 on it already).",
         "每局最多可投注 500 金币（本局你已投注 200）。"},
        {"The most you can bet on one round is 500 points.", "每局最多可投注 500 金币。"},
        {"Password must be at least 8 characters.", "密码至少需要 8 个字符。"},
        {"Pick a runner between 1 and 10.", "请选择 1 到 10 号。"},
        {"Dog Racing is not available right now.", "赛狗暂时不可用。"},
        {"Nowhere is not available right now.", "Nowhere暂时不可用。"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(Loc::T(r.in), r.out) << r.in;

    // A huge text is shown as it is, without running the sentence expressions over it.
    std::string huge(200000, 'x');
    EXPECT_EQ(Loc::T(huge + " is not available right now."), huge + " is not available right now.");
    // 5000 times seven characters make 35,000, and the currency words in a text of that length are
    // still exchanged. The first twelve characters hold two of them.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "points ";
    EXPECT_EQ(Loc::T(many).substr(0, 12), "coins coins ");

    // The blank English words are ignored and only the Chinese one changes. It then replaces the
    // default word inside finished translations, in templates and server sentences too.
    Loc::SetCurrency("", "", "筹码");
    EXPECT_EQ(Loc::T("POINTS"), "筹码");
    EXPECT_EQ(Loc::T("CHIP"), "筹码");
    EXPECT_EQ(Loc::T("POINTS WON"), "赢得筹码");
    EXPECT_EQ(Loc::T("{0} pts", 30), "30 筹码");
    EXPECT_EQ(Loc::T("The most you can bet on one round is 9 points."), "每局最多可投注 9 筹码。");
}

TEST_F(LocTest, OverridesWinInTheirLanguageAndSkipCurrencyWording) {
    // Each entry is a key, its English text and its Chinese text. A blank text is no override for
    // that language: "PLAY" has English only, so in Chinese the built-in translation answers, and
    // "WINS" falls back in both.
    Loc::SetOverrides({{"PLAY", "GO", ""}, {"WINS", "", ""}, {"Earn points", "Earn points!", "赚金币"}});
    EXPECT_EQ(Loc::T("PLAY"), "GO");
    EXPECT_EQ(Loc::T("WINS"), "WINS");
    EXPECT_EQ(Loc::T("Earn points"), "Earn points!");  // no coin wording on a server text
    EXPECT_EQ(Loc::Override("PLAY"), "GO");
    EXPECT_EQ(Loc::Override(""), std::nullopt);
    Chinese();
    EXPECT_EQ(Loc::T("PLAY"), "开始游戏");
    EXPECT_EQ(Loc::T("WINS"), "胜场");
    EXPECT_EQ(Loc::Override("PLAY"), std::nullopt);
    Loc::SetCurrencyZh("筹码");
    EXPECT_EQ(Loc::T("Earn points"), "赚金币");  // nor the Chinese currency step
}

TEST_F(LocTest, SetOverridesRaisesChangedOnlyWhenTheTextsChange) {
    int raised = 0;
    auto sub = Loc::Changed().Subscribe([&] { ++raised; });
    const std::vector<ApiText> base = {{"A", "a", "甲"}, {"B", "b", "乙"}};
    struct Step {
        std::vector<ApiText> entries;
        int raisedAfter;
    } steps[] = {
        {base, 1},
        {base, 1},                                                   // the same again
        {{{"B", "b", "乙"}, {"A", "a", "甲"}}, 1},                   // order does not matter
        {{{"A", "a", "甲"}, {"B", "b", "丙"}}, 2},                   // one text changed
        {{{"A", "a", "甲"}, {"B", "b", "丙"}, {"C", "c", ""}}, 3},   // one more
        {{{"A", "a", "甲"}, {"B", "b", "丙"}, {"", "x", "y"}}, 4},   // one fewer; an empty key is skipped
        {{{"A", "x", "y"}, {"A", "a", "甲"}, {"B", "b", "丙"}}, 4},  // a later entry replaces an earlier one
        {{}, 5},                                                     // no texts removes them
        {{}, 5},
    };
    // The steps build on each other, since every list is compared with the one the step before
    // left behind. Their order therefore matters.
    for (const auto& s : steps) {
        Loc::SetOverrides(s.entries);
        EXPECT_EQ(raised, s.raisedAfter);
    }
    EXPECT_EQ(Loc::Override("A"), std::nullopt);
}

TEST_F(LocTest, TemplatesFillArgumentsInEitherLanguage) {
    // Currency wording applies to the template as well as to fixed texts, so "{0} points" comes
    // out as "5 coins".
    EXPECT_EQ(Loc::T("ROUND {0}", 7), "ROUND 7");
    EXPECT_EQ(Loc::T("1 coin = {0} points", 5), "1 coin = 5 coins");
    EXPECT_EQ(Loc::T("{0} of {1} bets won.", 2, 5), "2 of 5 bets won.");
    EXPECT_EQ(Loc::T("YOU WIN +{0} PTS", "1,500"), "YOU WIN +1,500 COINS");
    // Without arguments the placeholder stays visible and is not replaced by an empty text.
    EXPECT_EQ(Loc::T("ROUND {0}", std::span<const Kit::Text::Arg>()), "ROUND {0}");
    // A text in no table is still filled, just not translated.
    EXPECT_EQ(Loc::T("Not a template {0}", -5), "Not a template -5");
    Chinese();
    EXPECT_EQ(Loc::T("ROUND {0}", 7), "第 7 局");
    EXPECT_EQ(Loc::T("{0} of {1} bets won.", 2, 5), "5 注中有 2 注中奖。");  // placeholders in another order
    // Arguments are numbered by their place in the call, not in the sentence: 3 is {0}, 7 is {1}
    // and "Comet" is {2}. The translation puts the number before the name.
    EXPECT_EQ(Loc::T("ROUND {0}: {2} ({1}) WON.", 3, 7, "Comet"), "第 3 局：7 号 Comet 夺冠。");
    EXPECT_EQ(Loc::T("ROUND {0}", std::span<const Kit::Text::Arg>()), "第 {0} 局");
    // Templates that stand in the catalogue are translated as well.
    EXPECT_EQ(Loc::T("1 coin = {0} points", 5), "1 个金币 = 5 点");
    EXPECT_EQ(Loc::T("You only have {0} coins.", "12"), "你只有 12 个金币。");
    EXPECT_EQ(Loc::T("A new version ({0}) is ready. Update now to keep playing.", "2.1.0"),
              "新版本（2.1.0）已就绪，请立即更新以继续游戏。");
    Loc::SetOverrides({{"ROUND {0}", "LAP {0}", "圈 {0}"}});
    EXPECT_EQ(Loc::T("ROUND {0}", 7), "第 7 局");  // overrides are for fixed texts only
}

TEST_F(LocTest, LedgerReasons) {
    // A reason is translated piece by piece: game name, stake or payout, place, then the round at
    // the end. Words without an entry stay, so the fruit row keeps its comma and "and" between
    // translated fruits, and "(2nd)" becomes a place number.
    const Row rows[] = {
        {"Horse Racing stake - round 12", "赛马 投入 - 第 12 局"},
        {"Fruit Machine payout - Big Three", "水果老虎机 返还 - 大三元"},
        {"Fruit Machine payout - Lucky watermelon, seven and bar", "水果老虎机 返还 - 幸运 西瓜, 77 and BAR"},
        {"Dog Racing payout (2nd) - round 3", "赛狗 返还 (第2名) - 第 3 局"},
        {"Horse Racing stake round 8 cancelled", "赛马 投入 第 8 局已取消"},
        {"Starting balance", "初始金币"},
        {"DEV: reset balance", "开发：重置金币"},
        {"Something else - round x", "Something else - round x"},
        {"", ""},
    };
    // This loop has to run before the switch below: in English a reason is returned unchanged,
    // without even the currency wording.
    for (const auto& r : rows)
        EXPECT_EQ(Loc::Ledger(r.in), "" + std::string(r.in)) << "English keeps " << r.in;
    Chinese();
    for (const auto& r : rows) EXPECT_EQ(Loc::Ledger(r.in), r.out) << r.in;
}

// The round number ends the reason; digits anywhere else, or a reason that goes on, stay as they are.
TEST_F(LocTest, LedgerRoundNumbersOnlyAtTheEnd) {
    Chinese();
    // Two endings count: " - round N", and " round N cancelled" with nothing after it. With two
    // rounds in the text only the last is read, so "round 12" stays and "round 34" changes. A
    // sign, a letter after the digits or a missing space before "round" leaves the ending in
    // English, while the game name is still translated.
    const Row rows[] = {
        {"Horse Racing stake - round 12 - round 34", "赛马 投入 - round 12 - 第 34 局"},
        {"Horse Racing stake - round 12a", "赛马 投入 - round 12a"},
        {"Horse Racing stake - round ", "赛马 投入 - round "},
        {"Horse Racing stake - round -5", "赛马 投入 - round -5"},
        {"Horse Racing stake -round 5", "赛马 投入 -round 5"},
        {"Horse Racing stake round 0 cancelled", "赛马 投入 第 0 局已取消"},
        {"Horse Racing stake round 8 cancelled!", "赛马 投入 round 8 cancelled!"},
        {"Horse Racing stake round cancelled", "赛马 投入 round cancelled"},
        {"round 8 cancelled", "round 8 cancelled"},
        {" - round 7", " - 第 7 局"},
        {"Dog Racing stake - round 1 round 2 cancelled", "赛狗 投入 - round 1 第 2 局已取消"},
    };
    for (const auto& r : rows) EXPECT_EQ(Loc::Ledger(r.in), r.out) << r.in;
}

// Reasons come from the server's wallet history: however long the number, it is read without recursion.
TEST_F(LocTest, LedgerReadsRoundNumbersOfAnyLength) {
    Chinese();
    // A matcher that calls itself once per character may pass at the shortest length and run out
    // of stack at the longest.
    for (const size_t digits : {size_t{1'000}, size_t{30'000}, size_t{100'000}}) {
        SCOPED_TRACE(digits);
        const std::string number(digits, '7');
        EXPECT_EQ(Loc::Ledger("Horse Racing stake - round " + number), "赛马 投入 - 第 " + number + " 局");
        EXPECT_EQ(Loc::Ledger("Horse Racing stake round " + number + " cancelled"),
                  "赛马 投入 第 " + number + " 局已取消");
        // The closing x is met only after all the digits, so the number has to be given up at the
        // very end and kept as it was.
        EXPECT_EQ(Loc::Ledger("Horse Racing stake - round " + number + "x"),
                  "赛马 投入 - round " + number + "x");
    }
}

TEST_F(LocTest, RunnerTranslatesOnlyTheFirstTableWord) {
    // One table word is chosen per name and the rest stays English, so "Golden" changes and
    // "Thunder" does not.
    const Row rows[] = {
        {"Golden Thunder", "金毛 Thunder"},  // breeds come first
        {"Storm Arrow", "风暴 Arrow"},       // then the first horse name in table order
        {"Pug Pug", "巴哥 巴哥"},            // every occurrence of the chosen word
        {"Dobbin", "Dobbin"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(Loc::Runner(r.in), r.in);
    Chinese();
    for (const auto& r : rows) EXPECT_EQ(Loc::Runner(r.in), r.out) << r.in;
}

TEST_F(LocTest, LanguageChoiceIsStoredAndAlwaysRaisesChanged) {
    // SetUp has already stored English, so the key is removed to look like a first start.
    store->Delete(Loc::LanguageKey);
    EXPECT_FALSE(Loc::HasChosen());
    EXPECT_EQ(Loc::Current(), Language::English);
    // An unknown code reads as English, the same answer as with no choice at all, so HasChosen is
    // needed to tell the two apart.
    store->SetString(Loc::LanguageKey, "fr");
    EXPECT_TRUE(Loc::HasChosen());  // any stored text counts as chosen
    EXPECT_EQ(Loc::Current(), Language::English);
    int raised = 0;
    auto sub = Loc::Changed().Subscribe([&] { ++raised; });
    Loc::Set(Language::English);
    EXPECT_EQ(raised, 1);  // also when nothing changed
    EXPECT_TRUE(Loc::HasChosen());
    Loc::Set(Language::Chinese);
    EXPECT_EQ(store->GetString(Loc::LanguageKey, ""), "zh");
    EXPECT_EQ(Loc::Current(), Language::Chinese);
    Loc::ForceForTests(Language::English);
    // The switch to Chinese raised the event a second time and the forced language a third.
    EXPECT_EQ(raised, 3);
    EXPECT_FALSE(Loc::IsChinese());
    Loc::Set(Language::Chinese);  // clears the test override
    EXPECT_TRUE(Loc::IsChinese());
    Loc::Set(static_cast<Language>(7));  // anything else stores English
    EXPECT_EQ(store->GetString(Loc::LanguageKey, ""), "en");
}

// A store that counts how often the language is read from it.
class CountingStore : public Korvessa::Services::MemoryKeyValueStore {
public:
    // Only reads of the language key are counted; other keys pass straight through.
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        if (key == Loc::LanguageKey) ++languageReads;
        return MemoryKeyValueStore::GetString(key, defaultValue);
    }
    int languageReads = 0;
};

TEST_F(LocTest, TheLanguageIsReadOnceFromItsStoreAndAgainAfterSetOrAnotherStore) {
    auto counting = std::make_shared<CountingStore>();
    // Writing does not add to the count, so it starts at zero for the reads below.
    counting->SetString(Loc::LanguageKey, "zh");
    Korvessa::Services::PlatformServices::Override(counting);
    EXPECT_EQ(Loc::Current(), Language::Chinese);  // another store: read again, not the old one's English
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Loc::T("PLAY"), "开始游戏");
    // One read served the first Current and all fifty translations.
    EXPECT_EQ(counting->languageReads, 1);

    Loc::Set(Language::English);
    EXPECT_EQ(Loc::Current(), Language::English);
    EXPECT_EQ(Loc::Current(), Language::English);
    // Set makes the next Current read the store once more, and the call after that is answered
    // from memory: 1 + 1 = 2.
    EXPECT_EQ(counting->languageReads, 2);

    // Back to the first store, which still says English; a reset forgets what was read.
    Korvessa::Services::PlatformServices::Override(store);
    EXPECT_EQ(Loc::Current(), Language::English);
    store->SetString(Loc::LanguageKey, "zh");
    // The line above writes to the store behind Loc's back. Without Reset the remembered English
    // would still be returned.
    Loc::Reset();
    EXPECT_EQ(Loc::Current(), Language::Chinese);
}

TEST_F(LocTest, ApplyTranslatesTreesRepeatablyAndKeepsTheSources) {
    Kit::UI::Element root;
    auto* play = root.AddNew<Kit::UI::Label>("PLAY");
    auto* inner = root.AddNew<Kit::UI::Element>();
    auto* back = inner->AddNew<Kit::UI::Button>("BACK");
    auto* score = inner->AddNew<Kit::UI::Label>("Score 10");
    auto* points = inner->AddNew<Kit::UI::Label>("POINTS");
    auto* field = inner->AddNew<Kit::UI::TextField>("Username");
    field->SetPlaceholder("Password");
    // The typed value and the inner text are both given a catalogue key, so a pass that translated
    // them by mistake would be noticed.
    field->SetValue("PLAY");  // what the player typed
    field->TextPart().SetText("PLAY");

    Chinese();
    Loc::Apply(&root);
    Loc::Apply(&root);  // a second pass changes nothing
    EXPECT_EQ(play->Text(), "开始游戏");
    EXPECT_EQ(back->Text(), "返回");
    EXPECT_EQ(score->Text(), "Score 10");
    EXPECT_EQ(points->Text(), "金币");
    EXPECT_EQ(field->LabelText(), "用户名");
    EXPECT_EQ(field->Placeholder(), "密码");
    EXPECT_EQ(field->Value(), "PLAY");
    EXPECT_EQ(field->TextPart().Text(), "PLAY");

    play->SetText("HOME");        // a catalogue key written by code is taken up
    points->SetText("Score 20");  // any other text drops the tag and stays
    Loc::Apply(&root);
    EXPECT_EQ(play->Text(), "首页");
    EXPECT_EQ(points->Text(), "Score 20");
    // The tag in UserData is what leads back to a source text. With it gone, the switch to English
    // below cannot bring "POINTS" back over the score.
    EXPECT_FALSE(points->UserData().has_value());

    Loc::Set(Language::English);
    Loc::Apply(&root);
    // The English comes from the kept sources, since the labels themselves show Chinese at this
    // point. For this label the source is the later "HOME", not the first "PLAY".
    EXPECT_EQ(play->Text(), "HOME");
    EXPECT_EQ(back->Text(), "BACK");
    EXPECT_EQ(field->LabelText(), "Username");
    EXPECT_EQ(points->Text(), "Score 20");
    // A null root is accepted and does nothing.
    Loc::Apply(nullptr);
}

TEST_F(LocTest, ApplyUsesTheEnglishWordingForEnglishTexts) {
    Kit::UI::Element root;
    // The kept source must be "POINTS WON", not the "COINS WON" on display. The second pass and
    // the Chinese one both start from it.
    auto* won = root.AddNew<Kit::UI::Label>("POINTS WON");
    Loc::Apply(&root);
    EXPECT_EQ(won->Text(), "COINS WON");
    Loc::Apply(&root);
    EXPECT_EQ(won->Text(), "COINS WON");
    Chinese();
    Loc::Apply(&root);
    EXPECT_EQ(won->Text(), "赢得金币");
}

}  // namespace

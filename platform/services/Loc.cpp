/*
 * Translates English texts into the chosen language and puts in the operator's currency words. T
 * tries an operator override, then for Chinese the catalogue, the templates and the server
 * sentences, and otherwise returns the English text with its currency reworded. Apply runs T over
 * an element tree and keeps each English original in a tag, so it can run again after a language
 * change. The tables are built once, while the language, overrides and currency words sit in one
 * State that Reset replaces.
 */
#include "platform/services/Loc.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/text/Regex.h"
#include "kit/text/Utf8.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/services/PlatformServices.h"

namespace Korvessa::Core {

using Kit::Text::Regex;
using Kit::Text::RegexMatch;

namespace {

// The sentence builders below write the currency with this word and ChineseCurrency searches for
// it, so the two must stay in step.
constexpr std::string_view kDefaultZh = "金币";
// Counted in bytes, as string_view sizes are.
constexpr size_t kLongestSentence = 1024;

// Index: the language store; the immutable tables (catalogue, templates, expressions); the mutable
// state (overrides, currency words, test override); the wordings.

Services::IKeyValueStore& Store() { return Services::PlatformServices::Store(); }

struct Pair {
    std::string_view en, zh;
};
constexpr Pair kFruitResults[] = {
    {"Big Three", "大三元"},
    {"Small Three", "小三元"},
    {"Small Four", "小四喜"},
    {"Fire Train", "开火车"},
    {"Everything wins", "通通有奖"},
    {"Lucky", "幸运"},
    {"watermelon", "西瓜"},
    {"apple", "苹果"},
    {"orange", "橙子"},
    {"lemon", "柠檬"},
    {"bell", "铃铛"},
    {"star", "星星"},
    {"seven", "77"},
    {"bar", "BAR"},
};
constexpr Pair kBreeds[] = {
    {"Labrador", "拉布拉多"}, {"Golden", "金毛"}, {"Shepherd", "德牧"}, {"Bulldog", "法斗"},
    {"Husky", "哈士奇"},      {"Beagle", "比格"}, {"Poodle", "贵宾"},   {"Rottweiler", "罗威纳"},
    {"Collie", "边牧"},       {"Pug", "巴哥"},
};
constexpr Pair kHorseNames[] = {
    {"Thunder", "雷霆"}, {"Lightning", "闪电"}, {"Storm", "风暴"}, {"Blaze", "烈焰"},  {"Comet", "彗星"},
    {"Shadow", "暗影"},  {"Rocket", "火箭"},    {"Flash", "闪光"}, {"Spirit", "精灵"}, {"Arrow", "神箭"},
};
// The leading spaces in " stake" and " payout" are part of the key: they keep a word such as
// "mistake" from matching.
constexpr Pair kLedgerWords[] = {
    {"Fruit Machine", "水果老虎机"},
    {"Horse Racing", "赛马"},
    {"Dog Racing", "赛狗"},
    {" stake", " 投入"},
    {" payout", " 返还"},
    {"(1st)", "(第1名)"},
    {"(2nd)", "(第2名)"},
    {"(3rd)", "(第3名)"},
    {"Starting balance", "初始金币"},
    {"DEV: reset balance", "开发：重置金币"},
};
constexpr std::string_view kFruitPayout = "Fruit Machine payout - ";

// A sentence with a varying part, which an exact catalogue key cannot match.
struct ServerSentence {
    std::string_view needle;  // a cheap test before the expression runs
    Regex expression;
    // A plain function pointer, so the lambdas passed to add cannot capture anything.
    std::string (*build)(const RegexMatch&);
};

// Built once, on first use; never changes afterwards.
struct Tables {
    // The rows keep the asset's order and its duplicates for Catalog(); the maps below serve
    // lookups.
    std::vector<std::pair<std::string, std::string>> catalogRows, templateRows;
    std::unordered_map<std::string, std::string> chinese, chineseFormats;
    // The word boundaries leave words such as "appointment" alone.
    Regex pointWords{"\\b(points|Points|POINTS|point|Point|POINT|pts|PTS)\\b"};
    Regex coinWords{"\\b(coins|Coins|COINS|coin|Coin|COIN)\\b"};
    std::vector<ServerSentence> sentences;
};

// Takes rows of exactly two strings and skips others, so one malformed row does not cost the rest.
// A missing or non-array section adds nothing.
void ReadRows(const nlohmann::json& doc, const char* name,
              std::vector<std::pair<std::string, std::string>>& rows) {
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_array()) return;
    for (const auto& row : *it) {
        if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_string()) continue;
        rows.emplace_back(row[0].get<std::string>(), row[1].get<std::string>());
    }
}

// Returns tables in every case: without a readable catalogue the maps stay empty, and the sentence
// patterns are still added.
std::unique_ptr<Tables> BuildTables() {
    auto t = std::make_unique<Tables>();
    auto text = Kit::Resources::LoadText(Loc::CatalogPath);
    if (!text) {
        Kit::Log::Error("Loc: the translation catalogue is missing; texts show in English");
    } else {
        // The final false turns exceptions off; bad JSON gives a discarded value, which the next
        // line tests.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Kit::Log::Error("Loc: the translation catalogue is not readable; texts show in English");
        } else {
            ReadRows(doc, "catalogue", t->catalogRows);
            ReadRows(doc, "templates", t->templateRows);
        }
    }
    // emplace keeps the first row of a repeated key. A template that is also a catalogue key stays
    // out of chineseFormats, and the template form of T finds it in chinese instead.
    for (const auto& [en, zh] : t->catalogRows) t->chinese.emplace(en, zh);
    for (const auto& [en, zh] : t->templateRows)
        if (!t->chinese.count(en)) t->chineseFormats.emplace(en, zh);

    auto add = [&](std::string_view needle, const char* pattern, std::string (*build)(const RegexMatch&)) {
        t->sentences.push_back({needle, Regex(pattern), build});
    };
    // The captured name goes through T, so a name in the catalogue comes out in Chinese too. That
    // call needs Data(), which is complete by then, since builders run on a match and not while
    // the tables are built.
    add(" is not available right now.", "^(.+) is not available right now\\.$",
        [](const RegexMatch& m) { return Loc::T(m.Group(1)) + "暂时不可用。"; });
    add("Password must be at least ", "^Password must be at least (\\d+) characters\\.$",
        [](const RegexMatch& m) { return "密码至少需要 " + m.Group(1) + " 个字符。"; });
    add("Pick a runner between 1 and ", "^Pick a runner between 1 and (\\d+)\\.$",
        [](const RegexMatch& m) { return "请选择 1 到 " + m.Group(1) + " 号。"; });
    add("Something went wrong (", "^Something went wrong \\((\\d+)\\)\\.$",
        [](const RegexMatch& m) { return "出错了（" + m.Group(1) + "）。"; });
    add("The most you can bet on one round is ", "^The most you can bet on one round is (\\d+) points\\.$",
        [](const RegexMatch& m) { return "每局最多可投注 " + m.Group(1) + " 金币。"; });
    // Shares its needle with the entry above, and the anchored expressions decide. For a sentence
    // ending in "(you have 50 on it already)." the shorter pattern fails at its end and the loop
    // in T goes on to this one.
    add("The most you can bet on one round is ",
        "^The most you can bet on one round is (\\d+) points \\(you have (\\d+) on it already\\)\\.$",
        [](const RegexMatch& m) {
            return "每局最多可投注 " + m.Group(1) + " 金币（本局你已投注 " + m.Group(2) + "）。";
        });
    return t;
}

Tables& Data() {
    static std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

// Process state that Reset restores.
struct State {
    // English text to its (English, Chinese) replacements; an empty side means no override in that
    // language.
    std::unordered_map<std::string, std::pair<std::string, std::string>> overrides;
    std::string currencyOne = "Coin";
    std::string currencyMany = "Coins";
    std::string currencyZh = std::string(kDefaultZh);
    // Wins over the stored choice while it is set.
    std::optional<Language> forced;
    // The stored choice as last read, and the store it was read from: texts are translated many
    // times a frame, and a store read builds texts. Set keeps it; another store reads again.
    std::optional<Language> stored;
    std::weak_ptr<Services::IKeyValueStore> storedIn;
};

State& S() {
    static State state;
    return state;
}

Kit::Event<>& ChangedEvent() {
    static Kit::Event<> event;
    return event;
}

const std::string* Find(const std::unordered_map<std::string, std::string>& map, std::string_view key) {
    auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

std::string ChineseCurrency(std::string text) {
    if (S().currencyZh == kDefaultZh) return text;
    return Kit::Text::ReplaceAll(text, kDefaultZh, S().currencyZh);
}

bool AllCapitals(std::string_view s) { return Kit::Text::ToUpperInvariant(s) == s; }

// The currency wording of an English text: point words become coin words, then coin words become the
// operator's currency words.
std::string EnglishCurrency(std::string text) {
    Tables& t = Data();
    if (text.empty()) return text;
    // A cheap test before the expression runs: each spelling it accepts contains "oint" or "pts"
    // when case is ignored.
    if (Kit::Text::ContainsIgnoreCase(text, "oint") || Kit::Text::ContainsIgnoreCase(text, "pts")) {
        text = t.pointWords.Replace(text, [](const RegexMatch& m) -> std::string {
            const std::string& w = m.value;
            if (w == "points" || w == "pts") return "coins";
            if (w == "Points") return "Coins";
            if (w == "POINTS" || w == "PTS") return "COINS";
            if (w == "point") return "coin";
            if (w == "Point") return "Coin";
            return "COIN";
        });
    }
    const State& s = S();
    // With the default words the second replacement would give back the same text, so it is
    // skipped.
    bool defaults = s.currencyMany == "Coins" && s.currencyOne == "Coin";
    if (!defaults && Kit::Text::ContainsIgnoreCase(text, "oin")) {
        // With "Gem" and "Gems" set, "5 points" has become "5 coins" and now turns into "5 gems";
        // "POINTS" ends as "GEMS", and "Point" as "Gem".
        text = t.coinWords.Replace(text, [&s](const RegexMatch& m) -> std::string {
            const std::string& w = m.value;
            bool plural = w.back() == 's' || w.back() == 'S';
            const std::string& word = plural ? s.currencyMany : s.currencyOne;
            if (AllCapitals(w)) return Kit::Text::ToUpperInvariant(word);
            if (w.front() >= 'a' && w.front() <= 'z') return Kit::Text::ToLowerInvariant(word);
            return word;
        });
    }
    return text;
}

std::string_view TrimmedOrEmpty(std::string_view v) { return Kit::Text::Trim(v); }

}  // namespace

// ---- language ----

Language Loc::Current() {
    State& s = S();
    if (s.forced) return *s.forced;
    const std::shared_ptr<Services::IKeyValueStore> store = Services::PlatformServices::StoreShared();
    // Neither pointer ordering before the other means they share one control block. The weak
    // pointer keeps that block alive, so a new store created at a freed store's address is not
    // taken for the old one.
    const bool sameStore = !s.storedIn.owner_before(store) && !store.owner_before(s.storedIn);
    if (!s.stored || !sameStore || s.storedIn.expired()) {
        // Only "zh" selects Chinese; an unset or different value reads as English. HasChosen tells
        // the unset case apart.
        s.stored = store->GetString(LanguageKey, "") == "zh" ? Language::Chinese : Language::English;
        s.storedIn = store;
    }
    return *s.stored;
}

bool Loc::HasChosen() { return !Store().GetString(LanguageKey, "").empty(); }

void Loc::Set(Language language) {
    State& s = S();
    // Without this a forced language would go on hiding the player's choice.
    s.forced.reset();
    s.stored.reset();  // read back from the store on next use
    Store().SetString(LanguageKey, language == Language::Chinese ? "zh" : "en");
    // Raised after the write, so a listener that calls Current gets the new language.
    ChangedEvent().Raise();
}

// Leaves the store untouched; passing nothing returns to the stored choice.
void Loc::ForceForTests(std::optional<Language> language) {
    S().forced = language;
    ChangedEvent().Raise();
}

Kit::Event<>& Loc::Changed() { return ChangedEvent(); }

// ---- translation ----

std::string Loc::T(std::string_view english) {
    if (english.empty()) return std::string();
    // An override is returned exactly as the operator wrote it, with no currency rewording.
    if (auto text = Override(english)) return *text;
    if (IsChinese()) {
        Tables& t = Data();
        if (const std::string* zh = Find(t.chinese, english)) return ChineseCurrency(*zh);
        // A template asked for without arguments is translated with its placeholders left in.
        if (const std::string* zh = Find(t.chineseFormats, english)) return ChineseCurrency(*zh);
        // Server sentences are short; a long text is never one (and never reaches the regex engine).
        if (english.size() <= kLongestSentence) {
            for (const ServerSentence& s : t.sentences) {
                if (english.find(s.needle) == std::string_view::npos) continue;
                if (auto m = s.expression.Match(english)) return ChineseCurrency(s.build(*m));
            }
        }
    }
    // Chinese also ends here when nothing matched: the text stays English, with the English
    // currency words.
    return EnglishCurrency(std::string(english));
}

std::optional<std::string> Loc::T(const std::optional<std::string>& english) {
    if (!english) return std::nullopt;
    return T(std::string_view(*english));
}

// Looks up templates before the catalogue and does not consult the overrides. Currency words go
// into the template before the arguments are filled in, so an argument that contains "Points",
// such as a name, keeps its wording.
std::string Loc::T(std::string_view englishTemplate, std::span<const Kit::Text::Arg> args) {
    std::string tpl;
    const std::string* zh = nullptr;
    if (IsChinese()) {
        Tables& t = Data();
        zh = Find(t.chineseFormats, englishTemplate);
        // Templates that stand in the catalogue (such as "You get {0} points") are translated too.
        if (!zh) zh = Find(t.chinese, englishTemplate);
    }
    tpl = zh ? ChineseCurrency(*zh) : EnglishCurrency(std::string(englishTemplate));
    // Returned unformatted, so placeholders and braces stay as they are.
    if (args.empty()) return tpl;
    return Kit::Text::FormatTemplate(tpl, args);
}

std::optional<std::string> Loc::Override(std::string_view english) {
    const auto& overrides = S().overrides;
    if (english.empty() || overrides.empty()) return std::nullopt;
    auto it = overrides.find(std::string(english));
    if (it == overrides.end()) return std::nullopt;
    const std::string& text = IsChinese() ? it->second.second : it->second.first;
    // An empty replacement counts as none, and T goes on to the normal translation.
    if (text.empty()) return std::nullopt;
    return text;
}

namespace {

// One text element (Apply, step by step): keep or renew the tag, then show the translation.
void ApplyTo(Kit::UI::TextElement& element, const Tables& t) {
    std::any& slot = element.UserData();
    const std::string& text = element.Text();
    LocTag* tag = std::any_cast<LocTag>(&slot);
    if (tag) {
        // Shown is what the last pass wrote. While the element still shows it, Original stays the
        // source, so an element switched to Chinese can go back to English; the Chinese text
        // itself is no catalogue key to start from.
        if (text != tag->Shown) {
            // Code wrote a new text since the last pass.
            if (text.empty() || !t.chinese.count(text)) {
                // The new text is not in the catalogue, so the element keeps it and the old
                // original is forgotten.
                slot.reset();
                return;
            }
            tag->Original = text;
        }
    } else {
        if (text.empty() || !t.chinese.count(text)) return;
        slot = LocTag{text, {}};
        // The assignment put a new object into the slot, so the pointer has to be fetched again.
        tag = std::any_cast<LocTag>(&slot);
    }
    tag->Shown = Loc::T(tag->Original);
    if (element.Text() != tag->Shown) element.SetText(tag->Shown);
}

// typedText is the input part of the nearest enclosing text field and is handed down the
// recursion. Only that element is skipped; its siblings and children are still visited.
void ApplyTree(Kit::UI::Element& element, const Tables& t, const Kit::UI::Element* typedText) {
    // What a player typed into a text field is never translated; its label and placeholder are.
    if (auto* field = dynamic_cast<Kit::UI::TextField*>(&element)) typedText = &field->TextPart();
    if (&element != typedText) {
        if (auto* text = dynamic_cast<Kit::UI::TextElement*>(&element)) ApplyTo(*text, t);
    }
    for (const auto& child : element.HierarchyChildren()) ApplyTree(*child, t, typedText);
}

}  // namespace

void Loc::Apply(Kit::UI::Element* root) {
    if (!root) return;
    ApplyTree(*root, Data(), nullptr);
}

// Covers the catalogue alone, the same test that Apply uses; templates and server sentences do not
// count.
bool Loc::HasTranslation(std::string_view english) { return Find(Data().chinese, english) != nullptr; }

// ---- operator settings ----

void Loc::SetOverrides(const std::vector<Korvessa::Services::ApiText>& entries) {
    // The list replaces the whole set, so a key missing from it loses its override. For a repeated
    // key the last entry counts.
    std::unordered_map<std::string, std::pair<std::string, std::string>> next;
    for (const auto& e : entries) {
        if (e.k.empty()) continue;
        next[e.k] = {e.en, e.zh};
    }
    auto& current = S().overrides;
    // Receiving the same set again raises no event.
    if (next == current) return;
    current = std::move(next);
    ChangedEvent().Raise();
}

// A blank word leaves the present one in place. No event is raised here, so texts already on
// screen change when they are next translated.
void Loc::SetCurrency(std::string_view one, std::string_view many, std::string_view zh) {
    if (auto v = TrimmedOrEmpty(one); !v.empty()) S().currencyOne = std::string(v);
    if (auto v = TrimmedOrEmpty(many); !v.empty()) S().currencyMany = std::string(v);
    if (auto v = TrimmedOrEmpty(zh); !v.empty()) S().currencyZh = std::string(v);
}

const std::string& Loc::CurrencyOne() { return S().currencyOne; }
const std::string& Loc::CurrencyMany() { return S().currencyMany; }
const std::string& Loc::CurrencyZh() { return S().currencyZh; }
// These three setters store the word as given, without the trimming and the blank check of
// SetCurrency.
void Loc::SetCurrencyOne(std::string value) { S().currencyOne = std::move(value); }
void Loc::SetCurrencyMany(std::string value) { S().currencyMany = std::move(value); }
void Loc::SetCurrencyZh(std::string value) { S().currencyZh = std::move(value); }

// ---- wordings ----

namespace {

// A reason ending in before + a number (ASCII digits) + after has that ending replaced by zhBefore +
// the number + zhAfter. Read by hand: the reason is the server's, and a regex engine recurses once per
// digit of an arbitrarily long number.
std::string ReplaceEndingNumber(std::string_view text, std::string_view before, std::string_view after,
                                std::string_view zhBefore, std::string_view zhAfter) {
    if (!text.ends_with(after)) return std::string(text);
    const std::string_view head = text.substr(0, text.size() - after.size());
    // Walks back over the digits. In "Horse Racing stake - round 12" start stops at the 1, the
    // part before it ends with " - round ", and the result is "Horse Racing stake - 第 12 局".
    size_t start = head.size();
    while (start > 0 && head[start - 1] >= '0' && head[start - 1] <= '9') --start;
    // With no digits, or with other words before them, the text is returned unchanged.
    if (start == head.size() || !head.substr(0, start).ends_with(before)) return std::string(text);
    std::string out(head.substr(0, start - before.size()));
    out += zhBefore;
    out += head.substr(start);
    out += zhAfter;
    return out;
}

}  // namespace

std::string Loc::Ledger(std::string_view reason) {
    if (reason.empty() || !IsChinese()) return std::string(reason);
    // The result words are short and common, such as "bar" and "star", so they are replaced only
    // behind this prefix and not in other reasons.
    if (reason.starts_with(kFruitPayout)) {
        std::string rest(reason.substr(kFruitPayout.size()));
        for (const Pair& p : kFruitResults) rest = Kit::Text::ReplaceAll(rest, p.en, p.zh);
        return "水果老虎机 返还 - " + rest;
    }
    std::string text = ReplaceEndingNumber(reason, " - round ", "", " - 第 ", " 局");
    // Has no effect once the call above has matched, because the text then ends in " 局" and not in
    // " cancelled".
    text = ReplaceEndingNumber(text, " round ", " cancelled", " 第 ", " 局已取消");
    // Runs over the text with its round number already reworded: "Horse Racing stake - 第 12 局"
    // becomes "赛马 投入 - 第 12 局".
    for (const Pair& p : kLedgerWords) text = Kit::Text::ReplaceAll(text, p.en, p.zh);
    return text;
}

std::string Loc::Runner(std::string_view text) {
    if (text.empty() || !IsChinese()) return std::string(text);
    for (const auto* table : {&kBreeds, &kHorseNames}) {
        for (const Pair& p : *table) {
            // The first listed name found decides, breeds before horses, and the search ends
            // there: "Golden Arrow" becomes "金毛 Arrow".
            if (text.find(p.en) != std::string_view::npos) return Kit::Text::ReplaceAll(text, p.en, p.zh);
        }
    }
    return std::string(text);
}

// ---- tests ----

std::vector<std::pair<std::string, std::string>> Loc::Catalog() {
    Tables& t = Data();
    // Built from the rows and not the maps, so repeated keys appear as often as the asset has
    // them.
    auto all = t.catalogRows;
    all.insert(all.end(), t.templateRows.begin(), t.templateRows.end());
    return all;
}

std::vector<std::string> Loc::TranslatedKeys() {
    std::vector<std::string> keys;
    // Catalogue rows only; templates are left out.
    for (const auto& row : Data().catalogRows) keys.push_back(row.first);
    return keys;
}

void Loc::Reset() {
    // Also drops the cached language, so the next Current reads the store again. The tables stay,
    // since they depend on the catalogue asset alone.
    S() = State{};
    ChangedEvent().Clear();
}

KIT_STATIC_RESET(Loc::Reset);

}  // namespace Korvessa::Core

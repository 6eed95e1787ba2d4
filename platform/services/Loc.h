#pragma once
// Loc: the process-wide localisation service. Every text the player sees is written in English and
// passes through Loc where it is shown: T for a text, T with arguments for a "{0}" template, Apply for a
// whole element tree. Two languages: English and Simplified Chinese (from the packaged translation
// catalogue "Localisation/Translations"). On top of translation Loc applies the operator's text
// overrides and currency words from the remote configuration. Main thread only.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/core/Event.h"
#include "kit/text/Template.h"
#include "platform/services/ApiRecords.h"

namespace Kit::UI {
class Element;
}

namespace Korvessa::Core {

enum class Language { English = 0, Chinese = 1 };

// What Apply keeps on a translated text element: its English source and the text Apply last wrote.
struct LocTag {
    std::string Original;
    std::string Shown;
};

class Loc {
public:
    // Key of the stored language choice: "zh" for Chinese, "en" for English.
    static constexpr const char* LanguageKey = "platform.language";
    // Packaged catalogue, read once on first use.
    static constexpr const char* CatalogPath = "Localisation/Translations";

    // The test override when set; else Chinese when the stored choice is exactly "zh"; else English.
    // The choice is read from the store once, and again after Set, Reset or a change of store.
    static Language Current();
    static bool IsChinese() { return Current() == Language::Chinese; }
    // A language has been stored (any non-empty text).
    static bool HasChosen();
    // Clears the test override, stores the choice and raises Changed (also when it did not change).
    static void Set(Language language);

    // The text to show for an English text; an empty text comes back unchanged.
    static std::string T(std::string_view english);
    static std::string T(const std::string& english) { return T(std::string_view(english)); }
    static std::string T(const char* english) { return T(std::string_view(english ? english : "")); }
    // The absent text stays absent.
    static std::optional<std::string> T(const std::optional<std::string>& english);
    // The text to show for a template and its arguments; with no arguments the (translated)
    // template is returned unformatted.
    static std::string T(std::string_view englishTemplate, std::span<const Kit::Text::Arg> args);
    template <class A0, class... A>
    static std::string T(std::string_view englishTemplate, const A0& arg0, const A&... args) {
        const Kit::Text::Arg list[] = {Kit::Text::Arg(arg0), Kit::Text::Arg(args)...};
        return T(englishTemplate, std::span<const Kit::Text::Arg>(list));
    }

    // Translates every text element of the tree in place; nothing for a null root. Safe to repeat.
    static void Apply(Kit::UI::Element* root);

    // The server's replacement for english in the current language, or none.
    static std::optional<std::string> Override(std::string_view english);
    // english is a key of the catalogue (the template table is not consulted).
    static bool HasTranslation(std::string_view english);

    // Replaces the server texts (key, English, Chinese); raises Changed only when they changed.
    static void SetOverrides(const std::vector<Korvessa::Services::ApiText>& entries);
    // Each word that is not empty or only white space is trimmed and stored; Changed is not raised.
    static void SetCurrency(std::string_view one, std::string_view many, std::string_view zh);
    static const std::string& CurrencyOne();
    static const std::string& CurrencyMany();
    static const std::string& CurrencyZh();
    static void SetCurrencyOne(std::string value);
    static void SetCurrencyMany(std::string value);
    static void SetCurrencyZh(std::string value);

    // The wording of a wallet history reason.
    static std::string Ledger(std::string_view reason);
    // The text with (at most) one runner name translated.
    static std::string Runner(std::string_view text);

    // Raised by Set, ForceForTests and SetOverrides when the server texts changed.
    static Kit::Event<>& Changed();

    // For tests: every (English, Chinese) pair, catalogue first, then templates, in file order.
    static std::vector<std::pair<std::string, std::string>> Catalog();
    static std::vector<std::string> TranslatedKeys();
    static void ForceForTests(std::optional<Language> language);

    // Process-start state: no overrides, default currency words, no test override, no subscribers.
    // The catalogue, once read, is kept.
    static void Reset();
};

}  // namespace Korvessa::Core

#pragma once
// StyleSheet: our CSS subset.
//
// Selectors: type, .class, #name, *, descendant (space) and child (>) combinators, the
// pseudo-classes :hover :active :focus :disabled :enabled :checked, and lists (a, b). Ordered by
// specificity (names, classes and pseudo-classes, types) and then source order.
// Values: px, %, auto, none, colours (#rgb #rgba #rrggbb #rrggbbaa, rgb(), rgba(), names),
// resource("path") / url("path") pictures, custom properties (--name) read with var(--name, fallback),
// and the shorthands margin, padding, border-width, border-color, border-radius, border, flex,
// transition, background.

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Style.h"

namespace Kit::UI {

class Element;

struct CompoundSelector {
    uint32_t type = 0;  // 0: any type
    uint32_t name = 0;  // 0: any name
    std::vector<uint32_t> classes;
    uint8_t pseudo = 0;     // pseudo-classes the element must have
    uint8_t notPseudo = 0;  // pseudo-classes it must not have (:enabled)
};

enum class Combinator : uint8_t { Descendant, Child };

struct Selector {
    // parts[0] is the leftmost; combinators[i] joins parts[i] and parts[i + 1].
    std::vector<CompoundSelector> parts;
    std::vector<Combinator> combinators;
    uint32_t specificity = 0;  // names << 16 | classes << 8 | types
    std::string text;
    bool Matches(const Element& element) const;
};

// A property whose value reads a custom property; resolved when the element's style is.
struct DeferredDeclaration {
    std::string property;
    std::string value;
};

struct StyleRule {
    std::vector<Selector> selectors;
    StyleDeclarations declarations;
    std::bitset<kPropertyCount> mask;
    std::vector<std::pair<uint32_t, std::string>> customProperties;  // --name: value
    std::vector<DeferredDeclaration> deferred;
    int order = 0;
};

class StyleSheet {
public:
    // Parses a sheet; problems are collected in `errors` (one line each) and the rest is kept.
    static std::shared_ptr<StyleSheet> Parse(std::string_view text, std::string path = {},
                                             std::vector<std::string>* errors = nullptr);
    // Loads a sheet from a file (cached by path); null with an error logged when unreadable.
    static std::shared_ptr<const StyleSheet> Load(const std::string& path);
    static void ClearCache();

    const std::vector<StyleRule>& Rules() const { return rules_; }
    const std::string& Path() const { return path_; }
    // A globally increasing id, used to order sheets in the cascade.
    uint64_t Id() const { return id_; }

    // Indexes of the selector (rule, selector) pairs whose rightmost part could match an element.
    struct IndexEntry {
        uint32_t rule;
        uint32_t selector;
    };
    void Candidates(const Element& element, std::vector<IndexEntry>& out) const;

    // True when any parsed sheet uses the pseudo-class (others need no restyle on a change of it).
    static bool AnySelectorUses(uint8_t pseudo);

    // Parses one value of a property into `into` (used for inline style texts and var()).
    static bool ParseDeclaration(std::string_view property, std::string_view value, StyleDeclarations& into,
                                 std::string* error = nullptr);
    // Parses an inline style text: "width: 10px; color: red".
    static bool ParseInline(std::string_view text, StyleDeclarations& into, std::vector<std::string>* errors);
    static std::optional<ColorF> ParseColor(std::string_view text);

private:
    void BuildIndex();
    std::vector<StyleRule> rules_;
    std::string path_;
    uint64_t id_ = 0;
    // key atom -> entries; universal holds selectors whose rightmost part has no name, class or type.
    std::vector<std::pair<uint32_t, std::vector<IndexEntry>>> byName_, byClass_, byType_;
    std::vector<IndexEntry> universal_;
};

}  // namespace Kit::UI

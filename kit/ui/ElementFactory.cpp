/*
 * Keeps one process-wide table from type name to a maker and attribute setters, and builds
 * elements from it. Registration writes into the table, while creation, the known-type test and
 * attribute setting go through the same lookup, so a name resolves alike in all three. The
 * built-in types are put in when the table is first touched, so a later registration under the
 * same name replaces the built-in maker.
 */
#include "kit/ui/ElementFactory.h"

#include <map>

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toggle.h"

namespace Kit::UI {
namespace {

struct TypeEntry {
    ElementFactory::Make make;
    // std::less<> lets a string_view be looked up without building a std::string.
    std::map<std::string, ElementFactory::Setter, std::less<>> attributes;
};

class TemplateContainer : public Element {
public:
    std::string_view TypeName() const override { return "TemplateContainer"; }
};

std::map<std::string, TypeEntry, std::less<>>& Types() {
    // Being a local static, the table exists before any caller uses it, even one running during
    // static initialization.
    static std::map<std::string, TypeEntry, std::less<>> types = [] {
        std::map<std::string, TypeEntry, std::less<>> t;
        t["Element"].make = [] { return std::make_unique<Element>(); };
        t["Element"].make = [] { return std::make_unique<Element>(); };
        t["Label"].make = [] { return std::make_unique<Label>(); };
        t["TextElement"].make = [] { return std::make_unique<TextElement>(); };
        t["Button"].make = [] { return std::make_unique<Button>(); };
        t["Toggle"].make = [] { return std::make_unique<Toggle>(); };
        t["TextField"].make = [] { return std::make_unique<TextField>(); };
        t["Image"].make = [] { return std::make_unique<Image>(); };
        t["ScrollView"].make = [] { return std::make_unique<ScrollView>(); };
        t["TemplateContainer"].make = [] { return std::make_unique<TemplateContainer>(); };
        return t;
    }();
    return types;
}

// "Korvessa.UI.PointsBadge" gives "PointsBadge"; a name without a dot comes back whole. The result
// views the caller's characters.
std::string_view ShortName(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Full name, then the short name (a document may write "kv:PointsBadge" for
// "Korvessa.UI.PointsBadge"), then any registered full name with that short name.
TypeEntry* Find(std::string_view name) {
    auto& types = Types();
    if (auto it = types.find(name); it != types.end()) return &it->second;
    const std::string_view shortName = ShortName(name);
    if (auto it = types.find(shortName); it != types.end()) return &it->second;
    // Map order decides ties: with "A.Badge" and "B.Badge" registered, "Badge" finds "A.Badge".
    for (auto& [full, entry] : types)
        if (ShortName(full) == shortName && entry.make) return &entry;
    return nullptr;
}

}  // namespace

void ElementFactory::RegisterType(std::string typeName, Make make) {
    Types()[std::move(typeName)].make = std::move(make);
}

void ElementFactory::AddAttribute(const std::string& typeName, std::string name, Setter set) {
    // Creates the entry if the type isn't registered yet, leaving its maker empty; Create and
    // Known test for that.
    Types()[typeName].attributes[std::move(name)] = std::move(set);
}

std::unique_ptr<Element> ElementFactory::Create(std::string_view typeName) {
    TypeEntry* entry = Find(typeName);
    return entry && entry->make ? entry->make() : nullptr;
}

bool ElementFactory::Known(std::string_view typeName) {
    const TypeEntry* entry = Find(typeName);
    return entry && entry->make;
}

bool ElementFactory::ApplyAttribute(std::string_view typeName, Element& e, const std::string& name,
                                    const std::string& value) {
    TypeEntry* entry = Find(typeName);
    if (!entry) return false;
    auto it = entry->attributes.find(name);
    if (it == entry->attributes.end()) return false;
    // A setter made by Registration ignores an element that isn't its T, and the result is still
    // true.
    it->second(e, value);
    return true;
}

}  // namespace Kit::UI

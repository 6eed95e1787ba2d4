#pragma once
// Finding elements in a tree: by name, by type, by style class, or by any test. The search is
// depth first in tree order and includes the starting element.
//
//   auto* ok = Query::Find<Button>(root, "ok-button");
//   for (Label* l : Query::All<Label>(root)) ...

#include <functional>
#include <string_view>
#include <vector>

#include "kit/ui/Element.h"

namespace Kit::UI {

class Query {
public:
    static void Walk(Element& root, const std::function<void(Element&)>& visit);
    static Element* First(Element& root, const std::function<bool(Element&)>& test);
    static std::vector<Element*> Where(Element& root, const std::function<bool(Element&)>& test);

    // The first element of type T (or derived from it) with the name; null when none.
    template <typename T = Element>
    static T* Find(Element& root, std::string_view name) {
        return static_cast<T*>(
            First(root, [name](Element& e) { return e.Name() == name && dynamic_cast<T*>(&e); }));
    }
    template <typename T>
    static T* FindFirst(Element& root) {
        return static_cast<T*>(First(root, [](Element& e) { return dynamic_cast<T*>(&e) != nullptr; }));
    }
    template <typename T>
    static std::vector<T*> All(Element& root) {
        std::vector<T*> out;
        Walk(root, [&](Element& e) {
            if (auto* t = dynamic_cast<T*>(&e)) out.push_back(t);
        });
        return out;
    }
    static Element* ByName(Element& root, std::string_view name);
    static std::vector<Element*> ByClass(Element& root, std::string_view cls);
    // By type name as in documents and selectors ("Button", "PlatformButton").
    static std::vector<Element*> ByTypeName(Element& root, std::string_view type);
    // The nearest ancestor (or the element itself) of type T.
    template <typename T>
    static T* Closest(Element* e) {
        for (; e; e = e->HierarchyParent())
            if (auto* t = dynamic_cast<T*>(e)) return t;
        return nullptr;
    }
};

}  // namespace Kit::UI

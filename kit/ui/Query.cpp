/*
 * Searches an element tree depth first, parent before children, either visiting the whole tree
 * through Walk, which Where builds on, or stopping at the first match through First, which ByName
 * uses.
 */
#include "kit/ui/Query.h"

namespace Kit::UI {

void Query::Walk(Element& root, const std::function<void(Element&)>& visit) {
    visit(root);
    // Children may be added or removed by the visitor: walk a copy of the list.
    std::vector<Element*> kids;
    kids.reserve(root.HierarchyChildren().size());
    for (const auto& c : root.HierarchyChildren()) kids.push_back(c.get());
    for (Element* c : kids) Walk(*c, visit);
}

Element* Query::First(Element& root, const std::function<bool(Element&)>& test) {
    if (test(root)) return &root;
    // Unlike Walk, this iterates the live child list, so the test must not add or remove children.
    for (const auto& c : root.HierarchyChildren())
        if (Element* hit = First(*c, test)) return hit;
    return nullptr;
}

std::vector<Element*> Query::Where(Element& root, const std::function<bool(Element&)>& test) {
    std::vector<Element*> out;
    Walk(root, [&](Element& e) {
        if (test(e)) out.push_back(&e);
    });
    return out;
}

Element* Query::ByName(Element& root, std::string_view name) {
    return First(root, [name](Element& e) { return e.Name() == name; });
}

std::vector<Element*> Query::ByClass(Element& root, std::string_view cls) {
    return Where(root, [cls](Element& e) { return e.HasClass(cls); });
}

std::vector<Element*> Query::ByTypeName(Element& root, std::string_view type) {
    // Only the part after the last dot is compared: "A.B.Button" looks for "Button", and a name
    // without a dot is used whole.
    const size_t dot = type.rfind('.');
    const std::string_view shortName = dot == std::string_view::npos ? type : type.substr(dot + 1);
    return Where(root, [shortName](Element& e) { return e.TypeName() == shortName; });
}

}  // namespace Kit::UI

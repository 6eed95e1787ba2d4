#pragma once
// ElementFactory: element types by the names layout documents use ("Label", "ScrollView",
// "Korvessa.UI.PointsBadge"), each made with its constructor without arguments, with the
// setters of the type's own attributes (lower-case hyphenated names) applied after the
// toolkit's attributes. An attribute a document leaves out keeps the constructor's value.
//
//   ElementFactory::Register<PointsBadge>("Korvessa.UI.PointsBadge")
//       .Attribute("points", [](PointsBadge& b, const std::string& v) { b.SetPoints(std::stoll(v)); });
//
// A document may name a type in full ("Korvessa.UI.PointsBadge") or by its last part with any
// namespace prefix ("kv:PointsBadge"). Type selectors match the element's TypeName(), which a
// custom type overrides with its short name. Registrations describe types, not state: nothing
// resets them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/ui/Element.h"

namespace Kit::UI {

class ElementFactory {
public:
    using Make = std::function<std::unique_ptr<Element>()>;
    using Setter = std::function<void(Element&, const std::string& value)>;

    template <typename T>
    class Registration {
    public:
        explicit Registration(std::string type) : type_(std::move(type)) {}
        Registration& Attribute(std::string name, std::function<void(T&, const std::string&)> set) {
            ElementFactory::AddAttribute(type_, std::move(name),
                                         [set = std::move(set)](Element& e, const std::string& v) {
                                             if (auto* t = dynamic_cast<T*>(&e)) set(*t, v);
                                         });
            return *this;
        }

    private:
        std::string type_;
    };

    template <typename T>
    static Registration<T> Register(std::string typeName) {
        RegisterType(typeName, [] { return std::make_unique<T>(); });
        return Registration<T>(std::move(typeName));
    }
    static void RegisterType(std::string typeName, Make make);
    static void AddAttribute(const std::string& typeName, std::string name, Setter set);

    // A new element of the type (full name, or its last dotted part); null when unknown.
    static std::unique_ptr<Element> Create(std::string_view typeName);
    static bool Known(std::string_view typeName);
    // Applies a type's own attribute; false when the type has no such attribute.
    static bool ApplyAttribute(std::string_view typeName, Element& e, const std::string& name,
                               const std::string& value);
};

}  // namespace Kit::UI

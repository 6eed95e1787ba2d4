#pragma once
// LayoutDocument: an XML description of an element tree, instantiated on request (each time a
// whole new tree).
//
//   <Layout>
//     <Style src="Home.style"/>                       style sheet, relative to the document
//     <Template name="Card" src="Card.layout"/>       a document used below by name
//     <Element name="screen" class="kv-screen a b" style="flex-grow: 1">
//       <Label name="title" text="Home"/>
//       <Korvessa.UI.PointsBadge points="100"/>    a registered custom element
//       <Instance template="Card" name="card-1"/>
//     </Element>
//   </Layout>
//
// Tag prefixes ("ui:Label", "engine:Label") are ignored. Unknown element types become plain
// elements, with one error line.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Element.h"

namespace Kit::UI {

class LayoutDocument {
public:
    LayoutDocument();
    ~LayoutDocument();
    // Parses a document; null (with the problem in `error`) when the XML is broken.
    static std::shared_ptr<LayoutDocument> Parse(std::string_view xml, std::string path = {},
                                                 std::string* error = nullptr);
    // Loads a packaged document by resource path ("UI/Home"), cached; null with an error logged.
    static std::shared_ptr<const LayoutDocument> Load(const std::string& path);
    static void ClearCache();

    // A new tree: a container element holding the document's top-level elements. Elements nested
    // deeper than MaxDepth (counted through templates too) and a template that includes itself
    // are left out, with an error logged.
    std::unique_ptr<Element> Instantiate() const;
    const std::string& Path() const { return path_; }
    static constexpr int MaxDepth = 128;

private:
    struct Impl;
    struct Builder;
    struct Nesting;
    std::unique_ptr<Element> Instantiate(Nesting& nesting) const;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

// Applies one toolkit attribute ("name", "class", "text", "style", "picking-mode" ...); false when
// the attribute is not a toolkit one.
bool ApplyToolkitAttribute(Element& e, std::string_view name, const std::string& value);

}  // namespace Kit::UI

/*
 * Turns layout XML into element trees. Load reads and parses a path once and shares the result
 * through a cache; Instantiate then walks the parsed XML and builds new elements under a
 * container. During the walk, style sheets attach to the enclosing element, template names are
 * recorded for later instances, and attributes go first to the toolkit's handler and then to the
 * element factory. Instances recurse into other documents, with one Nesting shared by all of them
 * to stop cycles and excessive depth. Bad content is logged and skipped or replaced by a plain
 * element, so the rest still builds.
 */
#include "kit/ui/LayoutDocument.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/ui/ElementFactory.h"
#include "kit/ui/Image.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toggle.h"

namespace Kit::UI {

struct LayoutDocument::Impl {
    // Kept after parsing because Instantiate reads it again for each new tree.
    pugi::xml_document xml;
    std::map<std::string, std::shared_ptr<const LayoutDocument>> templates;
    std::string folder;  // of the document's path, for relative references
};

namespace {

// Keyed by the path string exactly as it was passed to Load, without normalising.
std::map<std::string, std::shared_ptr<const LayoutDocument>>& Cache() {
    static std::map<std::string, std::shared_ptr<const LayoutDocument>> cache;
    return cache;
}

// Drops a namespace prefix: "ui:Button" gives "Button", and a tag without a colon comes back
// whole. The view points into the caller's string.
std::string_view LocalName(std::string_view tag) {
    const size_t colon = tag.find(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

std::string_view WithoutExtension(std::string_view path) {
    return path.ends_with(".layout") ? path.substr(0, path.size() - std::string_view(".layout").size())
                                     : path;
}

bool ParseBool(const std::string& v) { return v == "true" || v == "True" || v == "1"; }

// "UI/Home.style" next to "UI/Home.layout"; a leading "/" is from the root.
std::string Resolve(const std::string& folder, std::string ref) {
    // The query goes first, so it ends up in neither kind of path: with folder "UI",
    // "Home.style?a=1" gives "UI/Home.style" and "/Base.style?a=1" gives "Base.style".
    const size_t q = ref.find('?');
    if (q != std::string::npos) ref = ref.substr(0, q);
    if (!ref.empty() && ref[0] == '/') return ref.substr(1);
    return folder.empty() ? ref : folder + "/" + ref;
}

// Packaged resources; a file outside them only by an absolute path given in code (tools), never
// by a reference inside a document.
std::optional<std::string> ReadText(const std::string& path) {
    if (Kit::Resources::IsSafePath(path)) return Kit::Resources::LoadText(path);
    // The test is on the text, so ".." anywhere in the path refuses it, even inside a file name.
    if (!std::filesystem::path(path).is_absolute() || path.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// True means the name was recognised, whether or not it had an effect; false lets the caller offer
// it to the element factory. Names common to all elements are tried first, then those of the
// concrete type. A type's block that does not know the name falls through to the next one.
bool ApplyToolkitAttribute(Element& e, std::string_view name, const std::string& value) {
    if (name == "name") return e.SetName(value), true;
    if (name == "class") {
        std::istringstream words(value);
        // Splitting on whitespace means repeated blanks make no empty class names. Classes are
        // added to those the element's constructor set, not put in their place.
        for (std::string c; words >> c;) e.AddClass(c);
        return true;
    }
    if (name == "style") {
        std::vector<std::string> errors;
        StyleSheet::ParseInline(value, e.Style(), &errors);
        for (const auto& err : errors) Kit::Log::Warning("LayoutDocument: inline style: " + err);
        return true;
    }
    if (name == "picking-mode") {
        e.SetPickingMode(value == "Ignore" || value == "ignore" ? PickingMode::Ignore
                                                                : PickingMode::Position);
        return true;
    }
    if (name == "focusable") return e.SetFocusable(ParseBool(value)), true;
    if (name == "enabled") return e.SetEnabled(ParseBool(value)), true;
    // Accepted without effect, so that they do not end in the caller's warning about an unknown
    // attribute.
    if (name == "tooltip" || name == "tabindex" || name == "view-data-key" || name == "content-container" ||
        name == "usage-hints" || name == "data-source" || name == "language-direction")
        return true;
    if (auto* field = dynamic_cast<TextField*>(&e)) {
        if (name == "value" || name == "text") return field->SetValueWithoutNotify(value), true;
        if (name == "label") return field->SetLabel(value), true;
        if (name == "placeholder-text" || name == "placeholder") return field->SetPlaceholder(value), true;
        if (name == "password" || name == "is-password-field")
            return field->SetPassword(ParseBool(value)), true;
        // Only the first code point of the value is used. An empty value has none to decode, so it
        // skips this branch and is left to the later handlers.
        if (name == "mask-character" && !value.empty()) {
            size_t i = 0;
            field->SetMaskChar(DecodeUtf8(value, i));
            return true;
        }
        // atoi reads leading digits, so "12px" gives 12, and text that starts with no number gives
        // 0.
        if (name == "max-length") return field->SetMaxLength(std::atoi(value.c_str())), true;
        if (name == "multiline") return field->SetMultiline(ParseBool(value)), true;
        if (name == "readonly" || name == "is-readonly") return field->SetReadOnly(ParseBool(value)), true;
        if (name == "select-all-on-focus") return field->SetSelectAllOnFocus(ParseBool(value)), true;
        if (name == "keyboard-type") {
            const std::string v = value;
            field->SetKeyboardType(v == "NumberPad" || v == "number-pad" ? KeyboardType::NumberPad
                                   : v == "EmailAddress" || v == "email" ? KeyboardType::Email
                                   : v == "URL" || v == "url"            ? KeyboardType::Url
                                   : v == "PhonePad" || v == "phone"     ? KeyboardType::Phone
                                                                         : KeyboardType::Default);
            return true;
        }
    }
    if (auto* toggle = dynamic_cast<Toggle*>(&e)) {
        if (name == "value") return toggle->SetValueWithoutNotify(ParseBool(value)), true;
        if (name == "label" || name == "text") return toggle->SetText(value), true;
    }
    if (auto* view = dynamic_cast<ScrollView*>(&e)) {
        // Matching is case-sensitive, and any other text means Auto.
        auto visibility = [](const std::string& v) {
            return v == "Hidden"          ? ScrollerVisibility::Hidden
                   : v == "AlwaysVisible" ? ScrollerVisibility::AlwaysVisible
                                          : ScrollerVisibility::Auto;
        };
        if (name == "mode") {
            view->SetMode(value == "Horizontal"              ? ScrollViewMode::Horizontal
                          : value == "VerticalAndHorizontal" ? ScrollViewMode::VerticalAndHorizontal
                                                             : ScrollViewMode::Vertical);
            return true;
        }
        if (name == "horizontal-scroller-visibility")
            return view->SetHorizontalScrollerVisibility(visibility(value)), true;
        if (name == "vertical-scroller-visibility")
            return view->SetVerticalScrollerVisibility(visibility(value)), true;
        // The boolean form picks between AlwaysVisible and Hidden and cannot give Auto. It sets
        // the same property as the visibility attribute above, so the one written later in the
        // element wins.
        if (name == "show-horizontal-scroller")
            return view->SetHorizontalScrollerVisibility(ParseBool(value) ? ScrollerVisibility::AlwaysVisible
                                                                          : ScrollerVisibility::Hidden),
                   true;
        if (name == "show-vertical-scroller")
            return view->SetVerticalScrollerVisibility(ParseBool(value) ? ScrollerVisibility::AlwaysVisible
                                                                        : ScrollerVisibility::Hidden),
                   true;
        if (name == "scroll-deceleration-rate" || name == "elasticity" || name == "touch-scroll-type" ||
            name == "horizontal-page-size" || name == "vertical-page-size" ||
            name == "mouse-wheel-scroll-size")
            return true;
    }
    if (auto* text = dynamic_cast<TextElement*>(&e)) {
        if (name == "text") return text->SetText(value), true;
        if (name == "enable-rich-text" || name == "parse-escape-sequences" ||
            name == "display-tooltip-when-elided")
            return true;
    }
    return false;
}

LayoutDocument::LayoutDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting the unique_ptr needs the complete Impl type.
LayoutDocument::~LayoutDocument() = default;

// Does not touch the cache. The path is not opened; it supplies the folder for relative references
// and the name used in messages.
std::shared_ptr<LayoutDocument> LayoutDocument::Parse(std::string_view xml, std::string path,
                                                      std::string* error) {
    auto doc = std::make_shared<LayoutDocument>();
    doc->path_ = std::move(path);
    const size_t slash = doc->path_.rfind('/');
    // "UI/Home.layout" gives "UI"; a path without a slash gives an empty folder, and references
    // then resolve from the root.
    doc->impl_->folder = slash == std::string::npos ? std::string() : doc->path_.substr(0, slash);
    // load_buffer works on its own copy, so the caller's text may go away after this call.
    const pugi::xml_parse_result result = doc->impl_->xml.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return nullptr;
    }
    return doc;
}

// Returns null after logging when the file cannot be read or parsed. Failures are not cached, so a
// later call tries the file again.
std::shared_ptr<const LayoutDocument> LayoutDocument::Load(const std::string& path) {
    if (auto it = Cache().find(path); it != Cache().end()) return it->second;
    auto text = ReadText(path);
    if (!text) {
        Kit::Log::Error("LayoutDocument: cannot read '" + path + "'");
        return nullptr;
    }
    std::string error;
    auto doc = Parse(*text, path, &error);
    if (!doc) {
        Kit::Log::Error("LayoutDocument: " + path + ": " + error);
        return nullptr;
    }
    Cache()[path] = doc;
    return doc;
}

// Documents still held through a shared_ptr stay valid; the next Load of their path parses the
// file anew.
void LayoutDocument::ClearCache() { Cache().clear(); }

// The documents being instantiated, outermost first, and how deep the element being built lies;
// shared by a document and the templates it instantiates.
struct LayoutDocument::Nesting {
    // Plain pointers suffice: an entry is pushed and popped within one Instantiate call, during
    // which the document must be alive anyway.
    std::vector<const LayoutDocument*> documents;
    int depth = 0;
    // Limits the depth message to one per outermost Instantiate, however many branches are cut.
    bool reportedDepth = false;
};

// Builds the elements of one document. The two strings are references into that document, so it
// must outlive the builder; the nesting is shared with the builders of enclosing documents.
struct LayoutDocument::Builder {
    const std::string& folder;
    const std::string& docPath;
    Nesting& nesting;
    // Filled as the walk meets Template tags, so a template must be declared before the instance
    // that names it. A repeated name replaces the earlier path for the instances that follow.
    std::map<std::string, std::string> templates;  // name -> resolved path

    // Never returns null: a missing or recursive template yields an empty element, which still
    // takes the instance's attributes and children.
    std::unique_ptr<Element> Instance(const std::string& name) {
        auto it = templates.find(name);
        std::shared_ptr<const LayoutDocument> sub =
            it == templates.end() ? nullptr : LayoutDocument::Load(it->second);
        if (!sub) {
            Kit::Log::Error("LayoutDocument: " + docPath + ": no template '" + name + "'");
            return std::make_unique<Element>();
        }
        // By path too: "UI/Card" and "UI/Card.layout" are two cache entries of one file.
        auto same = [&](const LayoutDocument* d) {
            return d == sub.get() || WithoutExtension(d->Path()) == WithoutExtension(sub->Path());
        };
        // Checks the documents open right now, not all that were ever used. A holding B holding A
        // is refused, while two instances of B side by side are fine.
        if (std::any_of(nesting.documents.begin(), nesting.documents.end(), same)) {
            Kit::Log::Error("LayoutDocument: " + docPath + ": template '" + name +
                            "' includes itself; left out");
            return std::make_unique<Element>();
        }
        // The local shared_ptr keeps the template alive while it is built, even if the cache is
        // cleared meanwhile.
        return sub->Instantiate(nesting);
    }

    void Children(const pugi::xml_node& node, Element& parent) {
        // Tested before the increment, so this early return leaves the counter balanced. Depth
        // carries over into templates, which bounds the recursion across documents too. Text or
        // comments below the limit lose nothing, so only a child element triggers the message.
        if (nesting.depth >= MaxDepth) {
            if (node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }) &&
                !nesting.reportedDepth) {
                nesting.reportedDepth = true;
                Kit::Log::Error("LayoutDocument: " + docPath + ": elements nested deeper than " +
                                std::to_string(MaxDepth) + " levels are left out");
            }
            return;
        }
        ++nesting.depth;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view tag = LocalName(child.name());
            if (tag == "Style") {
                // "src" is preferred, "path" is the fallback, and with neither the reference is
                // empty.
                const std::string src = child.attribute("src").as_string(child.attribute("path").as_string());
                if (auto sheet = StyleSheet::Load(Resolve(folder, src))) parent.AddStyleSheet(sheet);
                continue;
            }
            if (tag == "Template") {
                // Records the path without loading it; a template that is never instantiated is
                // never read.
                templates[child.attribute("name").as_string()] =
                    Resolve(folder, child.attribute("src").as_string(child.attribute("path").as_string()));
                continue;
            }
            std::unique_ptr<Element> made;
            std::string typeName(tag);
            if (tag == "Instance" || tag == "TemplateInstance") {
                made = Instance(child.attribute("template").as_string());
                typeName = "TemplateContainer";
            } else {
                made = ElementFactory::Create(tag);
                if (!made) {
                    Kit::Log::Error("LayoutDocument: " + docPath + ": unknown element type '" +
                                    std::string(tag) + "'");
                    // A plain element stands in for the unknown type, so its children are still
                    // built and keep their place in the tree.
                    made = std::make_unique<Element>();
                }
            }
            // Moving the unique_ptr into the parent changes the owner, not the element's address,
            // so this reference still works after Add.
            Element& e = *made;
            // The toolkit's attributes first, then the type's own.
            std::vector<std::pair<std::string, std::string>> own;
            for (pugi::xml_attribute a : child.attributes()) {
                const std::string name = a.name();
                // Already used to choose the template; on other element types the same name is
                // handled as an ordinary attribute.
                if (name == "template" && typeName == "TemplateContainer") continue;
                if (name.rfind("xmlns", 0) == 0) continue;
                if (!ApplyToolkitAttribute(e, name, a.as_string())) own.emplace_back(name, a.as_string());
            }
            // The type's own attributes and the child elements are applied once the element is in
            // its parent.
            Element* added = parent.Add(std::move(made));
            for (const auto& [name, value] : own) {
                if (!ElementFactory::ApplyAttribute(typeName, e, name, value))
                    Kit::Log::Warning("LayoutDocument: " + docPath + ": '" + typeName +
                                      "' has no attribute '" + name + "'");
            }
            // For an instance, the children written inside its tag are added after the content the
            // template built.
            Children(child, *added);
        }
        --nesting.depth;
    }
};

// Starts an independent build with depth 0 and no open documents, so separate calls do not affect
// each other.
std::unique_ptr<Element> LayoutDocument::Instantiate() const {
    Nesting nesting;
    return Instantiate(nesting);
}

std::unique_ptr<Element> LayoutDocument::Instantiate(Nesting& nesting) const {
    std::unique_ptr<Element> root = ElementFactory::Create("TemplateContainer");
    root->SetPickingMode(PickingMode::Ignore);
    // Must come before the walk, so that a template leading back to this document is found on the
    // list.
    nesting.documents.push_back(this);
    Builder builder{impl_->folder, path_, nesting, {}};
    // The XML's top element is just a wrapper: its children are built into the container, while
    // its own tag and attributes are not read. A Style directly under it attaches to the
    // container.
    builder.Children(impl_->xml.document_element(), *root);
    nesting.documents.pop_back();
    return root;
}

KIT_STATIC_RESET(Kit::UI::LayoutDocument::ClearCache);

}  // namespace Kit::UI

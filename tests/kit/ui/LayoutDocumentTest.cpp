/*
 * Tests how layout XML becomes a tree of elements: a document is parsed from a string or loaded
 * from the resource root, and Instantiate then builds a new tree from it. The tests look elements
 * up by name or class and check attributes, style sheets and templates. Where styles must be
 * resolved, the tree is first added to a Panel and updated. Bad input is covered too: broken XML
 * gives no document, while unknown types, self-including templates and excessive nesting give a
 * reduced tree and a logged error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/ui/Button.h"
#include "kit/ui/ElementFactory.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Kit::UI;

// A custom element as an app would declare one.
class Badge : public Element {
public:
    Badge() {
        AddClass("badge");
        value = 7;  // the constructor's value
    }
    std::string_view TypeName() const override { return "Badge"; }
    int value;
    std::string seenName;  // the toolkit's name was already applied when the attribute came
    // Set through the attribute "long-label", so the attribute's name in XML need not match the
    // field's.
    std::string label = "none";
};

// Must run before a document that uses the type is parsed and instantiated. Each attribute is tied
// to a function that receives the element and the raw text, so converting the text is up to that
// function; std::stoi throws if the text does not start with a number.
void RegisterBadge() {
    ElementFactory::Register<Badge>("Test.UI.Badge")
        .Attribute("value",
                   [](Badge& b, const std::string& v) {
                       b.value = std::stoi(v);
                       b.seenName = b.Name();
                   })
        .Attribute("long-label", [](Badge& b, const std::string& v) { b.label = v; });
}

// Creates the missing folders first, since an ofstream does not. The stream is a temporary, so the
// file is flushed and closed before the function returns and can be loaded at once.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(LayoutDocumentTest, BuildsTheTreeWithToolkitAndCustomAttributes) {
    RegisterBadge();
    // The badge appears under its full registered name and as kv:Badge, where the prefix stands
    // for "Test.UI" and leads to the same registered type.
    auto doc = LayoutDocument::Parse(R"(
        <ui:Layout xmlns:ui="Korvessa.Layout" xmlns:kv="Test.UI">
          <ui:Element name="screen" class="kv-screen wide" style="flex-grow: 1; width: 50%">
            <ui:Label name="title" text="Hello"/>
            <Test.UI.Badge name="b1" value="42" long-label="big"/>
            <kv:Badge name="b2"/>
            <ui:TextField name="pw" password="true" max-length="4" placeholder-text="Password" keyboard-type="NumberPad"/>
            <ui:ScrollView name="list" mode="Horizontal" vertical-scroller-visibility="Hidden">
              <ui:Button name="inside" text="Go"/>
            </ui:ScrollView>
          </ui:Element>
        </ui:Layout>)",
                                     "UI/Test.layout");
    ASSERT_TRUE(doc);
    auto root = doc->Instantiate();
    Element* screen = Query::ByName(*root, "screen");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->HasClass("kv-screen") && screen->HasClass("wide"));
    // Reads the inline style straight from the style attribute; no panel or layout pass is
    // involved, so the value is still 50 percent and not a pixel width.
    EXPECT_EQ(*screen->InlineStyle().width, Length::Percent(50));
    EXPECT_EQ(Query::Find<Label>(*root, "title")->Text(), "Hello");
    auto* b1 = Query::Find<Badge>(*root, "b1");
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->value, 42);
    // The attribute's function recorded the name it saw, which proves the order: name first,
    // custom attributes after.
    EXPECT_EQ(b1->seenName, "b1");
    EXPECT_EQ(b1->label, "big");
    EXPECT_TRUE(b1->HasClass("badge"));
    auto* b2 = Query::Find<Badge>(*root, "b2");
    ASSERT_TRUE(b2);          // found by its short name under a namespace prefix
    EXPECT_EQ(b2->value, 7);  // absent attribute: the constructor's value
    auto* pw = Query::Find<TextField>(*root, "pw");
    EXPECT_TRUE(pw->IsPassword());
    EXPECT_EQ(pw->MaxLength(), 4);
    EXPECT_EQ(pw->Placeholder(), "Password");
    EXPECT_EQ(pw->Keyboard(), KeyboardType::NumberPad);
    auto* list = Query::Find<ScrollView>(*root, "list");
    EXPECT_EQ(list->Mode(), ScrollViewMode::Horizontal);
    // Children written inside a scroll view land in its content element, not directly under the
    // view.
    EXPECT_EQ(Query::Find<Button>(*root, "inside")->Parent(), &list->Content());
    // Instantiating again makes a whole new tree.
    auto again = doc->Instantiate();
    // The first tree is still alive, so a different address means a separate element and not
    // reused memory.
    EXPECT_NE(Query::ByName(*again, "screen"), screen);
}

TEST(LayoutDocumentTest, StyleSheetsAndTemplatesAreFoundNextToTheDocument) {
    TestSupport::TempDataFolder folder;
    // The root is shared by all loading, so a test that reads files sets it to its own folder
    // before the first Load.
    Kit::Resources::SetRoot(folder.Path());
    Write(folder.Path() / "UI/Main.layout",
          R"(<Layout><Style src="Main.style"/><Template name="Card" src="Card.layout"/>
        <Element name="host"><Instance template="Card" name="c1"/><Instance template="Card" name="c2"/></Element></Layout>)");
    Write(folder.Path() / "UI/Card.layout",
          R"(<Layout><Label name="card-title" class="title" text="Card"/></Layout>)");
    Write(folder.Path() / "UI/Main.style", ".title { font-size: 31px; }");
    // The path is given without an extension, while the sources inside the document have one and
    // are found in the document's own folder, here UI.
    auto doc = LayoutDocument::Load("UI/Main");
    ASSERT_TRUE(doc);
    Panel panel;
    Element* root = panel.Root().Add(doc->Instantiate());
    // The sheet's rules reach the resolved styles only through this update, so it must come before
    // the font size is read.
    panel.Update();
    auto titles = Query::ByClass(*root, "title");
    // One title from each of the two instances. The rule sits in the outer document's sheet, yet
    // it applies to labels that came from the card template.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->Resolved().fontSize, 31);
    EXPECT_EQ(Query::ByName(*root, "c2")->TypeName(), "TemplateContainer");
}

TEST(LayoutDocumentTest, BrokenXmlAndUnknownTypesAreReported) {
    std::string error;
    EXPECT_FALSE(LayoutDocument::Parse("<Layout><Label></Layout>", "bad", &error));
    EXPECT_FALSE(error.empty());
    // Capturing begins before Parse, so the error is found whether it is logged while parsing or
    // while building the tree.
    Kit::LogCapture log;
    auto doc = LayoutDocument::Parse("<Layout><Nope name='x'><Label name='kept'/></Nope></Layout>", "odd");
    ASSERT_TRUE(doc);
    auto root = doc->Instantiate();
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "unknown element type 'Nope'"));
    // The unknown element costs only itself; the label inside it still reaches the tree.
    EXPECT_TRUE(Query::Find<Label>(*root, "kept"));
}

// Counts levels including the element itself, so a leaf gives 1 and a container with one label
// gives 2. It recurses once per level and relies on the tree being finite.
int Depth(const Element& e) {
    int deepest = 0;
    for (const auto& child : e.HierarchyChildren()) deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

TEST(LayoutDocumentTest, ATemplateThatIncludesItselfIsLeftOutWithAnError) {
    TestSupport::TempDataFolder folder;
    Kit::Resources::SetRoot(folder.Path());
    // Directly, and through a second document.
    Write(folder.Path() / "UI/Self.layout", R"(<Layout><Template name="Me" src="Self.layout"/>
        <Label name="self-label"/><Instance template="Me" name="again"/></Layout>)");
    Write(folder.Path() / "UI/Ping.layout",
          R"(<Layout><Template name="Pong" src="Pong.layout"/><Instance template="Pong"/></Layout>)");
    Write(folder.Path() / "UI/Pong.layout",
          R"(<Layout><Template name="Ping" src="Ping.layout"/><Label name="pong"/>
        <Instance template="Ping"/></Layout>)");
    for (const char* path : {"UI/Self", "UI/Ping"}) {
        // A new capture for each path, so the error from the first document cannot satisfy the
        // check for the second.
        Kit::LogCapture log;
        auto doc = LayoutDocument::Load(path);
        ASSERT_TRUE(doc) << path;
        auto root = doc->Instantiate();
        EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "includes itself")) << path;
        // Following the inclusion would nest without end; a small bound shows that it was cut
        // early. For UI/Self the tree is just the container with the label and the empty instance
        // below it, 2 levels.
        EXPECT_LE(Depth(*root), 4) << path;
    }
    auto self = LayoutDocument::Load("UI/Self")->Instantiate();
    // The inner instance keeps its place as an empty, named element, and the rest of the document
    // is built as usual.
    EXPECT_TRUE(Query::ByName(*self, "again")->HierarchyChildren().empty());
    EXPECT_TRUE(Query::ByName(*self, "self-label"));
}

TEST(LayoutDocumentTest, ElementsNestedPastTheLimitAreLeftOutWithAnError) {
    std::string xml = "<Layout>";
    // The names count from zero, so n0 is level 1 and n127 is level 128, the last one allowed.
    for (int i = 0; i < 10000; ++i) xml += "<Element name=\"n" + std::to_string(i) + "\">";
    for (int i = 0; i < 10000; ++i) xml += "</Element>";
    xml += "</Layout>";
    auto doc = LayoutDocument::Parse(xml, "deep");
    ASSERT_TRUE(doc);
    // Capturing starts after Parse, so the error checked below must come from building or using
    // the tree; parsing accepts the deep document.
    Kit::LogCapture log;
    Panel panel;
    Element* root = panel.Root().Add(doc->Instantiate());
    panel.Update();
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "nested deeper than 128 levels"));
    // The depth is 129 here. The message above spells out 128, so a change of MaxDepth has to be
    // carried over to that text and to the two names below.
    EXPECT_EQ(Depth(*root), LayoutDocument::MaxDepth + 1);  // the container and its 128 levels
    EXPECT_TRUE(Query::ByName(*root, "n127"));
    EXPECT_FALSE(Query::ByName(*root, "n128"));
}

}  // namespace

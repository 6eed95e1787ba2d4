/*
 * Builds small trees of elements by hand and checks what the tree, class, enabled-state, query and
 * panel-attachment calls report afterwards. The tests that check order name their elements and
 * compare the list of names, so a wrong position, a lost child and a duplicate show up alike.
 * Ownership passes through unique_ptr on the way in and out, while the raw pointers kept by the
 * tests only observe.
 */
#include <gtest/gtest.h>

#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// Reads children through ChildCount and ChildAt, so one vector comparison checks both their number
// and their order.
std::vector<std::string> Names(Element& parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent.ChildCount(); ++i) out.push_back(parent.ChildAt(i)->Name());
    return out;
}

// The parent takes ownership; the returned pointer stays usable only while the element lives, in
// the tree or in a unique_ptr taken from it.
Element* Named(Element& parent, const std::string& name) {
    auto e = std::make_unique<Element>();
    e->SetName(name);
    return parent.Add(std::move(e));
}

TEST(ElementTest, TreeOperationsKeepOrderAndParents) {
    Element root;
    Element* a = Named(root, "a");
    Element* b = Named(root, "b");
    auto c = std::make_unique<Element>();
    c->SetName("c");
    root.InsertFirst(std::move(c));
    auto d = std::make_unique<Element>();
    d->SetName("d");
    // The list grows as c,a,b, then c,a,d,b, then c,a,d,e,b.
    root.InsertAfter(a, std::move(d));
    auto e = std::make_unique<Element>();
    e->SetName("e");
    root.InsertBefore(b, std::move(e));
    EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "a", "d", "e", "b"}));
    a->BringToFront();
    b->SendToBack();
    // The front is the last index and the back is index 0, which is why a ends at 4.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "c", "d", "e", "a"}));
    EXPECT_EQ(root.IndexOf(a), 4);
    EXPECT_EQ(a->Parent(), &root);

    Element* d2 = Query::ByName(root, "d");
    d2->Reparent(a);
    EXPECT_EQ(d2->Parent(), a);
    EXPECT_TRUE(root.IsAncestorOf(d2));
    // Removing a takes its child d along, so root keeps b, c and e, and d2 stays valid inside the
    // taken subtree.
    std::unique_ptr<Element> taken = a->RemoveFromHierarchy();
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "c", "e"}));
    EXPECT_THROW(d2->HierarchyInsert(0, std::move(taken)), std::invalid_argument);  // a cycle
}

TEST(ElementTest, ClassesAddRemoveToggleAndEnable) {
    Element e;
    e.AddClass("a");
    // A repeated add must leave a single entry.
    e.AddClass("a");
    e.AddClass("b");
    EXPECT_EQ(e.Classes(), (std::vector<std::string>{"a", "b"}));
    e.ToggleClass("a");
    EXPECT_FALSE(e.HasClass("a"));
    e.EnableClass("c", true);
    e.EnableClass("b", false);
    EXPECT_EQ(e.Classes(), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(e.HasClass("never-seen-anywhere"));
}

TEST(ElementTest, EnabledInHierarchyFollowsAncestors) {
    Element root;
    Element* child = root.AddNew<Element>();
    root.SetEnabled(false);
    EXPECT_TRUE(child->EnabledSelf());
    EXPECT_FALSE(child->EnabledInHierarchy());
    EXPECT_TRUE(child->PseudoStates() & PseudoDisabled);
    root.SetEnabled(true);
    EXPECT_TRUE(child->EnabledInHierarchy());
}

TEST(ElementTest, QueryFindsByNameTypeAndClassDepthFirst) {
    Element root;
    Element* box = Named(root, "box");
    auto* ok = box->AddNew<Button>("OK");
    ok->SetName("ok");
    ok->AddClass("primary");
    auto* label = root.AddNew<Label>("hi");
    label->SetName("ok");
    // Two elements are named "ok", so only the requested type can tell them apart.
    EXPECT_EQ(Query::Find<Button>(root, "ok"), ok);
    EXPECT_EQ(Query::Find<Label>(root, "ok"), label);
    EXPECT_EQ(Query::Find<Button>(root, "missing"), nullptr);
    EXPECT_EQ(Query::ByClass(root, "primary"), std::vector<Element*>{ok});
    EXPECT_EQ(Query::ByTypeName(root, "Korvessa.UI.Button"), std::vector<Element*>{ok});
    // Button and Label both count as TextElement, hence two.
    EXPECT_EQ(Query::All<TextElement>(root).size(), 2u);
}

TEST(ElementTest, ScrollViewAddsChildrenToItsContent) {
    ScrollView view;
    auto* item = view.AddNew<Element>();
    EXPECT_EQ(item->Parent(), &view.Content());
    // The view's child calls look through to its content element, not at its internal parts.
    EXPECT_EQ(view.ChildCount(), 1);
    EXPECT_EQ(view.ChildAt(0), item);
}

TEST(ElementTest, AttachAndDetachEventsFollowThePanel) {
    Panel panel;
    std::vector<std::string> log;
    auto holder = std::make_unique<Element>();
    Element* child = holder->AddNew<Element>();
    child->RegisterCallback<AttachToPanelEvent>([&](AttachToPanelEvent&) { log.push_back("attach"); });
    child->RegisterCallback<DetachFromPanelEvent>([&](DetachFromPanelEvent&) { log.push_back("detach"); });
    Element* h = panel.Root().Add(std::move(holder));
    EXPECT_EQ(child->GetPanel(), &panel);
    // Holding the removed subtree keeps child alive for the checks below.
    auto removed = h->RemoveFromHierarchy();
    EXPECT_EQ(child->GetPanel(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach"}));
}

}  // namespace

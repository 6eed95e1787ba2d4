/*
 * Drives one small form through the frame loop, first with direct UiDriver calls and then with
 * text scripts. RegisterFormScene has to come before BindScene, which asks for the scene by its
 * name. A script is parsed into steps, handed to UiScriptRunner::Start, and moves on while the
 * test's Driver runs frames until Finished; ExitCode then tells how it ended. The runner is
 * reached through static calls, so each script is run to its end before the next one starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiScript.h"
#include "kit/ui/Button.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextField.h"
#include "kit/ui/UiDocument.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Kit::UI;

constexpr const char* kForm = R"(
<Layout>
  <Element name="form" style="padding: 20px; flex-grow: 1">
    <TextField name="who" style="height: 40px"/>
    <Button name="greet" text="Greet" style="height: 40px"/>
    <Label name="greeting" text=""/>
    <Element name="later" class="pending"/>
  </Element>
</Layout>)";

// A scene with a document and a little behaviour: Greet writes the name into the label, and
// a scheduled item adds an element a second after binding.
void RegisterFormScene() {
    // The lambda is the recipe for the scene: it builds the document, looks the elements up by
    // name and wires them together. The click handler keeps plain pointers to the label and the
    // text field, so it depends on those elements staying in the tree.
    Kit::Scenes::Register("Form", [] {
        auto& object = Kit::SceneObject::Create("UI");
        auto& doc = object.AddComponent<UiDocument>(LayoutDocument::Parse(kForm, "Form.layout"));
        Element* root = doc.RootElement();
        auto* greet = Query::Find<Button>(*root, "greet");
        auto* who = Query::Find<TextField>(*root, "who");
        auto* greeting = Query::Find<Label>(*root, "greeting");
        greet->OnClicked([=] { greeting->SetText("Hello, " + who->Value()); });
        // The delay is in milliseconds. The tests rely on it being long enough for the first steps
        // to finish before the element arrives.
        root->Schedule([root] { root->AddNew<Element>()->SetName("arrived"); }).StartingIn(1000);
    });
}

TEST(UiDriverTest, TypesClicksAndReadsThroughTheFrameLoop) {
    RegisterFormScene();
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames);
    ui.SetScreenSize(400, 300);
    ASSERT_TRUE(ui.BindScene("Form"));
    ASSERT_TRUE(ui.Exists("greet"));
    EXPECT_TRUE(ui.Type("who", "Ada"));
    EXPECT_TRUE(ui.Click("greet"));
    EXPECT_EQ(ui.Text("greeting"), "Hello, Ada");
    EXPECT_EQ(ui.Text("who"), "Ada");
    // A missing element gives no value rather than an empty text, so it can be told apart from a
    // label that is empty.
    EXPECT_EQ(ui.Text("missing"), std::nullopt);
    EXPECT_FALSE(ui.Click("missing"));
    EXPECT_TRUE(ui.HasClass("later", "pending"));
    EXPECT_EQ(ui.ResolvedStyle("form")->paddingLeft, Length::Px(20));
    // The typing and clicking above must use up less than a second of frame time, or the element
    // would be here already. The next line then allows up to two seconds for the item due after
    // one.
    EXPECT_FALSE(ui.Exists("arrived"));
    EXPECT_TRUE(ui.RunUntilExists("arrived", 2));
    EXPECT_EQ(ui.FindByType("Button").size(), 1u);
}

TEST(UiScriptTest, ParseReportsTheFirstBadLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait", "line 1: wait needs seconds"},
        {"# fine\nwait 1\nwait x", "line 3: wait: 'x' is not a number of seconds"},
        {"fly away", "line 1: unknown step 'fly'"},
        {"key hyperspace", "line 1: key: unknown key 'hyperspace'"},
        {"screenshot", "line 1: screenshot needs a file"},
        {"exit 1.5", "line 1: exit: '1.5' is not a whole number"},
        {"measure", "line 1: measure needs a label"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Kit::Testing::UiScript::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    auto ok = Kit::Testing::UiScript::Parse("wait-for a 5\ntype name Ada Lovelace\nkey return\nexit 3\n");
    ASSERT_TRUE(ok);
    // Fatal, since the checks below index into the steps. For type, the first word is the element
    // and the rest of the line is the text, so "Ada Lovelace" keeps its space.
    ASSERT_EQ(ok->Steps().size(), 4u);
    EXPECT_EQ(ok->Steps()[1].text, "Ada Lovelace");
    EXPECT_EQ(ok->Steps()[0].seconds, 5);
    EXPECT_EQ(ok->Steps()[3].code, 3);
}

TEST(UiScriptTest, ACommentMayEndAnyLineButNotAQuotedTextOrAWord) {
    // A # opens a comment only after a space or a tab and outside quotes. So out/a#1.png stays
    // whole, the quoted # is kept while the quotes themselves go, and #now is dropped although no
    // space follows the #. The blanks before a comment go with it, which leaves "Ada" without its
    // three trailing spaces.
    auto script = Kit::Testing::UiScript::Parse(
        "type name Ada   # the player's name\nscreenshot out/a#1.png\t# the frame\n"
        "type note \"no # comment\" # but this is\nclick go #now\n");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->Steps().size(), 4u);
    EXPECT_EQ(script->Steps()[0].text, "Ada");
    EXPECT_EQ(script->Steps()[1].target, "out/a#1.png");
    EXPECT_EQ(script->Steps()[2].text, "no # comment");
    EXPECT_EQ(script->Steps()[3].target, "go");
}

TEST(UiScriptTest, RunsStepsAgainstTheAppAndFailsClearly) {
    RegisterFormScene();
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames);
    ui.SetScreenSize(400, 300);
    ASSERT_TRUE(ui.BindScene("Form"));
    // The wait for "arrived" can only end through the item scheduled a second after binding, so
    // this script shows that scheduled work and script steps advance in the same frames. The exit
    // code 4 proves that the last step was reached.
    auto script =
        Kit::Testing::UiScript::Parse("type who Grace\nclick greet\nwait-for arrived 5\nwait 0.5\nexit 4\n");
    ASSERT_TRUE(script);
    Kit::Testing::UiScriptRunner::Start(*script);
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 4);
    EXPECT_EQ(ui.Text("greeting"), "Hello, Grace");

    // The capture has to exist before the script starts, so that the messages of the failing steps
    // below land in it.
    Kit::LogCapture log;
    // A failed step ends the script with code 1. The exit 0 after it would give 0 if the runner
    // carried on, so the code tells the two apart.
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("wait 0.1\nclick nowhere\nexit 0"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 1);
    EXPECT_TRUE(log.Contains("script: line 2: click: no element named 'nowhere'"));

    // A hidden element is there for wait-for but not for wait-shown.
    ui.Find("greeting")->Style().display = Kit::UI::Display::None;
    // Both waits name the same element, now with display none. The first is met because the
    // element exists; the second gives up after 0.3 seconds, and the log shows that it was this
    // step that failed.
    Kit::Testing::UiScriptRunner::Start(
        *Kit::Testing::UiScript::Parse("wait-for greeting 1\nwait-shown greeting 0.3\nexit 0"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 1);
    EXPECT_TRUE(log.Contains("wait-shown: no shown element named 'greeting'"));
    // ... and gone for wait-gone, which waits while it shows.
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("wait-gone greeting 1\nexit 6"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 6);
    ui.Find("greeting")->Style().display = Kit::UI::Display::Flex;
    // With the display back to Flex the same step succeeds, and the wait-gone after it has to time
    // out instead.
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("wait-shown greeting 1\nexit 5"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 5);
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("wait-gone greeting 0.3\nexit 0"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 1);
    EXPECT_TRUE(log.Contains("wait-gone: 'greeting' still shown after 0.3 s"));
}

TEST(UiScriptTest, MeasureCountsTheFramesBetweenItsStepsAndAppendsTheLine) {
    RegisterFormScene();
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames);
    ui.SetScreenSize(400, 300);
    ASSERT_TRUE(ui.BindScene("Form"));
    TestSupport::TempDataFolder folder;
    const auto file = folder.Path() / "open.txt";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the script appends to it.
    std::ofstream(file) << "earlier\n";
    // The wait runs six frames of 1/60 s (its first and five more to pass 0.075 s), measure-end a seventh.
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse(
        "measure greet\nwait 0.075\nmeasure-end " + file.string() + "\nmeasure-end\nexit 0\n"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    // A second measure-end has nothing to end.
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 1);
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "earlier");
    // The old line must still come first, and the frame count is exact. The milliseconds depend on
    // the machine, so only the wording around them is checked.
    EXPECT_TRUE(second.starts_with("measure greet: 7 frames, ")) << second;
    EXPECT_NE(second.find(" ms, longest frame "), std::string::npos) << second;
}

}  // namespace

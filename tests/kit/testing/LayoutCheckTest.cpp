#include <gtest/gtest.h>

#include "kit/testing/LayoutCheck.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"

namespace {

using namespace Kit::UI;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Lays a document out on a 400x300 panel and checks it.
std::vector<std::string> Check(const std::string& body, Kit::Testing::LayoutCheckOptions options = {}) {
    Panel panel;
    panel.SetScreenSize(400, 300);
    auto doc = LayoutDocument::Parse("<Layout>" + body + "</Layout>", "Check.layout");
    EXPECT_TRUE(doc) << body;
    if (!doc) return {"(no document)"};
    panel.Root().Add(doc->Instantiate());
    panel.Update();
    return Kit::Testing::LayoutCheck(panel, options);
}

constexpr Kit::Testing::LayoutCheckOptions InFlowOnly{.placedOverlaps = false};

TEST(LayoutCheckTest, FindsEachKindOfFaultAndNamesTheElement) {
    struct Case {
        const char* body;
        const char* problem;  // expected in the one line reported
    };
    const Case cases[] = {
        // A label squeezed narrower than its one-line text.
        {R"(<Element style="flex-direction: row; width: 120px">
              <Label name="stake" text="Stake amount" style="white-space: nowrap; width: 20px"/>
            </Element>)",
         "Label #stake \"Stake amount\" does not fit its element"},
        // A wrapping text taller than the fixed height it got.
        {R"(<Element name="box" style="width: 60px">
              <Label text="one two three four five six" style="height: 16px"/>
            </Element>)",
         "Label \"one two three four five six\" in #box does not fit its element"},
        // Text inside its label, the label outside a parent that hides its overflow.
        {R"(<Element name="clip" style="overflow: hidden; height: 20px">
              <Element style="height: 20px; flex-shrink: 0"/>
              <Label name="retry" text="Try again" style="flex-shrink: 0"/>
            </Element>)",
         "Label #retry \"Try again\" in #clip is cut off by Element #clip"},
        // An ellipsis leaves three letters of a title.
        {R"(<Label name="title" text="Horse Racing" style="width: 40px; white-space: nowrap; text-overflow: ellipsis; overflow: hidden"/>)",
         "Label #title \"Horse Racing\" is cut to"},
        // Most of a title kept is still a cut title: only a text that may be cut is let through.
        {R"(<Label name="title" text="Horse Racing" style="width: 80px; white-space: nowrap; text-overflow: ellipsis; overflow: hidden"/>)",
         "Label #title \"Horse Racing\" is cut to"},
        // Negative margin pulls a sibling over another.
        {R"(<Element name="row" style="flex-direction: row">
              <Element name="a" style="width: 50px; height: 20px"/>
              <Element name="b" style="width: 50px; height: 20px; margin-left: -20px"/>
            </Element>)",
         "Element #a in #row and Element #b in #row overlap by 20x20"},
        // A column too short for its content: what spills out draws over the next sibling.
        {R"(<Element name="col" style="width: 100px">
              <Element name="short" style="height: 20px; flex-shrink: 0">
                <Element style="height: 50px; flex-shrink: 0"/>
              </Element>
              <Label name="after" text="Sound" style="flex-shrink: 0"/>
            </Element>)",
         "Element #short in #col and Label #after \"Sound\" in #col overlap by"},
        // A row wider than the screen.
        {R"(<Element name="wide" style="flex-direction: row; width: 500px; height: 20px"/>)",
         "Element #wide is outside the screen: (0,0 500x20) on a 400x300 screen"},
    };
    for (const Case& c : cases) {
        const auto lines = Check(c.body);
        ASSERT_EQ(lines.size(), 1u) << c.body << "\n" << Joined(lines);
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    }
}

TEST(LayoutCheckTest, AcceptsWhatIsMeantToOverlapScrollOrHide) {
    const char* sound[] = {
        // An absolutely positioned badge over its sibling.
        R"(<Element style="width: 100px; height: 40px">
             <Element style="height: 40px"/>
             <Element style="position: absolute; left: 10px; top: 10px; width: 20px; height: 20px"/>
           </Element>)",
        // Content taller than the screen inside a scroll view.
        R"(<ScrollView style="height: 200px"><Element style="height: 900px; flex-shrink: 0"/>
             <Label text="Far below" style="flex-shrink: 0"/></ScrollView>)",
        // Hidden and collapsed elements, and a name that may be cut.
        R"(<Element style="width: 300px">
             <Element style="display: none; width: 900px; height: 10px"/>
             <Label text="Never shown but far too long for it" style="visibility: hidden; width: 5px; white-space: nowrap"/>
             <Label class="may-cut" text="Horse Racing" style="width: 40px; white-space: nowrap; text-overflow: ellipsis; overflow: hidden"/>
           </Element>)",
        // A decoration sliding out of a strip that clips it: only the part the strip shows counts.
        R"(<Element style="overflow: hidden; width: 400px; height: 40px">
             <Element style="position: absolute; left: -60px; width: 100px; height: 40px"/>
             <Element style="position: absolute; left: 380px; width: 100px; height: 40px"/>
           </Element>)",
        // Touching siblings in a row that wraps to a second line.
        R"(<Element style="flex-direction: row; flex-wrap: wrap; width: 100px">
             <Element style="width: 50px; height: 20px"/><Element style="width: 50px; height: 20px"/>
             <Element style="width: 50px; height: 20px"/>
           </Element>)",
    };
    for (const char* body : sound) {
        const auto lines = Check(body);
        EXPECT_TRUE(lines.empty()) << body << "\n" << Joined(lines);
    }
}

// Screens that place everything absolutely (a game table) have no siblings in flow to compare:
// what a player reads or presses is compared across the whole tree.
TEST(LayoutCheckTest, FindsPlacedTextsAndKeysLyingOverOthersAnywhereInTheTree) {
    struct Case {
        const char* body;
        const char* problem;
    };
    const Case cases[] = {
        // A count chip pinned to a key's corner over the key's word.
        {R"(<Button name="w1" style="position: absolute; left: 20px; top: 20px; width: 60px; height: 60px">
              <Label name="word" text="SAME TYPE"/>
              <Element style="position: absolute; left: 20px; top: 22px; width: 40px; height: 20px">
                <Label name="count" text="BUY"/>
              </Element>
            </Button>)",
         "Label #word \"SAME TYPE\" in #w1 and Label #count \"BUY\" in #w1 lie over each other"},
        // A chip's plate hanging off a key's side over the end of the key's word; the chip's own
        // short word stays clear of it.
        {R"(<Button name="power" style="position: absolute; left: 100px; top: 20px; width: 60px; height: 60px">
              <Label name="word" text="POWER" style="position: absolute; left: 4px; top: 20px"/>
              <Element name="chip" style="position: absolute; left: -40px; top: 20px; width: 50px; height: 24px; background-color: #101030">
                <Label name="count" text="BUY" style="position: absolute; left: 2px; top: 2px"/>
              </Element>
            </Button>)",
         "Label #word \"POWER\" in #power and Element #chip in #power lie over each other"},
        // A banner in one layer over a status line in another.
        {R"(<Element name="field" style="position: absolute; left: 0; top: 0; width: 400px; height: 300px">
              <Label name="banner" text="BOSS IS COMING" style="position: absolute; left: 0; right: 0; top: 40px; font-size: 30px"/>
            </Element>
            <Element name="hud" style="position: absolute; left: 0; top: 0; width: 400px; height: 300px">
              <Label name="status" text="TABLE 3" style="position: absolute; left: 150px; top: 50px"/>
            </Element>)",
         "Label #banner \"BOSS IS COMING\" in #field and Label #status \"TABLE 3\" in #hud lie over each "
         "other"},
        // Two keys half over each other.
        {R"(<Button name="exit" style="position: absolute; left: 10px; top: 10px; width: 60px; height: 40px"/>
            <Button name="guide" style="position: absolute; left: 40px; top: 30px; width: 60px; height: 40px"/>)",
         "Button #exit and Button #guide lie over each other by 30x20"},
        // A layer hides only what lies under it: a text drawn after it is over it.
        {R"(<Label name="toast" class="layer" text="Saved" style="position: absolute; left: 100px; top: 100px; width: 200px; height: 40px; background-color: #000000; text-align: middle-center"/>
            <Label name="late" text="TABLE 3" style="position: absolute; left: 150px; top: 110px"/>)",
         "Label #toast \"Saved\" and Label #late \"TABLE 3\" lie over each other"},
        // A layer that paints nothing hides nothing.
        {R"(<Label name="under" text="TABLE 3" style="position: absolute; left: 150px; top: 110px"/>
            <Label name="toast" class="layer" text="Saved" style="position: absolute; left: 100px; top: 100px; width: 200px; height: 40px; text-align: middle-center"/>)",
         "Label #under \"TABLE 3\" and Label #toast \"Saved\" lie over each other"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Check(c.body, InFlowOnly).empty()) << "reported by the in-flow rules:\n" << c.body;
        const auto lines = Check(c.body);
        ASSERT_EQ(lines.size(), 1u) << c.body << "\n" << Joined(lines);
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    }
}

TEST(LayoutCheckTest, LetsDecorationsLayersWordsOnTheirKeysAndCoveredScreensBe) {
    const char* sound[] = {
        // Unlit segments declared decoration under the lit digits.
        R"(<Element style="position: absolute; left: 10px; top: 10px; width: 120px; height: 30px">
             <Label class="decoration" text="8888" style="position: absolute; left: 0; top: 0"/>
             <Label text="0120" style="position: absolute; left: 0; top: 0"/>
           </Element>)",
        // A whole-screen layer that takes presses, with keys on it; a full-width line whose few
        // words stop short of the key at the side.
        R"(<Button name="sea" style="position: absolute; left: 0; top: 0; width: 400px; height: 300px">
             <Button name="exit" style="position: absolute; left: 330px; top: 10px; width: 60px; height: 40px">
               <Label text="EXIT"/>
             </Button>
             <Label text="Tap" style="position: absolute; left: 0; right: 0; top: 20px"/>
           </Button>)",
        // An eye key inside a password field.
        R"(<TextField name="password" style="position: absolute; left: 10px; top: 10px; width: 200px; height: 40px"/>
           <Button name="eye" text="SHOW" style="position: absolute; left: 150px; top: 15px; width: 50px; height: 30px"/>)",
        // A placed plate drawn under the words that lie on it.
        R"(<Element name="plate" style="position: absolute; left: 10px; top: 10px; width: 120px; height: 40px; background-color: #101030"/>
           <Label text="TABLE 3" style="position: absolute; left: 20px; top: 20px"/>)",
        // A dialog whose backdrop hides the screen under it.
        R"x(<Label text="TABLE 3" style="position: absolute; left: 150px; top: 50px"/>
           <Element style="position: absolute; left: 0; top: 0; width: 400px; height: 300px; background-color: rgba(0, 0, 0, 0.6)">
             <Button name="ok" text="OK" style="position: absolute; left: 140px; top: 45px; width: 80px; height: 30px"/>
           </Element>)x",
        // A toast painted over a line drawn before it.
        R"(<Label text="TABLE 3" style="position: absolute; left: 150px; top: 110px"/>
           <Label class="layer" text="Saved" style="position: absolute; left: 100px; top: 100px; width: 200px; height: 40px; background-color: rgba(0, 0, 0, 0.9); text-align: middle-center"/>)",
    };
    for (const char* body : sound) {
        const auto lines = Check(body);
        EXPECT_TRUE(lines.empty()) << body << "\n" << Joined(lines);
    }
}

}  // namespace

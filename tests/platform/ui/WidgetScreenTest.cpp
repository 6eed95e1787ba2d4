// A screen that uses every platform widget, drawn headless through the GL renderer in English
// and Chinese, on a desktop and on a phone. Set KORVESSA_WRITE_FRAMES to a folder to keep the
// pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "kit/core/Image.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/AppTheme.h"
#include "platform/ui/GameArt.h"
#include "platform/ui/Pickers.h"
#include "tests/platform/ui/ScreenFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;

// The one screen the drawing and layout tests in this document share. OnBind finds its elements by
// the name attributes, so renaming one here means renaming it there too. The stake control, icon
// row, stats row and nav are declared without content and get it in OnBind. The body sits in a
// ScrollView because the widgets may need more height than a small device has. State panels are
// 50% wide in a wrapping row, so the three here and the one added in code make two rows of two.
const char* kWidgetScreen = R"(
<Layout>
  <Style src="Platform.style"/>
  <Element name="screen" class="kv-screen">
    <Korvessa.UI.ScreenHeader name="header" title="Horse Racing" show-back="true"/>
    <ScrollView name="body" class="kv-grow">
    <Element class="kv-body kv-row kv-stack kv-top">
      <Element class="kv-col kv-gap" style="flex-grow: 1; flex-basis: 0">
        <Korvessa.UI.Panel name="wallet" title="WALLET">
          <Element class="kv-row kv-wrap">
            <Korvessa.UI.PlatformButton name="play" text="PLAY NOW"/>
            <Korvessa.UI.PlatformButton name="cancel" text="CANCEL" variant="Secondary"/>
            <Korvessa.UI.PointsBadge name="badge" points="1234567"/>
          </Element>
          <Element class="kv-row kv-wrap" style="margin-top: 12px">
            <Korvessa.UI.StatusPill name="active"/>
            <Korvessa.UI.StatusPill name="soon" kind="ComingSoon" style="margin-left: 12px"/>
            <Label text="Stake" class="kv-muted" style="white-space: nowrap; margin-left: 24px; margin-right: 12px"/>
            <Korvessa.UI.SegmentedControl name="stake"/>
          </Element>
        </Korvessa.UI.Panel>
        <Korvessa.UI.Panel name="icons" title="SETTINGS">
          <Element name="icon-row" class="kv-row" style="flex-wrap: wrap"/>
        </Korvessa.UI.Panel>
        <Element name="stats" class="kv-row kv-wrap" style="flex-shrink: 0"/>
      </Element>
      <Element name="right" class="kv-col" style="flex-grow: 1; flex-basis: 0">
        <Korvessa.UI.Panel name="account" title="ACCOUNT">
          <TextField name="user" placeholder-text="Username"/>
          <TextField name="pass" placeholder-text="Password" password="true"/>
        </Korvessa.UI.Panel>
        <Element name="states" class="kv-row" style="align-items: flex-start; flex-wrap: wrap">
          <Korvessa.UI.StatePanel name="state-loading" kind="Loading" title="Loading..." style="width: 50%"/>
          <Korvessa.UI.StatePanel name="state-empty" kind="Empty" title="Nothing here yet" style="width: 50%"/>
          <Korvessa.UI.StatePanel name="state-error" kind="Error" title="Couldn't load games" action-text="Try again" style="width: 50%"/>
        </Element>
      </Element>
    </Element>
    </ScrollView>
    <Korvessa.UI.BottomNav name="nav"/>
  </Element>
</Layout>)";

// Fills the layout's open parts and keeps pointers to the widgets the tests ask about. The tree
// owns those widgets; the pointers are borrowed and stay null until OnBind has run.
class WidgetScreen : public ScreenController {
public:
    ScreenHeader* header = nullptr;
    BottomNav* nav = nullptr;
    // Good only while the toast is up. A toast takes itself out of the tree and is destroyed a
    // little over two seconds after it is made, so read this soon after the screen starts.
    Label* toast = nullptr;

protected:
    // Runs when MakeScreen brings the screen up, so the services must be in place by then. Lookups
    // go by name and type, and a part whose element is not found is skipped, so the rest of the
    // screen still builds.
    void OnBind(Element*) override {
        header = Require<ScreenHeader>("header");
        BindBalance(header ? header->PointsBadge() : nullptr);
        if (auto* stake = Require<SegmentedControl>("stake")) {
            // Ids and texts are the same here. The options have to exist before the two calls
            // below, since both throw on an unknown id. The result puts a selected, a disabled and
            // two plain options in one picture.
            for (const char* s : {"10", "25", "50", "100"}) stake->AddOption(s, s);
            stake->SetOptionEnabled("100", false);
            stake->Select("25");
        }
        // Draws one icon for each name the art lists, so a new icon joins the picture and the
        // layout checks with no change here.
        if (auto* row = Require<Element>("icon-row"))
            for (const std::string& name : GameArt::IconNames())
                row->AddNew<GameIcon>(name)->Style().SetMargin(8.0f);
        // One card with the gold value and one without, so both looks are drawn.
        if (auto* stats = Require<Element>("stats")) {
            stats->Add(GameUi::StatCard("1,280", "RECORDS", true));
            stats->Add(GameUi::StatCard("36", "GAMES"));
        }
        if (auto* right = Require<Element>("right")) {
            // Index 0 puts the section header above the account panel that the layout declares,
            // while the toggle added next goes below the state panels.
            right->Insert(0, GameUi::SectionHeader("MY RECORDS", "HISTORY"));
            auto* toggle = right->AddNew<GameToggle>("Sound", true);
            toggle->SetName("sound-toggle");
            toggle->Style().marginTop = 12.0f;
        }
        // The fourth kind of state panel, given the same 50% width as the three in the layout so
        // that it fills the second row.
        if (auto* states = Require<Element>("states"))
            states->Add(StatePanel::Success("SIGN IN"))->Style().width = Kit::UI::Length::Percent(50);
        nav = Require<BottomNav>("nav");
        // Items come before Select, which throws on an id that has not been added.
        if (nav) {
            nav->AddItem("home", "HOME", true, "home");
            nav->AddItem("games", "GAMES", true, "games");
            nav->AddItem("history", "HISTORY", true, "history");
            nav->AddItem("profile", "PROFILE", true, "profile");
            nav->Select("home");
        }
        // The toast needs a host to lie over: the controller's screen element, or the element
        // named "screen" when the controller has none.
        toast = GameUi::Toast(ScreenElement() ? ScreenElement() : Require<Element>("screen"),
                              "Connecting to the server...");
    }
};

// One pixel's colour channels, 0 to 255 each; alpha is dropped.
struct Rgb {
    int r, g, b;
};

// Reads one pixel by a point measured from the top left. Image rows count from the bottom, so y is
// flipped: in a frame 1200 high, yFromTop 0 reads row 1199 and 1199 reads row 0. Fractions are cut
// off, not rounded. The point must lie inside the image.
Rgb At(const Kit::Image& image, float x, float yFromTop) {
    const int xi = static_cast<int>(x), yi = static_cast<int>(yFromTop);
    const uint8_t* p = image.Pixel(xi, image.height - 1 - yi);
    return {p[0], p[1], p[2]};
}

// Compares channel by channel, limits included. For the gold {245, 184, 61} with tolerance 12, red
// may be 233 to 257, green 172 to 196 and blue 49 to 73; one channel outside its range is enough
// to fail.
bool Near(Rgb p, Rgb want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

// Sets up a fake wallet and the manual clock for each test. Draw builds a whole GL screen and
// returns its first picture, Render takes a further picture of the same screen, and Px with At
// turns a place in an element into a colour to check.
struct WidgetScreenTest : ::testing::Test {
    Kit::Testing::Driver driver;
    // Shared with PlatformServices, so the test can still change the balance after handing the
    // wallet over.
    std::shared_ptr<PlatformUiTest::FakeWallet> wallet = std::make_shared<PlatformUiTest::FakeWallet>();

    // The wallet has to be in place before a screen is made, because OnBind binds the header's
    // badge to the balance. The balance is written straight to the field, which raises no event;
    // nothing is listening yet.
    void SetUp() override {
        PlatformUiTest::UseFrameClock();
        Korvessa::Services::PlatformServices::Override(nullptr, nullptr, wallet);
        wallet->balance = 1250;
    }

    // Draws the screen on a profile and returns the frame.
    Kit::Image Draw(Kit::Device::DeviceProfile profile, WidgetScreen** out) {
        // The context has the profile's exact size, so a frame pixel is a screen pixel and Px
        // results can be used on the image as they are. It comes first because the GL renderers
        // started below need a current context. The check is an EXPECT since an ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(Kit::Gfx::GlContext::Create({.width = profile.width, .height = profile.height}));
        Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
        // Clears each frame to black, so whatever light pixels the tests find were drawn by the
        // UI.
        auto& cam = Kit::SceneObject::Create("Camera").AddComponent<Kit::Gfx::Camera>();
        cam.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
        cam.SetBackgroundColor(Kit::Color::Black());
        Kit::UI::UiRenderer::Start(Kit::UI::UiBackendKind::Gl);
        // Does the work of UseProfile, but from a profile object, so a test can pass one it has
        // altered. Size and profile are set before the screen exists, so it starts on the right
        // device.
        Kit::Device::Screen::SetProfile(profile);
        Kit::UI::Panels::SetScreenSize(static_cast<float>(profile.width), static_cast<float>(profile.height));
        auto doc = Kit::UI::LayoutDocument::Parse(kWidgetScreen, "UI/WidgetScreen.layout");
        EXPECT_TRUE(doc);
        *out = &PlatformUiTest::MakeScreen<WidgetScreen>(doc, "Home");
        // Longer than the badge's 0.4 s count, and well short of the two seconds after which the
        // toast hides, so the picture has the final balance and the toast together.
        driver.RunFor(0.6);  // entrance, toast and the badge's count settle
        return Render();
    }
    // Draws the scene, then the UI over it, and only then reads the frame back. It advances no
    // time, so step the driver first if a change has to show.
    Kit::Image Render() {
        Kit::Gfx::Graphics::RenderFrame();
        Kit::UI::UiRenderer::RenderFrame();
        return Kit::Gfx::Graphics::CaptureFrame();
    }
    // Does nothing unless the variable is set, so a normal run writes no files.
    static void Keep(const Kit::Image& frame, const std::string& name) {
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            frame.WritePng(std::string(dir) + "/" + name);
    }
    // A point of an element in screen pixels (panel units times the panel's scale).
    static Kit::Vector2 Px(Element* e, float fx, float fy) {
        // The fractions run from 0, 0 at the element's top left to 1, 1 at its bottom right. With
        // x = 100, width = 200, fx = 0.5 and a scale of 2, the result is (100 + 200 * 0.5) * 2 =
        // 400. The element must be on a panel and already laid out.
        const auto b = e->WorldBound();
        const float s = e->GetPanel()->Scale();
        return {(b.x + b.width * fx) * s, (b.y + b.height * fy) * s};
    }
};

// Draws the desktop screen in English, then switches the language on the same live tree and draws
// it again, so the second half tests translation in place and not a fresh build.
TEST_F(WidgetScreenTest, EveryWidgetDrawsInBothLanguages) {
    Loc::Set(Language::English);
    WidgetScreen* screen = nullptr;
    const Kit::Image english = Draw(*Kit::Device::DeviceProfile::Named("desktop"), &screen);
    Keep(english, "widgets_desktop_en.png");
    Element* root = screen->Root();
    ASSERT_TRUE(root);
    EXPECT_TRUE(screen->ScreenElement()->HasClass("kv-landscape"));
    // This is the wallet's 1250, shown by the header's own badge. The badge in the body is another
    // one and keeps the 1234567 of its attribute.
    EXPECT_EQ(screen->header->PointsBadge()->Text(), "1,250");
    EXPECT_TRUE(screen->toast->HasClass("kv-toast--show"));

    // The midnight base behind the body, the gold primary button, the header's darker bar.
    auto* play = Kit::UI::Query::Find<PlatformButton>(*root, "play");
    const auto bg = Px(screen->ScreenElement(), 0.5f, 0.72f);
    EXPECT_TRUE(Near(At(english, bg.x, bg.y), {8, 13, 22}, 6));
    // Taken near the left end of the button, since a point in the middle could land on a letter of
    // its text.
    const auto gold = Px(play, 0.12f, 0.5f);
    EXPECT_TRUE(Near(At(english, gold.x, gold.y), {245, 184, 61}, 12));
    const auto bar = Px(screen->header, 0.55f, 0.15f);
    EXPECT_TRUE(Near(At(english, bar.x, bar.y), {13, 20, 32}, 6));
    // A white icon drawn over the panel: some bright pixels inside the icon row.
    auto* icons = Kit::UI::Query::ByName(*root, "icon-row");
    // Samples every second pixel both ways, about a quarter of the row's area, so 100 hits stand
    // for roughly 400 bright pixels. With a tolerance of 30, a pixel counts from about {208, 212,
    // 217} upwards.
    int bright = 0;
    const auto a = Px(icons, 0, 0), b = Px(icons, 1, 1);
    for (float y = a.y; y < b.y; y += 2)
        for (float x = a.x; x < b.x; x += 2) bright += Near(At(english, x, y), {238, 242, 247}, 30);
    EXPECT_GT(bright, 100);

    // Chinese: the tree is translated again and the picture changes.
    Loc::Set(Language::Chinese);
    // Render steps no frames, so the new texts get these to be laid out. The screen is now about
    // 0.7 s old, and the toast is still on it.
    driver.RunFor(0.1);
    const Kit::Image chinese = Render();
    Keep(chinese, "widgets_desktop_zh.png");
    // The button names the language it would switch to, so on a Chinese screen it reads "English".
    EXPECT_EQ(screen->header->LanguageButton()->Text(), "English");
    // The label is the back button's second child. The cast is unchecked, so this line depends on
    // that order.
    EXPECT_EQ(static_cast<Label*>(screen->header->BackButton()->ChildAt(1))->Text(), "返回");
    EXPECT_EQ(play->Text(), "立即开玩");
    EXPECT_EQ(Kit::UI::Query::Find<StatusPill>(*root, "soon")->Text(), "敬请期待");
    EXPECT_NE(english.pixels, chinese.pixels);
    // The point was worked out from the English layout and is used again, so this also needs the
    // button to stay under it once its text is shorter.
    EXPECT_TRUE(Near(At(chinese, gold.x, gold.y), {245, 184, 61}, 12));
}

// Draws a tall phone with a remote theme. The config is applied before Draw, so the screen is
// built with the accent and tone already chosen.
TEST_F(WidgetScreenTest, PhonePortraitWithAnAccentTheme) {
    Korvessa::Services::ApiConfig config;
    config.appAccent = "emerald";
    config.appTone = "plum";
    Korvessa::Services::RemoteConfig::Apply(config);
    Loc::Set(Language::Chinese);
    // A copy, so the sizes changed below stay within this test.
    auto phone = *Kit::Device::DeviceProfile::Named("phone");
    phone.width = 540, phone.height = 1200, phone.dpi = 210;  // the same points at half the pixels
    phone.insetTop = 55, phone.insetBottom = 30;
    WidgetScreen* screen = nullptr;
    const Kit::Image frame = Draw(phone, &screen);
    Keep(frame, "widgets_phone_zh.png");
    EXPECT_TRUE(screen->ScreenElement()->HasClass("kv-portrait"));
    EXPECT_TRUE(screen->ScreenElement()->HasClass("kv-phone"));
    EXPECT_TRUE(screen->Root()->HasClass("kv-accent-emerald"));
    auto* play = Kit::UI::Query::Find<PlatformButton>(*screen->Root(), "play");
    const auto p = Px(play, 0.12f, 0.5f);
    // The same place on the same button that is gold in the desktop test. Red is 52 here against
    // 245 there, so a button left gold cannot pass with a tolerance of 14.
    EXPECT_TRUE(Near(At(frame, p.x, p.y), {52, 211, 153}, 14));  // the emerald accent
    // Just below the top edge, red and green together must stay under 60 of a possible 510. Blue
    // is left out of the sum.
    const auto top = Px(screen->ScreenElement(), 0.5f, 0.01f);
    EXPECT_LT(At(frame, top.x, top.y).r + At(frame, top.x, top.y).g, 60);  // dark, tone plum
}

TEST_F(WidgetScreenTest, NothingSqueezedOverlappedOrCutOffOnAnyDeviceInEitherLanguage) {
    // Shares the fixture's driver, and with it the clock. GL is asked for only when frames are to
    // be kept; the checks themselves work on the layout.
    Kit::Testing::UiDriver ui(driver, /*gl=*/!TestSupport::FramesFolder().empty());
    auto doc = Kit::UI::LayoutDocument::Parse(kWidgetScreen, "UI/WidgetScreen.layout");
    ASSERT_TRUE(doc);
    // The callback runs for each device and language and builds a new camera and screen there. The
    // document is parsed once and shared, as screens only read it.
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            auto& cam = Kit::SceneObject::Create("Camera").AddComponent<Kit::Gfx::Camera>();
            cam.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
            cam.SetBackgroundColor(Kit::Color::Black());
            PlatformUiTest::MakeScreen<WidgetScreen>(doc, "Home");
        },
        // The connecting toast is a layer over the fields and keys: it hides them, it does not overlap them.
        "widgets", 0.6);
}

// The header gives its title the room the back button, language button and badge can spare: on
// every device the whole title shows beside a four-figure balance.
TEST_F(WidgetScreenTest, TheHeaderTitleShowsWholeOnEveryDevice) {
    Kit::Testing::UiDriver ui(driver);
    auto doc = Kit::UI::LayoutDocument::Parse(kWidgetScreen, "UI/WidgetScreen.layout");
    ASSERT_TRUE(doc);
    // Set by the first callback and read by the second. Each case builds its own screen, so the
    // pointer has to be replaced every time.
    WidgetScreen* screen = nullptr;
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            screen = &PlatformUiTest::MakeScreen<WidgetScreen>(doc, "Home");
        },
        [&](const TestSupport::ScreenCase& c) {
            // Exactly one match is required before found[0] is used. An ASSERT in here leaves only
            // this callback, so the remaining screens are still checked.
            const auto found = Kit::UI::Query::ByClass(*screen->header, "kv-header__title");
            ASSERT_EQ(found.size(), 1u);
            auto* title = dynamic_cast<Label*>(found[0]);
            ASSERT_TRUE(title);
            EXPECT_EQ(title->Text(), c.language == Language::Chinese ? "赛马" : "Horse Racing");
            // Set by text layout when a label's text did not fit. The text check above cannot see
            // this, because Text() returns the whole string either way.
            EXPECT_FALSE(title->LaidOut().truncated) << c.Label();
        });
}

// Checks the style sheet as text, with no screen: it must parse without errors, and each listed
// class must occur in at least one selector. A class that only appears inside a longer selector
// counts too.
TEST(PlatformStyleSheetTest, ParsesCleanlyAndStylesEveryClassTheWidgetsSet) {
    auto text = Kit::Resources::LoadText("UI/Platform.style");
    ASSERT_TRUE(text);
    std::vector<std::string> errors;
    auto sheet = Kit::UI::StyleSheet::Parse(*text, "UI/Platform.style", &errors);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    std::set<std::string> selectors;
    for (const auto& rule : sheet->Rules())
        for (const auto& s : rule.selectors) selectors.insert(s.text);
    // Joins the selectors into one string to search. The space after each keeps a class at the end
    // of one selector from running into the first letters of the next.
    std::string all;
    for (const auto& s : selectors) all += s + " ";
    // Kept by hand: a class newly set by a widget is checked only once it is added here.
    std::vector<std::string> classes = {"kv-screen",
                                        "kv-layout",
                                        "kv-enter",
                                        "kv-landscape",
                                        "kv-portrait",
                                        "kv-lowh",
                                        "kv-midh",
                                        "kv-tight",
                                        "kv-wide",
                                        "kv-ultra",
                                        "kv-tall",
                                        "kv-short",
                                        "kv-phone",
                                        "kv-phone-short",
                                        "kv-button",
                                        "kv-button--primary",
                                        "kv-button--secondary",
                                        "kv-icon",
                                        "kv-badge",
                                        "kv-badge__coin",
                                        "kv-badge__value",
                                        "kv-badge__unit",
                                        "kv-pill",
                                        "kv-pill--active",
                                        "kv-pill--soon",
                                        "kv-panel",
                                        "kv-panel__title",
                                        "kv-toggle",
                                        "kv-toggle__label",
                                        "kv-toggle__track",
                                        "kv-toggle__knob",
                                        "kv-toggle--on",
                                        "kv-section",
                                        "kv-section__bar",
                                        "kv-section__title",
                                        "kv-section__action",
                                        "kv-stat",
                                        "kv-stat__value",
                                        "kv-stat__value--gold",
                                        "kv-stat__label",
                                        "kv-toast",
                                        "kv-toast--show",
                                        "kv-header",
                                        "kv-header__back",
                                        "kv-header__back-label",
                                        "kv-header__title",
                                        "kv-header__lang",
                                        "kv-seg",
                                        "kv-seg__option",
                                        "kv-seg__option--selected",
                                        "kv-nav",
                                        "kv-nav__item",
                                        "kv-nav__item--selected",
                                        "kv-nav__icon",
                                        "kv-nav__label",
                                        "kv-nav__bar",
                                        "kv-state",
                                        "kv-state__icon",
                                        "kv-state__glyph",
                                        "kv-state__spinner",
                                        "kv-state__title",
                                        "kv-state__message",
                                        "kv-state__action",
                                        "kv-state--loading",
                                        "kv-state--empty",
                                        "kv-state--error",
                                        "kv-state--success"};
    // Accents and tones come from the theme's own lists, so a new one fails this test until the
    // sheet styles it.
    for (const auto& a : AppTheme::Accents()) classes.push_back("kv-accent-" + a);
    for (const auto& t : AppTheme::Tones()) classes.push_back("kv-tone-" + t);
    for (const auto& cls : classes) {
        const std::string dotted = "." + cls;
        bool found = false;
        // Goes through all the hits, because the first may be a longer name. For "kv-nav", the hit
        // in ".kv-nav__item" is followed by '_' and does not count, while ".kv-nav" followed by a
        // space, a dot or a colon does.
        for (size_t at = all.find(dotted); at != std::string::npos; at = all.find(dotted, at + 1)) {
            const char next = at + dotted.size() < all.size() ? all[at + dotted.size()] : ' ';
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!(std::isalnum(static_cast<unsigned char>(next)) || next == '-' || next == '_')) found = true;
        }
        EXPECT_TRUE(found) << cls;
    }
}

}  // namespace

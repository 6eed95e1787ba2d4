/*
 * Checks how a screen binds to its layout document, follows the wallet, language and theme, and
 * fits its canvas to the device. A small screen class counts the calls it receives, and the
 * fixture gives it a fake wallet and a frame clock. Creating the screen binds it at once, so the
 * profile, balance or configuration must be set first; layout results need a few driver steps
 * after that. Density, simulated size, language and remote configuration are shared by the whole
 * process, so tests and loop passes put back what they depend on. The last two tests cover copying
 * to the clipboard and the allowed orientations.
 */
#include <gtest/gtest.h>

#include "kit/core/Log.h"
#include "kit/device/Clipboard.h"
#include "kit/ui/Query.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/AppTheme.h"
#include "platform/ui/InputComfort.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/ResponsiveLayout.h"
#include "platform/ui/ScreenController.h"
#include "tests/platform/ui/ScreenFixture.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;

// The header brings a points badge of its own, so together with "extra" there are two badges to
// bind. Nothing here is named "no-such", which the missing element check relies on.
const char* kDoc = R"(
<Layout>
  <Element name="screen" class="kv-screen" style="flex-grow: 1">
    <Korvessa.UI.ScreenHeader name="header" title="Lobby"/>
    <Label name="title" text="Loading..."/>
    <Korvessa.UI.PointsBadge name="extra"/>
  </Element>
</Layout>)";

// Counts the calls it gets from the base class and keeps the elements it found. The element
// pointers belong to the current tree and are replaced when a rebuild binds again.
class TestScreen : public ScreenController {
public:
    int binds = 0, unbinds = 0, languageChanges = 0;
    Label* title = nullptr;
    Label* missing = nullptr;
    using ScreenController::BindBalance;
    using ScreenController::Require;

protected:
    // Runs once for each tree, so twice after one Rebuild(). The last call passes null on purpose:
    // it must be accepted and add no subscription, which the count of 2 in the rebuild test
    // confirms.
    void OnBind(Element*) override {
        ++binds;
        title = Require<Label>("title");
        missing = Require<Label>("no-such");
        auto* header = Require<ScreenHeader>("header");
        if (header) BindBalance(header->PointsBadge());
        BindBalance(Require<PointsBadge>("extra"));
        BindBalance(nullptr);
    }
    void OnUnbind() override { ++unbinds; }
    // The base version still has to run after the count, so that its own handling of the change is
    // not lost.
    void OnLanguageChanged() override {
        ++languageChanges;
        ScreenController::OnLanguageChanged();
    }
};

// The services share ownership of the wallet with the fixture, so a test can change the balance
// through its own pointer and the bound screen sees it. The language is forced to English because
// some tests switch it to Chinese.
struct ScreenTest : ::testing::Test {
    Kit::Testing::Driver driver;
    std::shared_ptr<PlatformUiTest::FakeWallet> wallet = std::make_shared<PlatformUiTest::FakeWallet>();
    ScreenTest() {
        PlatformUiTest::UseFrameClock();
        Korvessa::Services::PlatformServices::Override(nullptr, nullptr, wallet);
        Korvessa::Core::Loc::ForceForTests(Korvessa::Core::Language::English);
    }
    std::shared_ptr<Kit::UI::LayoutDocument> Doc(const char* text = kDoc) {
        return Kit::UI::LayoutDocument::Parse(text, "UI/TestScreen.layout");
    }
    // Searches the document's tree by name, independent of ScreenElement(), so that the two can be
    // compared with each other.
    static Element* Screen(TestScreen& s) {
        return Kit::UI::Query::ByName(*s.GetComponent<Kit::UI::UiDocument>()->RootElement(), "screen");
    }
};

// Expected pixels per point and canvas size for one profile, with classes that must be set and
// classes that must not. Classes in neither list are left unchecked.
struct DeviceCase {
    const char* profile;
    bool landscape;
    float ppp;
    int canvasW, canvasH;
    std::vector<std::string> on, off;
};

// The phone is 1080 pixels wide, and 1080 / 2.625 gives about 411.4 points. At 0.65 points per
// unit that makes a canvas 633 units wide. The small phone falls under 390 points and gets the
// fixed 600 units, and the tablet's short side gets the fixed 1210.
TEST_F(ScreenTest, DeviceProfilesGiveTheCanvasAndLayoutClasses) {
    const DeviceCase cases[] = {
        {"phone",
         false,
         2.625f,
         633,
         1407,
         {"kv-portrait", "kv-tall", "kv-phone"},
         {"kv-landscape", "kv-short", "kv-phone-short"}},
        {"phone",
         true,
         2.625f,
         1407,
         633,
         {"kv-landscape", "kv-lowh", "kv-tight"},
         {"kv-portrait", "kv-ultra", "kv-midh", "kv-wide", "kv-phone"}},
        {"phone-small",
         false,
         2.0f,
         600,
         1067,
         {"kv-portrait", "kv-phone", "kv-phone-short"},
         {"kv-tall", "kv-short"}},
        {"tablet",
         false,
         2.0f,
         1936,
         1210,
         {"kv-landscape", "kv-wide"},
         {"kv-lowh", "kv-midh", "kv-tight", "kv-ultra", "kv-portrait"}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.landscape ? " landscape" : ""));
        // Drops the pixel ratio kept from the previous profile, which would otherwise stand for up
        // to half a second. It has to come before the new screen is made.
        ResponsiveLayout::Reset();
        PlatformUiTest::UseFrameClock();
        Korvessa::Services::PlatformServices::Override(nullptr, nullptr, wallet);
        PlatformUiTest::UseProfile(c.profile, c.landscape);
        EXPECT_FLOAT_EQ(ResponsiveLayout::PixelsPerPoint(), c.ppp);
        auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
        driver.Step(2);
        auto* document = screen.GetComponent<Kit::UI::UiDocument>();
        EXPECT_EQ(document->Settings().scaleMode, Kit::UI::PanelScaleMode::ScaleWithScreenSize);
        EXPECT_EQ(document->Settings().referenceResolution.x, static_cast<float>(c.canvasW));
        EXPECT_EQ(document->Settings().referenceResolution.y, static_cast<float>(c.canvasH));
        EXPECT_EQ(document->Settings().match, 0.0f);
        Element* el = Screen(screen);
        ASSERT_EQ(screen.ScreenElement(), el);
        for (const auto& cls : c.on) EXPECT_TRUE(el->HasClass(cls)) << cls;
        for (const auto& cls : c.off) EXPECT_FALSE(el->HasClass(cls)) << cls;
        // Removes this pass's screen, so that the next one does not run beside it and share its
        // wallet.
        Kit::SceneObject::DestroySceneObjects();
    }
}

// The shorter side decides, so 1280 x 800 is measured by 800. The three ranges meet without a
// jump, since 600 x 0.65 is 390 and 1210 x 0.65 is 786.5. A size of zero counts as one point,
// which keeps the result above zero.
TEST(ResponsiveLayoutTest, ThresholdsAndRounding) {
    // Points per unit: 600 units below 390 points, 0.65 up to 786.5, 1210 units above.
    EXPECT_FLOAT_EQ(ResponsiveLayout::PointsPerUnit(360, 640), 0.6f);
    EXPECT_FLOAT_EQ(ResponsiveLayout::PointsPerUnit(500, 900), 0.65f);
    EXPECT_FLOAT_EQ(ResponsiveLayout::PointsPerUnit(1280, 800), 800.0f / 1210.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout::PointsPerUnit(0, 0), 1.0f / 600.0f);
    // The border lies at a width of 1.15 times the height, so a screen slightly wider than tall
    // still counts as portrait. A height of zero gives landscape.
    EXPECT_TRUE(ResponsiveLayout::IsPortrait(1149, 1000));
    EXPECT_FALSE(ResponsiveLayout::IsPortrait(1150, 1000));
    EXPECT_FALSE(ResponsiveLayout::IsPortrait(100, 0));
    // Halves to even: 632.5 -> 632 and 633.5 -> 634 (a simulated screen has 1 pixel per point).
    ResponsiveLayout::SetSimulated(std::pair{1000, 1000});
    Kit::UI::PanelSettings settings;
    // Both sides lie between 390 and 786.5 points, so a unit is 0.65 points and the two sizes land
    // exactly on a half.
    ResponsiveLayout::Apply(&settings, 632.5f * 0.65f, 633.5f * 0.65f);
    EXPECT_EQ(settings.referenceResolution.x, 632);
    EXPECT_EQ(settings.referenceResolution.y, 634);
    ResponsiveLayout::Apply(&settings, 0.001f, 1.0f);  // 0.6 units wide
    EXPECT_EQ(settings.referenceResolution.x, 1);
    // An odd value as a marker. A working Apply sets match to 0, as the device test shows, so 0.7
    // surviving means that nothing was written.
    settings.match = 0.7f;
    ResponsiveLayout::Apply(&settings, 0, 500);  // nothing for a zero size
    EXPECT_EQ(settings.match, 0.7f);
    ResponsiveLayout::Apply(nullptr, 100, 100);
    // The simulated size is shared state and would otherwise carry over into later tests.
    SimulatedScreenReset::Reset();
    EXPECT_FALSE(ResponsiveLayout::Simulated());
}

TEST(ResponsiveLayoutTest, DensityIsClampedAndReadAtMostEveryHalfSecond) {
    Kit::Testing::Driver driver;
    auto profile = *Kit::Device::DeviceProfile::Named("phone");
    // The ratio is the dpi divided by 160 and held between 1 and 4: 320 gives 2, 800 would give 5
    // and is cut to 4, and 100 would give 0.625 and is raised to 1. An unknown dpi of 0 also ends
    // at 1.
    for (auto [dpi, ppp] : {std::pair{100.0f, 1.0f}, {800.0f, 4.0f}, {0.0f, 1.0f}, {320.0f, 2.0f}}) {
        ResponsiveLayout::Reset();
        profile.dpi = dpi;
        Kit::Device::Screen::SetProfile(profile);
        EXPECT_FLOAT_EQ(ResponsiveLayout::PixelsPerPoint(), ppp) << dpi;
    }
    profile.dpi = 480;  // same pixel size: the old ratio stands for half a second
    Kit::Device::Screen::SetProfile(profile);
    EXPECT_FLOAT_EQ(ResponsiveLayout::PixelsPerPoint(), 2.0f);
    driver.RunFor(0.52);
    EXPECT_FLOAT_EQ(ResponsiveLayout::PixelsPerPoint(), 3.0f);
    // Leaving the phone shows at once, with neither a Reset() nor a wait.
    Kit::Device::Screen::SetProfile(Kit::Device::DeviceProfile::Desktop());
    EXPECT_FLOAT_EQ(ResponsiveLayout::PixelsPerPoint(), 1.0f);  // no phone: 1
}

TEST_F(ScreenTest, BindsInOrderAndRequireLogsMissingElements) {
    PlatformUiTest::UseProfile("desktop");
    Kit::LogCapture log;
    // Set before the screen exists and without raising an event, so the badges must read the
    // balance themselves when they are bound.
    wallet->balance = 4321;
    auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
    EXPECT_EQ(screen.binds, 1);
    ASSERT_TRUE(screen.title);
    EXPECT_EQ(screen.title->Text(), "Loading...");
    EXPECT_FALSE(screen.missing);
    EXPECT_TRUE(log.Contains("TestScreen: The layout document is missing an element Label named 'no-such'."));
    EXPECT_TRUE(InputComfort::IsInstalled(screen.GetComponent<Kit::UI::UiDocument>()->RootElement()));
    EXPECT_TRUE(screen.GetComponent<ResponsivePanel>());
    Element* el = Screen(screen);
    // The entrance class is there straight after binding and must go soon after, within 0.06
    // seconds here.
    EXPECT_TRUE(el->HasClass("kv-enter"));
    driver.RunFor(0.06);
    EXPECT_FALSE(el->HasClass("kv-enter"));
    EXPECT_TRUE(el->HasClass("kv-landscape"));
    // Both badges show the balance at once and follow it.
    auto* header = Kit::UI::Query::Find<ScreenHeader>(*el, "header");
    auto* extra = Kit::UI::Query::Find<PointsBadge>(*el, "extra");
    EXPECT_EQ(header->PointsBadge()->Text(), "4,321");
    EXPECT_EQ(extra->Text(), "4,321");
    wallet->Set(5000);
    // Gives the badges time to arrive at the new value before Points() is compared.
    driver.RunFor(0.5);
    EXPECT_EQ(header->PointsBadge()->Points(), 5000);
    EXPECT_EQ(extra->Points(), 5000);
    // Disabled: unbound, the wallet's handlers are gone.
    screen.SetEnabled(false);
    EXPECT_EQ(screen.unbinds, 1);
    EXPECT_FALSE(screen.Root());
    // A handler left behind would go on reaching for badges of a screen that has been unbound.
    EXPECT_FALSE(wallet->changed.HasSubscribers());
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    EXPECT_EQ(screen.languageChanges, 0);
}

TEST_F(ScreenTest, LanguageChangesReachABoundScreen) {
    PlatformUiTest::UseProfile("desktop");
    auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    // No step is run in between, so the change reaches the screen inside Set() itself.
    EXPECT_EQ(screen.languageChanges, 1);
    EXPECT_EQ(screen.title->Text(), "加载中...");
}

TEST_F(ScreenTest, DocumentWithoutRootLogsAndStaysUnbound) {
    Kit::LogCapture log;
    Kit::SceneObject& obj = Kit::SceneObject::Create("Screen");
    // Added before the screen and given no layout, because the screen looks for its root as soon
    // as it is added. It must log the problem and skip OnBind instead of failing later.
    obj.AddComponent<Kit::UI::UiDocument>();
    auto& screen = obj.AddComponent<TestScreen>();
    EXPECT_EQ(screen.binds, 0);
    EXPECT_FALSE(screen.Root());
    EXPECT_TRUE(log.Contains("TestScreen: The document has no root element."));
}

TEST_F(ScreenTest, RebuildMakesANewTreeReplaysTheEntranceAndMovesTheBindings) {
    PlatformUiTest::UseProfile("phone");
    auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
    driver.RunFor(0.1);
    // A weak handle reads as null once its element is gone, which shows that Rebuild() dropped the
    // old tree instead of reusing it.
    Kit::Weak<Element> oldScreen(screen.ScreenElement());
    // The class must be gone before the rebuild, or finding it afterwards would not prove that the
    // entrance was replayed.
    EXPECT_FALSE(screen.ScreenElement()->HasClass("kv-enter"));
    EXPECT_GT(screen.Inset()[1], 0);  // the phone's top inset
    EXPECT_EQ(wallet->changed.SubscriberCount(), 2u);
    screen.Rebuild();
    EXPECT_EQ(screen.unbinds, 1);
    EXPECT_EQ(screen.binds, 2);
    EXPECT_FALSE(oldScreen.Get());
    EXPECT_TRUE(screen.ScreenElement()->HasClass("kv-enter"));
    // Still two and not four: the old badges are released before the new ones subscribe.
    EXPECT_EQ(wallet->changed.SubscriberCount(), 2u);
    driver.Step(2);
    // The insets were written to the new screen element's borders.
    const auto& style = screen.ScreenElement()->InlineStyle();
    ASSERT_TRUE(style.borderTopWidth.has_value());
    // Insets are in pixels and borders in canvas units. The canvas is 633 units for 1080 pixels,
    // so 110 pixels become about 64.5 units and 60 become about 35.2. The border colour has zero
    // alpha, so the space is kept without a visible frame.
    EXPECT_NEAR(*style.borderTopWidth, 110 * 633.0f / 1080.0f, 0.5f);
    EXPECT_NEAR(*style.borderBottomWidth, 60 * 633.0f / 1080.0f, 0.5f);
    EXPECT_EQ(style.borderTopColor->a, 0.0f);
    // Unbound, Rebuild does nothing.
    screen.SetEnabled(false);
    screen.Rebuild();
    EXPECT_EQ(screen.binds, 2);
}

TEST_F(ScreenTest, ThemeClassesFollowTheConfigurationOnlyInAppScenes) {
    PlatformUiTest::UseProfile("desktop");
    Korvessa::Services::ApiConfig config;
    config.appAccent = "ruby";
    config.appTone = "wine";
    Korvessa::Services::RemoteConfig::Apply(config);
    std::vector<std::string> toned;
    // The toner writes to a local vector through a reference, so it must be removed before the
    // test returns, as the last line does.
    AppTheme::SetBackgroundToner([&](Element&, const std::string& tone) { toned.push_back(tone); });

    auto& home = PlatformUiTest::MakeScreen<TestScreen>(Doc(), "Home");
    Element* root = home.Root();
    EXPECT_TRUE(root->HasClass("kv-accent-ruby"));
    EXPECT_TRUE(root->HasClass("kv-tone-wine"));
    // The configuration is the same, but this scene is not one of the app's, so no accent or tone
    // class may appear on its root.
    auto& game = PlatformUiTest::MakeScreen<TestScreen>(Doc(), "HorseLobby");
    for (const auto& a : AppTheme::Accents()) EXPECT_FALSE(game.Root()->HasClass("kv-accent-" + a));
    for (const auto& t : AppTheme::Tones()) EXPECT_FALSE(game.Root()->HasClass("kv-tone-" + t));

    // A new configuration shows at once; a name in neither list leaves the base look.
    config.appAccent = "teal";
    config.appTone = "plum";
    // "teal" is not a known accent, so the ruby class goes and none replaces it, while "plum" is a
    // known tone and takes over from wine.
    Korvessa::Services::RemoteConfig::Apply(config);
    EXPECT_FALSE(root->HasClass("kv-accent-ruby"));
    for (const auto& a : AppTheme::Accents()) EXPECT_FALSE(root->HasClass("kv-accent-" + a));
    EXPECT_TRUE(root->HasClass("kv-tone-plum"));
    EXPECT_FALSE(root->HasClass("kv-tone-wine"));
    EXPECT_TRUE(toned.empty());  // no backdrops in these trees

    EXPECT_TRUE(AppTheme::IsAppScene("Language"));
    // Scene names are compared with their case, so "home" is not "Home".
    EXPECT_FALSE(AppTheme::IsAppScene("home"));
    AppTheme::SetBackgroundToner(nullptr);
}

TEST_F(ScreenTest, LayoutClassBordersAreExact) {
    // Borders of the table, on a simulated screen (1 pixel per point, no insets).
    struct Case {
        int w, h;
        std::vector<std::string> on, off;
    };
    // An empty list means that the row makes no claim on that side. Ratios can be read straight
    // from the sizes: 1150 x 1000 is 1.15 and already landscape, and 2300 x 1000 is 2.3 and counts
    // as ultra.
    const Case cases[] = {
        {1150, 1000, {"kv-landscape"}, {"kv-portrait"}},
        {2000, 940, {"kv-midh"}, {"kv-lowh"}},
        {1650, 1000, {}, {"kv-tight", "kv-wide"}},
        {2300, 1000, {"kv-ultra"}, {}},
        {1000, 2040, {"kv-tall"}, {}},
        {1000, 1570, {}, {"kv-short"}},
        {1000, 1100, {"kv-short"}, {"kv-lowh", "kv-midh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ResponsiveLayout::Reset();
        PlatformUiTest::UseFrameClock();
        Korvessa::Services::PlatformServices::Override(nullptr, nullptr, wallet);
        ResponsiveLayout::SetSimulated(std::pair{c.w, c.h});
        Kit::UI::Panels::SetScreenSize(static_cast<float>(c.w), static_cast<float>(c.h));
        auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
        // Canvas units equal points only on the 1210 plateau; place the root's size directly.
        auto* document = screen.GetComponent<Kit::UI::UiDocument>();
        auto settings = document->Settings();
        // Switched off first, or it could fit the canvas again and replace the size set below.
        screen.GetComponent<ResponsivePanel>()->SetEnabled(false);
        settings.referenceResolution = {static_cast<float>(c.w), static_cast<float>(c.h)};
        // The settings above are a copy, so they take effect only when handed back. With the
        // reference size equal to the screen size, one unit is one pixel, which the ASSERT
        // confirms before any class is read.
        document->SetPanelSettings(settings);
        driver.Step(2);
        ASSERT_FLOAT_EQ(screen.Root()->Layout().width, static_cast<float>(c.w));
        for (const auto& cls : c.on) EXPECT_TRUE(screen.ScreenElement()->HasClass(cls)) << cls;
        for (const auto& cls : c.off) EXPECT_FALSE(screen.ScreenElement()->HasClass(cls)) << cls;
        Kit::SceneObject::DestroySceneObjects();
    }
}

TEST_F(ScreenTest, TurningTheDeviceRefitsTheCanvasAndTheClasses) {
    PlatformUiTest::UseProfile("phone");
    auto& screen = PlatformUiTest::MakeScreen<TestScreen>(Doc());
    driver.Step(2);
    EXPECT_TRUE(screen.ScreenElement()->HasClass("kv-portrait"));
    // The same screen stays bound and is not rebuilt, so the old classes have to be taken off as
    // well as the new ones added. The canvas sides simply swap, from 633 x 1407 to 1407 x 633.
    PlatformUiTest::UseProfile("phone", true);
    driver.Step(3);
    const auto& settings = screen.GetComponent<Kit::UI::UiDocument>()->Settings();
    EXPECT_EQ(settings.referenceResolution.x, 1407);
    EXPECT_EQ(settings.referenceResolution.y, 633);
    EXPECT_TRUE(screen.ScreenElement()->HasClass("kv-landscape"));
    EXPECT_FALSE(screen.ScreenElement()->HasClass("kv-portrait"));
    EXPECT_FALSE(screen.ScreenElement()->HasClass("kv-phone"));
}

TEST(ClipboardTextTest, EmptyTextLeavesTheClipboard) {
    Kit::Device::Clipboard::SetText("kept");
    // The text placed beforehand makes an accidental overwrite with an empty string visible.
    ClipboardText::Copy("");
    EXPECT_EQ(Kit::Device::Clipboard::Text(), "kept");
    ClipboardText::Copy("ABC123");
    EXPECT_EQ(Kit::Device::Clipboard::Text(), "ABC123");
}

TEST(OrientationPolicyTest, HandheldRotatesExceptUpsideDown) {
    // The profile has to be in place before Apply(), because the choice depends on the device
    // being handheld.
    Kit::Device::Screen::SetProfile(*Kit::Device::DeviceProfile::Named("phone"));
    OrientationPolicy::Apply();
    EXPECT_EQ(Kit::Device::Screen::RequestedOrientation(), Kit::Device::ScreenOrientation::AutoRotation);
    EXPECT_TRUE(Kit::Device::Screen::AutorotateToLandscapeLeft());
    EXPECT_FALSE(Kit::Device::Screen::AutorotateToPortraitUpsideDown());
}

}  // namespace

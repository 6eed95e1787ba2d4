/*
 * Checks how pictures named by the server are downloaded, cached and put on UI elements, and how
 * the brand's names and logo are stored and announced. A fake server answers with generated PNGs,
 * whose widths tell the tests which picture was shown. Art addresses enter through an applied
 * configuration, while brand values go straight to the brand. Downloads finish only as frames are
 * stepped, so tests check the state inside the call first and then step until a condition holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Element.h"
#include "kit/ui/Panel.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

namespace {

std::string Png(int width, int height) {
    Kit::Image image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel, all of the same value. The cast comes first so that the product is
    // computed in size_t and not in int.
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 200);
    const auto bytes = image.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// A delay holds the answer back, which lets a test look at the state while the download is still
// under way.
Reply Picture(int width = 2, int height = 2, double delay = 0) {
    return Reply{
        .status = 200, .body = Png(width, height), .contentType = "image/png", .delaySeconds = delay};
}

// Gives null both when no background is set and when the one set holds no texture.
std::shared_ptr<Kit::Gfx::Texture> Background(const Kit::UI::Element& element) {
    const auto& image = element.InlineStyle().backgroundImage;
    return image ? image->texture : nullptr;
}

}  // namespace

class RemoteArtTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(store);
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        // A token is present on purpose: a request without an Authorization header then shows that
        // the download left it out.
        Backend::SetToken("player-token");
    }
    // Wraps the list into a whole configuration and applies it. A failed assertion leaves only
    // this helper, and the calling test runs on.
    void Configure(const std::string& artJson) {
        auto config = Kit::Json::Read<ApiConfig>(R"({"art":)" + artJson + "}");
        ASSERT_TRUE(config);
        RemoteConfig::Apply(*config);
    }
    // The callback writes to a local by reference, so the wait must end before this method
    // returns.
    void Preload() {
        bool done = false;
        RemoteArt::Preload([&] { done = true; });
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    TestSupport::FakeGameServer server;
};

TEST_F(RemoteArtTest, PathsComeFromTheServerAbsoluteAddressesStandAndNoTokenIsSent) {
    server.On("GET", "/art/tile.png", Picture());
    server.On("GET", "/cdn/banner.png", Picture());
    // The tile is a path and gets the server's base address in front, while the banner already
    // carries it. Both are cached under the full address.
    Configure(R"([{"game":"poker","tile":"/art/tile.png","banner":")" + server.BaseUrl() +
              R"(/cdn/banner.png"}])");
    Preload();
    EXPECT_TRUE(RemoteArt::Cached(server.BaseUrl() + "/art/tile.png"));
    EXPECT_TRUE(RemoteArt::Cached(server.BaseUrl() + "/cdn/banner.png"));
    EXPECT_TRUE(RemoteArt::HasCached("poker"));
    for (const auto& request : server.Requests())
        EXPECT_FALSE(request.HasHeader("Authorization")) << request.path;

    // Cached: shown at once, inside the call, with no new request.
    Kit::UI::Element tile;
    // Forgets the two downloads made by the preload, so that the count below covers the apply call
    // alone.
    server.ClearRequests();
    RemoteArt::Apply(&tile, "poker", "tile");
    ASSERT_TRUE(Background(tile));
    EXPECT_EQ(Background(tile)->Width(), 2);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RemoteArtTest, AnAddressThatWouldChangeTheHostIsIgnoredWithAWarning) {
    Kit::LogCapture log;
    // Joined straight onto the base address, text without a leading slash would lengthen the host
    // name, and text starting with @ would turn the real host into user information before another
    // host.
    Configure(R"([{"game":"poker","tile":"evil.example.com/x.png","tileWide":"@evil.example.com/y.png"}])");
    bool done = false;
    RemoteArt::Preload([&] { done = true; });
    EXPECT_TRUE(done);  // nothing to fetch
    Kit::UI::Element element;
    // The same refusal reached without the configuration. The frames stepped next give a late
    // request time to show up.
    RemoteArt::ApplyPath(&element, "x.png");
    ServicesTest::StepFrames(3);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(Background(element));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "evil.example.com/x.png"));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "x.png"));
}

TEST_F(RemoteArtTest, PreloadDownloadsASharedAddressOnceAndCallsDoneOnce) {
    server.On("GET", "/shared.png", Picture());
    Configure(
        R"([{"game":"poker","tile":"/shared.png"},{"game":"dice","tile":"/shared.png","banner":"/shared.png"}])");
    // A counter and not a flag, since a flag could not show a second call. The extra frames after
    // the wait leave room for one.
    int done = 0;
    RemoteArt::Preload([&] { ++done; });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return done > 0; }));
    ServicesTest::StepFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(server.RequestsTo("/shared.png").size(), 1u);

    // Everything cached: done inside the call.
    done = 0;
    RemoteArt::Preload([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(server.RequestsTo("/shared.png").size(), 1u);
}

TEST_F(RemoteArtTest, PreloadWithFailuresCallsDoneOnceAfterTheLastDownload) {
    // The good picture is the slowest, so a done call raised by an early failure would come before
    // it is cached. The others fail in different ways: an error status, a body that is no picture
    // despite status 200, and a body one byte over the size limit.
    server.On("GET", "/good.png", Picture(2, 2, 0.3));
    server.On("GET", "/missing.png", Reply{.status = 404, .body = "{}"});
    server.On("GET", "/text.png", Reply{.status = 200, .body = "not a picture", .contentType = "image/png"});
    server.On("GET", "/huge.png",
              Reply{.status = 200,
                    .body = std::string(RemoteArt::PictureMaxBytes + 1, 'x'),
                    .contentType = "image/png"});
    Configure(R"([{"game":"a","tile":"/good.png","tileWide":"/missing.png","banner":"/text.png"},
                  {"game":"b","tile":"/huge.png"}])");
    int done = 0;
    RemoteArt::Preload([&] { ++done; });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return done > 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(RemoteArt::Cached(server.BaseUrl() + "/good.png"));  // the slow one had ended too
    for (const char* failed : {"/missing.png", "/text.png", "/huge.png"})
        EXPECT_FALSE(RemoteArt::Cached(server.BaseUrl() + failed)) << failed;
    ServicesTest::StepFrames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(RemoteArtTest, ApplyShapedChoosesTheSlotByShapeAndAppliesOnlyWhenItChanges) {
    // The square picture is 1 wide and the wide one 3, so the width shown names the slot that was
    // chosen.
    server.On("GET", "/t.png", Picture(1, 1));
    server.On("GET", "/w.png", Picture(3, 1));
    Configure(R"([{"game":"wide","tile":"/t.png","tileWide":"/w.png"},{"game":"narrow","tile":"/t.png"}])");
    Preload();
    struct Case {
        const char* game;
        float width, height;
        int shownWidth;  // 0: nothing applied
    };
    // A ratio of 1.1 still takes the tile and 1.2 takes the wide one, so the switch lies between
    // them. A game without a wide picture falls back to its tile. A side of 1 applies nothing,
    // whatever the ratio.
    for (const Case& c : {Case{"wide", 110, 100, 1}, Case{"wide", 120, 100, 3}, Case{"narrow", 120, 100, 1},
                          Case{"wide", 120, 1, 0}, Case{"wide", 1, 100, 0}}) {
        Kit::UI::Element tile;
        RemoteArt::ApplyShaped(&tile, c.game, c.width, c.height);
        const auto shown = Background(tile);
        EXPECT_EQ(shown ? shown->Width() : 0, c.shownWidth) << c.game << " " << c.width << "x" << c.height;
    }

    Kit::UI::Element tile;
    RemoteArt::ApplyShaped(&tile, "wide", 200, 100);
    ASSERT_TRUE(Background(tile));
    // The background is removed by hand so that a repeated apply would be visible. From 200x100 to
    // 300x100 the slot stays wide and nothing is set; at 100x100 it becomes the tile, which is
    // applied.
    tile.Style().backgroundImage.reset();
    RemoteArt::ApplyShaped(&tile, "wide", 300, 100);  // still wide: not applied again
    EXPECT_FALSE(Background(tile));
    RemoteArt::ApplyShaped(&tile, "wide", 100, 100);
    ASSERT_TRUE(Background(tile));
    EXPECT_EQ(Background(tile)->Width(), 1);
}

TEST_F(RemoteArtTest, ADownloadReachesAnElementOnAPanelAndSparesOneThatIsGone) {
    server.On("GET", "/bg.png", Picture(4, 4, 0.1));
    Kit::UI::Panel panel;
    // The panel owns this element and the pointer only borrows it. The other one is on no panel
    // and belongs to the test, which can destroy it at will.
    Kit::UI::Element* shown = panel.Root().AddNew<Kit::UI::Element>();
    auto gone = std::make_unique<Kit::UI::Element>();
    RemoteArt::ApplyPath(shown, "/bg.png");
    RemoteArt::ApplyPath(gone.get(), "/bg.png");
    EXPECT_FALSE(Background(*shown));  // keeps its art until the picture arrives
    // Destroyed while its download is still under way: the 0.1 second delay guarantees that the
    // answer comes later and finds no element to write to.
    gone.reset();
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return Background(*shown) != nullptr; }));
    // Two requests for one address: unlike the preload, separate apply calls do not share a
    // download that is still running.
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return server.RequestsTo("/bg.png").size() == 2; }));
    ServicesTest::StepFrames(10);
    EXPECT_TRUE(RemoteArt::Cached(server.BaseUrl() + "/bg.png"));

    // A destroyed picture counts as absent and is fetched again.
    RemoteArt::Cached(server.BaseUrl() + "/bg.png")->Destroy();
    EXPECT_FALSE(RemoteArt::Cached(server.BaseUrl() + "/bg.png"));
}

TEST_F(RemoteArtTest, OfflineNothingHappens) {
    // Applied before the server is taken away, so that there is an address which could be fetched
    // if the offline state were ignored.
    Configure(R"([{"game":"poker","tile":"/t.png"}])");
    ServerSettings::ForceForTests(std::nullopt, true);
    Kit::UI::Element element;
    RemoteArt::Apply(&element, "poker", "tile");
    RemoteArt::ApplyPath(&element, "/t.png");
    bool done = false;
    RemoteArt::Preload([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(RemoteArt::HasCached("poker"));
    ServicesTest::StepFrames(3);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Adds a count of the brand's change events to the art fixture, whose store, server and token it
// reuses.
class BrandTest : public RemoteArtTest {
protected:
    int Count() const { return changed; }
    void SetUp() override {
        RemoteArtTest::SetUp();
        sub = Brand::Changed().Subscribe([this] { ++changed; });
    }
    int changed = 0;
    // Declared after the counter, so it is destroyed before the counter that its callback
    // increments.
    Kit::Subscription sub;
};

TEST_F(BrandTest, NameFallsBackToTheDefaultAndReadsInChinese) {
    EXPECT_EQ(Brand::Name(), "Korvessa");
    store->SetString(Brand::NameKey, "  \t ");
    EXPECT_EQ(Brand::Name(), "Korvessa");
    // With no stored name the default one is translated. A stored name such as Lucky is shown as
    // it is, until a stored Chinese name takes its place, and that one counts only while the
    // language is Chinese.
    Korvessa::Core::Loc::ForceForTests(Korvessa::Core::Language::Chinese);
    EXPECT_EQ(Brand::DisplayName(), Korvessa::Core::Loc::T("KORVESSA"));
    EXPECT_NE(Brand::DisplayName(), "Korvessa");
    store->SetString(Brand::NameKey, "Lucky");
    EXPECT_EQ(Brand::DisplayName(), "Lucky");
    store->SetString(Brand::ChineseKey, "幸运");
    EXPECT_EQ(Brand::DisplayName(), "幸运");
    Korvessa::Core::Loc::ForceForTests(Korvessa::Core::Language::English);
    EXPECT_EQ(Brand::DisplayName(), "Lucky");
}

TEST_F(BrandTest, ApplyStoresTrimmedNamesAndRaisesOnlyOnChange) {
    Brand::Apply("  Lucky Star ", "", " 幸运 ");
    EXPECT_EQ(store->GetString(Brand::NameKey, ""), "Lucky Star");
    EXPECT_EQ(store->GetString(Brand::ChineseKey, ""), "幸运");
    EXPECT_EQ(Count(), 1);
    // Equal to the stored names once those were trimmed, so nothing is raised. Comparing the
    // untrimmed input would have counted a change.
    Brand::Apply("Lucky Star", "", "幸运");
    Brand::Apply("   ", "", "幸运");  // a blank name leaves the stored one
    EXPECT_EQ(Brand::Name(), "Lucky Star");
    EXPECT_EQ(Count(), 1);
    Brand::Apply("Lucky Star", "", "");  // the server clears the Chinese name
    // The fallback "?" tells a key stored as empty text from a key that is absent.
    EXPECT_EQ(store->GetString(Brand::ChineseKey, "?"), "");
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(BrandTest, LogoLoadsFromAPathOrAnAbsoluteAddressAndClearsWhenEmpty) {
    server.On("GET", "/logo.png", Picture(5, 5, 0.1));
    server.On("GET", "/abs-logo.png", Picture(7, 7));
    // With both names empty and none stored, the logo is the one thing that can raise an event
    // here.
    Brand::Apply("", "/logo.png", "");
    EXPECT_TRUE(Brand::LogoPending());
    EXPECT_EQ(Count(), 0);  // raised by the download
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !Brand::LogoPending(); }));
    ASSERT_TRUE(Brand::Logo());
    EXPECT_EQ(Brand::Logo()->Width(), 5);
    EXPECT_EQ(Count(), 1);

    Brand::Apply("", "/logo.png", "");  // same address: no download, nothing raised
    EXPECT_FALSE(Brand::LogoPending());
    EXPECT_EQ(server.RequestsTo("/logo.png").size(), 1u);

    Brand::Apply("", server.BaseUrl() + "/abs-logo.png", "");  // used as it stands
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !Brand::LogoPending(); }));
    ASSERT_TRUE(Brand::Logo());
    EXPECT_EQ(Brand::Logo()->Width(), 7);
    EXPECT_EQ(Count(), 2);
    for (const auto& request : server.Requests()) EXPECT_FALSE(request.HasHeader("Authorization"));

    // Clearing needs no download, so the logo is gone and the event raised inside the call.
    Brand::Apply("", "", "");
    EXPECT_FALSE(Brand::Logo());
    EXPECT_EQ(Count(), 3);
}

TEST_F(BrandTest, AFailedOrRefusedLogoKeepsTheEarlierOneAndRaisesNothing) {
    server.On("GET", "/logo.png", Picture());
    server.On("GET", "/broken.png", Reply{.status = 500, .body = "{}"});
    Brand::Apply("", "/logo.png", "");
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !Brand::LogoPending(); }));
    const auto logo = Brand::Logo();
    ASSERT_TRUE(logo);
    // Drops the event raised by the first logo, so that the counts below cover the failures alone.
    changed = 0;

    Brand::Apply("", "/broken.png", "");
    // A failed download must end the pending state too, or this wait would run out. The comparison
    // after it is by pointer, which shows that the very same texture was kept.
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !Brand::LogoPending(); }));
    EXPECT_EQ(Brand::Logo(), logo);
    EXPECT_EQ(Count(), 0);

    Kit::LogCapture log;
    Brand::Apply("", "logo.png", "");  // would change the host: refused
    EXPECT_FALSE(Brand::LogoPending());
    EXPECT_EQ(Brand::Logo(), logo);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "logo.png"));
}

/*
 * Follows an avatar from a painted circle to a photo that is fetched from the server, cached by
 * version and shown in its place. Painting needs only an index and a seed, so it is tested on bare
 * elements; the other tests need a signed-in player and a bound dialog host before they add
 * circles or open the picker. Answers arrive later than requests, so tests that expect no change
 * first wait for the request and then pump the network. The picker applies a choice at once
 * offline, but online only after the server has accepted it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/testing/LayoutCheck.h"
#include "platform/services/IAuthService.h"
#include "platform/ui/AvatarArt.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::PlayerProfile;
using PlatformUiTest::DialogTest;
using TestSupport::Reply;

// Encodes a real 4 by 4 picture, so the photo download has something it can decode. The bytes
// travel in a std::string for the Reply body, and the range constructor keeps zero bytes at which
// a C string would be cut.
std::string Png(uint8_t red) {
    Kit::Image image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(4 * 4 * 4, 255);
    for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i + 1] = red;
    const std::vector<uint8_t> bytes = image.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// Null when there is no icon or more than one, so a non-null result also proves that repeated
// applies did not add a second.
GameIcon* IconOf(Element* avatar) {
    const auto icons = Kit::UI::Query::ByClass(*avatar, "kv-avatar__icon");
    return icons.size() == 1 ? dynamic_cast<GameIcon*>(icons[0]) : nullptr;
}

bool ShowsPhoto(Element* avatar) {
    return avatar->InlineStyle().backgroundImage.has_value() &&
           avatar->InlineStyle().backgroundImage->texture != nullptr;
}

// Index 1 to 12 picks a painted avatar with hue (index - 1) * 30, so 6 gives 150, and the seed
// plays no part. Index 0, 13 and -1 fall back to the seed. The expected hues fit a sum that starts
// at 17 and, for each unit, multiplies by 31 and adds it: "abc" goes 624, 19442, 602801, and
// modulo 360 leaves 161; an empty or absent seed leaves 17.
TEST(AvatarArtHueTest, PaintedAvatarsAndTheFallbackFromTheSeed) {
    struct Case {
        int32_t index;
        std::optional<std::string> seed;
        int32_t hue;
        std::string icon;
    };
    const Case cases[] = {
        {0, "abc", 161, "profile"},
        {0, "", 17, "profile"},
        {0, std::nullopt, 17, "profile"},
        {13, "abc", 161, "profile"},
        {-1, "abc", 161, "profile"},
        {1, "abc", 0, "profile"},
        {2, "x", 30, "horse"},
        {3, "x", 60, "dog"},
        {6, "x", 150, "coin"},
        {7, std::nullopt, 180, "profile"},
        {11, "x", 300, "trophy"},
        {12, "x", 330, "coin"},
        // UTF-16 units wrap as 32-bit signed arithmetic: a long seed still lands in 0..359.
        {0, "玩家一号玩家一号玩家一号", -1, "profile"},
    };
    for (const Case& c : cases) {
        Element circle;
        GameIcon icon;
        AvatarArt::Paint(&circle, &icon, c.index, c.seed);
        const int32_t hue = AvatarArt::HueOf(c.index, c.seed);
        // A hue of -1 in the table means that no exact value is expected, only one in range.
        if (c.hue >= 0) {
            EXPECT_EQ(hue, c.hue) << c.index << " " << c.seed.value_or("none");
        }
        EXPECT_GE(hue, 0);
        EXPECT_LT(hue, 360);
        EXPECT_EQ(icon.Icon(), c.icon) << c.index;
        const Kit::Color want = Kit::Color::HSVToRGB(static_cast<float>(hue) / 360.0f, 0.5f, 0.66f);
        const Kit::Color got = *circle.InlineStyle().backgroundColor;
        EXPECT_TRUE(Kit::Color::ApproxEqual(got, want, 0.5f / 255)) << c.index;
        EXPECT_EQ(got.a, 1.0f);
    }
}

class AvatarTest : public DialogTest {
protected:
    PlayerProfile* Player() { return PlatformServices::Auth().Current(); }
    // Needs Bind first, as the circle goes into the bound host's "body". The letter is added
    // before anything else, so it is child 0, the one expected to be hidden once an icon is there.
    Element* Circle(const std::string& name) {
        Element* circle = Kit::UI::Query::ByName(*Host(), "body")->AddNew<Element>();
        circle->SetName(name);
        circle->Style().SetSize(96.0f, 96.0f);
        circle->AddNew<Kit::UI::Label>("A")->AddClass("kv-avatar__letter");
        return circle;
    }
    size_t PhotoLoads() const { return server->RequestsTo("/api/me/avatar-photo").size(); }
};

TEST_F(AvatarTest, OfflineAPhotoIsNeverShownAndTheNameSeedsTheHue) {
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    ASSERT_TRUE(PlatformServices::Auth().TrySignIn("Ann", profile, error));
    Bind();
    Player()->SetPhoto(3);
    Element* circle = Circle("me");
    AvatarArt::Apply(circle, *Player());
    AvatarArt::Apply(circle, *Player());
    ASSERT_NE(IconOf(circle), nullptr);  // made once, whatever the number of applies
    EXPECT_FALSE(IsShownSelf(*circle->ChildAt(0)));
    EXPECT_TRUE(IsShownSelf(*IconOf(circle)));
    EXPECT_FALSE(ShowsPhoto(circle));
    // Offline the seed is the display name; online the failed photo test gets its colour from the
    // player id.
    EXPECT_EQ(*circle->InlineStyle().backgroundColor, AvatarArt::ColourOf(0, Player()->DisplayName()));
    EXPECT_EQ(AvatarArt::CachedVersion(), 0);
}

TEST_F(AvatarTest, ThePhotoIsFetchedOnceWithTheTokenAndShownWhereItWasAsked) {
    GoOnline(R"({"id":7,"username":"ann","playerId":"P7","avatar":4,"photo":5,"balance":500})");
    server->On("GET", "/api/me/avatar-photo",
               Reply{.status = 200, .body = Png(10), .contentType = "image/png", .delaySeconds = 0.1});
    Bind();
    ASSERT_EQ(Player()->Photo(), 5);
    Element* top = Circle("top");
    Element* tab = Circle("tab");
    AvatarArt::Apply(top, *Player());
    // The second circle asks while the first download is still out and must not start another; the
    // answer is delayed by 0.1 s to keep that window open.
    AvatarArt::Apply(tab, *Player());
    // Painted meanwhile.
    EXPECT_EQ(IconOf(top)->Icon(), "star");
    ASSERT_TRUE(Until([&] { return ShowsPhoto(top); }));
    EXPECT_EQ(PhotoLoads(), 1u);
    EXPECT_EQ(server->RequestsTo("/api/me/avatar-photo")[0].Header("Authorization"), "Bearer tok-7");
    EXPECT_FALSE(IsShownSelf(*IconOf(top)));
    EXPECT_EQ(top->InlineStyle().backgroundScaleMode, Kit::UI::ScaleMode::ScaleAndCrop);
    EXPECT_EQ(*top->InlineStyle().backgroundColor, Kit::Color(0.1f, 0.12f, 0.18f, 1));
    // The other element keeps its painted look until it is applied again, then shows the cache.
    EXPECT_FALSE(ShowsPhoto(tab));
    AvatarArt::Apply(tab, *Player());
    EXPECT_TRUE(ShowsPhoto(tab));
    EXPECT_EQ(PhotoLoads(), 1u);

    // A new photo version downloads again and destroys the old picture.
    auto old = top->InlineStyle().backgroundImage->texture;
    Player()->SetPhoto(6);
    AvatarArt::Apply(top, *Player());
    // Waits for the cached version, since top still holds the photo of version 5 and ShowsPhoto
    // could be true at once.
    ASSERT_TRUE(Until([&] { return AvatarArt::CachedVersion() == 6; }));
    EXPECT_EQ(PhotoLoads(), 2u);
    EXPECT_TRUE(old->Destroyed());
    ServicesTest::StepFrames(2);
    EXPECT_TRUE(ShowsPhoto(top));
}

TEST_F(AvatarTest, AFailedPhotoKeepsThePaintedAvatarAndIsTriedAgain) {
    GoOnline(R"({"id":7,"username":"ann","playerId":"P7","avatar":0,"photo":2,"balance":500})");
    server->On("GET", "/api/me/avatar-photo", Reply{.status = 404, .body = "{}"});
    Bind();
    Element* circle = Circle("me");
    AvatarArt::Apply(circle, *Player());
    ASSERT_TRUE(Until([&] { return PhotoLoads() == 1; }));
    // PhotoLoads rises when the request arrives, before its answer is handled, so the network runs
    // on a little before the checks.
    TestSupport::PumpNetworkFor(0.15);
    ServicesTest::StepFrames(2);
    EXPECT_FALSE(ShowsPhoto(circle));
    EXPECT_EQ(IconOf(circle)->Icon(), "profile");
    EXPECT_EQ(*circle->InlineStyle().backgroundColor, AvatarArt::ColourOf(0, "P7"));
    // Not a picture at all: the same.
    server->On("GET", "/api/me/avatar-photo", Reply{.status = 200, .body = "not a picture"});
    // The failure left nothing cached for version 2, so applying the same version asks again and
    // the count reaches 2.
    AvatarArt::Apply(circle, *Player());
    ASSERT_TRUE(Until([&] { return PhotoLoads() == 2; }));
    TestSupport::PumpNetworkFor(0.15);
    EXPECT_EQ(AvatarArt::CachedVersion(), 0);
}

TEST_F(AvatarTest, APhotoThatArrivesAfterSignOutIsDropped) {
    GoOnline(R"({"id":7,"username":"ann","playerId":"P7","avatar":0,"photo":2,"balance":500})");
    server->On("GET", "/api/me/avatar-photo",
               Reply{.status = 200, .body = Png(200), .contentType = "image/png", .delaySeconds = 0.2});
    server->On("POST", "/api/logout", Reply{.status = 200, .body = "{}"});
    Bind();
    AvatarArt::Apply(Circle("me"), *Player());
    ASSERT_TRUE(Until([&] { return PhotoLoads() == 1; }));
    PlatformServices::Auth().SignOut();
    // Runs past the 0.2 s delay, so the answer has time to arrive after the sign-out; a cached
    // version of 0 then shows that it was not kept.
    TestSupport::PumpNetworkFor(0.4);
    EXPECT_EQ(AvatarArt::CachedVersion(), 0);
}

TEST_F(AvatarTest, SyncTakesTheServersChoiceOnlyWhenItDiffers) {
    GoOnline(R"({"id":7,"username":"ann","playerId":"P7","avatar":4,"photo":0,"balance":500})");
    struct Case {
        Reply reply;
        int32_t avatar;
        int64_t photo;
        bool changed;
    };
    // The rows build on one another, as the same player is kept: from 4 and 0 to 9 and 0, then 9
    // and 3. The 500 answer holds a well-formed user with other values, which must be ignored, and
    // the last has no user at all; both leave 9 and 3 and skip the callback.
    const Case cases[] = {
        {{.status = 200, .body = R"({"user":{"id":7,"avatar":4,"photo":0}})"}, 4, 0, false},
        {{.status = 200, .body = R"({"user":{"id":7,"avatar":9,"photo":0}})"}, 9, 0, true},
        {{.status = 200, .body = R"({"user":{"id":7,"avatar":9,"photo":3}})"}, 9, 3, true},
        {{.status = 500, .body = R"({"user":{"id":7,"avatar":1,"photo":1}})"}, 9, 3, false},
        {{.status = 200, .body = R"({"maintenance":false})"}, 9, 3, false},
    };
    for (const Case& c : cases) {
        // Without this the wait for exactly one request would also count the earlier rounds.
        server->ClearRequests();
        server->On("GET", "/api/me", c.reply);
        int changed = 0;
        AvatarArt::Sync(Player(), [&] { ++changed; });
        ASSERT_TRUE(Until([&] { return server->RequestsTo("/api/me").size() == 1; }));
        TestSupport::PumpNetworkFor(0.15);
        EXPECT_EQ(Player()->Avatar(), c.avatar) << c.reply.body;
        EXPECT_EQ(Player()->Photo(), c.photo) << c.reply.body;
        EXPECT_EQ(changed, c.changed ? 1 : 0) << c.reply.body;
    }
}

TEST_F(AvatarTest, OfflineThePickerChoosesAtOnce) {
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    ASSERT_TRUE(PlatformServices::Auth().TrySignIn("Ann", profile, error));
    Bind();
    Player()->SetAvatar(3);
    int changed = 0;
    AvatarArt::Pick(Host(), Player(), [&] { ++changed; });
    Settle();
    EXPECT_FALSE(ui.Exists("avatar-upload"));
    std::vector<std::string> on;
    for (Element* e : ui.FindByClass("av-opt--on")) on.push_back(e->Name());
    EXPECT_EQ(on, std::vector<std::string>{"avatar-3"});
    EXPECT_EQ(ui.FindByClass("av-opt").size(), 12u);
    EXPECT_EQ(IconOf(ui.Find("avatar-8"))->Icon(), "horse");
    EXPECT_EQ(*ui.Find("avatar-8")->InlineStyle().backgroundColor, AvatarArt::ColourOf(8, std::nullopt));

    ASSERT_TRUE(ui.Click("avatar-8"));
    EXPECT_EQ(Player()->Avatar(), 8);
    EXPECT_FALSE(ui.Exists("avatar-picker"));
    EXPECT_EQ(changed, 1);

    // With a photo no option is marked; a click outside the card closes the picker.
    Player()->SetPhoto(4);
    // Closing without a choice must also work with no callback, and must leave the photo in place.
    AvatarArt::Pick(Host(), Player(), nullptr);
    Settle();
    EXPECT_TRUE(ui.FindByClass("av-opt--on").empty());
    ui.ClickAt({4, 4});
    EXPECT_FALSE(ui.Exists("avatar-picker"));
    EXPECT_EQ(Player()->Photo(), 4);
}

TEST_F(AvatarTest, OnlineTheChoiceIsSavedFirst) {
    GoOnline(R"({"id":7,"username":"ann","playerId":"P7","avatar":2,"photo":9,"balance":500})");
    // The delay keeps the first choice unanswered while the second click is made.
    server->On("POST", "/api/me/avatar",
               Reply{.status = 400, .body = R"({"error":"bad"})", .delaySeconds = 0.1});
    Bind();
    int changed = 0;
    AvatarArt::Pick(Host(), Player(), [&] { ++changed; });
    Settle();
    EXPECT_TRUE(ui.Exists("avatar-upload"));
    ASSERT_TRUE(ui.Click("avatar-5"));
    ASSERT_TRUE(ui.Click("avatar-6"));  // a second choice while the first is out sends nothing
    ASSERT_TRUE(Until([&] { return !ui.FindByClass("kv-toast").empty(); }));
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.FindByClass("kv-toast")[0])->Text(),
              "Something went wrong (400).");
    EXPECT_TRUE(ui.Exists("avatar-picker"));
    // A refused save leaves the player as it was: the picker is still open and the callback has
    // not run, so another choice can follow.
    EXPECT_EQ(Player()->Avatar(), 2);
    EXPECT_EQ(changed, 0);
    const auto sent = server->RequestsTo("/api/me/avatar");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"avatar":5})");

    server->On("POST", "/api/me/avatar", Reply{.status = 200, .body = "{}"});
    ASSERT_TRUE(ui.Click("avatar-11"));
    ASSERT_TRUE(Until([&] { return changed == 1; }));
    EXPECT_EQ(Player()->Avatar(), 11);
    // A painted choice replaces the photo, so its version drops from 9 to 0.
    EXPECT_EQ(Player()->Photo(), 0);
    EXPECT_FALSE(ui.Exists("avatar-picker"));
}

TEST_F(AvatarTest, ThePickerIsSoundOnEveryDeviceInBothLanguages) {
    GoOnline();
    // Each screen gets a fresh bind and picker, and the picture's name joins profile and language
    // so that one does not overwrite another.
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            Bind();
            AvatarArt::Pick(Host(), Player(), nullptr);
        },
        [&](const TestSupport::ScreenCase& c) {
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            Keep("avatars_" + c.profile + "_" + c.languageCode + ".png");
        });
}

}  // namespace

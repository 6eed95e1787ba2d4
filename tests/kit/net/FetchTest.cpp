/*
 * Runs coroutines that await network answers, with a local fake server at one end and the test
 * driver advancing the application at the other. A component starts the routine, the routine
 * stores what it receives in a variable of the test, and the driver runs until that variable is
 * filled. The picture test separates three outcomes: decoded, answered but unreadable, and refused
 * by the server.
 */
#include <gtest/gtest.h>

#include "kit/core/SceneObject.h"
#include "kit/net/Fetch.h"
#include "kit/testing/Driver.h"
#include "tests/support/FakeGameServer.h"

namespace {

using Kit::Net::ImageResponse;
using Kit::Net::Response;
using TestSupport::FakeGameServer;
using TestSupport::Reply;

// Empty, because the tests need a component only to start routines on.
class Host : public Kit::Component {};

std::string Png(const Kit::Image& image) {
    const auto bytes = image.EncodePng();
    return {bytes.begin(), bytes.end()};
}

Kit::Image TwoByOne() {
    Kit::Image image;
    image.width = 2;
    image.height = 1;
    // Four bytes per pixel: an opaque red one and a blue one with alpha 128, so a lost or altered
    // alpha would show.
    image.pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    return image;
}

TEST(FetchTest, RoutineAwaitsTheAnswerThroughTheDriver) {
    FakeGameServer server;
    server.On("GET", "/healthz", Reply{.body = "ok", .contentType = "text/plain", .delaySeconds = 0.05});
    Kit::Testing::Driver driver;
    Host& host = Kit::SceneObject::Create("host").AddComponent<Host>();
    std::optional<Response> got;
    // The lambda captures nothing and takes what it needs as parameters, because a coroutine keeps
    // its parameters in its own frame but reaches captures through the lambda object. The address
    // is taken by value since the caller passes a temporary; the output is a reference and must
    // outlive the routine.
    auto probe = [](std::string url, std::optional<Response>& out) -> Kit::Routine {
        Kit::Net::Request request{.url = url, .timeoutSeconds = 5};
        out = co_await Kit::Net::Fetch(std::move(request));
    };
    host.StartRoutine(probe(server.BaseUrl() + "/healthz", got));
    ASSERT_TRUE(driver.RunUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->Ok());
    EXPECT_EQ(got->body, "ok");
}

TEST(FetchTest, PicturesDecodeAndUnreadableOnesCountAsNetworkErrors) {
    FakeGameServer server;
    server.On("GET", "/logo.png", Reply{.body = Png(TwoByOne()), .contentType = "image/png"});
    server.On("GET", "/broken.png", Reply{.body = "<html>not a picture</html>", .contentType = "image/png"});
    server.On("GET", "/missing.png", Reply{.status = 404, .body = "{}"});
    Kit::Testing::Driver driver;
    Host& host = Kit::SceneObject::Create("host").AddComponent<Host>();
    std::vector<ImageResponse> got;
    auto load = [](std::string base, std::vector<ImageResponse>& out) -> Kit::Routine {
        // Each await finishes before the next request starts, so the answers are stored in the
        // order of the paths.
        for (const char* path : {"/logo.png", "/broken.png", "/missing.png"})
            out.push_back(co_await Kit::Net::FetchImage(base + path));
    };
    host.StartRoutine(load(server.BaseUrl(), got));
    ASSERT_TRUE(driver.RunUntil([&] { return got.size() == 3; }));

    ASSERT_TRUE(got[0].Ok());
    EXPECT_EQ(got[0].image->width, 2);
    EXPECT_EQ(got[0].image->pixels, TwoByOne().pixels);

    EXPECT_FALSE(got[1].Ok());
    // The server did answer, but a body that cannot be decoded is reported like a failed transfer,
    // with status 0.
    EXPECT_TRUE(got[1].response.networkError);
    EXPECT_EQ(got[1].response.status, 0);

    EXPECT_FALSE(got[2].Ok());
    // A 404 is a real answer: it keeps its status, and only Ok() turns false.
    EXPECT_FALSE(got[2].response.networkError);
    EXPECT_EQ(got[2].response.status, 404);
}

}  // namespace

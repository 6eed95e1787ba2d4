/*
 * Fetches audio over HTTP from a fake server run by the test and checks what the caller receives:
 * a decoded clip, or a response that carries an error. A test registers replies on the server,
 * starts the request and pumps the network until the callback has stored an AudioResponse. Input
 * bytes are encoded on the spot from a generated tone, so the expected frame count and rate are
 * known exactly. The last test needs no server, since it checks how a clip name is cut out of a
 * URL.
 */
#include <gtest/gtest.h>

#include <optional>

#include "kit/audio/AudioDownload.h"
#include "kit/audio/Wav.h"
#include "tests/kit/audio/AudioTestUtil.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

using namespace Kit::Audio;
using TestSupport::FakeGameServer;
using TestSupport::Reply;

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The callback writes into a local by reference, so the pump has to run until it has fired. If the
// pump gives up, the result stays empty and callers must test it before reading. The check is an
// EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::optional<AudioResponse> Download(const std::string& url, AudioType type) {
    std::optional<AudioResponse> result;
    GetAudio(url, type, [&](AudioResponse r) { result = std::move(r); });
    EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return result.has_value(); }));
    return result;
}

}  // namespace

TEST(AudioDownloadTest, DecodesTheAnswerAsTheGivenType) {
    FakeGameServer server;
    const auto tone = AudioTest::Sine(440, 0.5, 22050, 4410);
    server.On("GET", "/media/chips.wav",
              Reply{.body = Text(Wav::Encode16(tone, 1, 22050)), .contentType = "audio/wav"});
    server.On("GET", "/media/room.ogg",
              Reply{.body = Text(AudioTest::EncodeVorbis(tone, 1, 22050)), .contentType = "audio/ogg"});
    server.On("GET", "/media/fanfare",
              Reply{.body = Text(AudioTest::EncodeMp3(tone, 1, 22050)), .contentType = "audio/mpeg"});
    struct Case {
        const char* path;
        AudioType type;
        const char* name;
    };
    // The query of room.ogg?v=2 must not reach the clip name, and a path without an extension
    // keeps its whole last part.
    for (const Case& c : {Case{"/media/chips.wav", AudioType::Wav, "chips"},
                          Case{"/media/room.ogg?v=2", AudioType::OggVorbis, "room"},
                          Case{"/media/fanfare", AudioType::Mpeg, "fanfare"}}) {
        const auto r = Download(server.BaseUrl() + c.path, c.type);
        ASSERT_TRUE(r && r->Ok()) << c.path << ": " << (r ? r->response.error : "");
        EXPECT_EQ(r->response.status, 200);
        EXPECT_EQ(r->clip->Name(), c.name);
        EXPECT_EQ(r->clip->Samples(), 4410) << c.path;
        EXPECT_EQ(r->clip->Frequency(), 22050);
    }
}

TEST(AudioDownloadTest, AnAnswerThatDoesNotDecodeIsAnUnreadableAnswer) {
    FakeGameServer server;
    server.On("GET", "/media/broken.ogg", Reply{.body = "<html>not here</html>", .contentType = "text/html"});
    server.On("GET", "/media/missing.mp3", Reply{.status = 404, .body = "{}"});

    const auto broken = Download(server.BaseUrl() + "/media/broken.ogg", AudioType::OggVorbis);
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->Ok());
    // An undecodable body is reported like a failed transfer, with status 0 and networkError set.
    // A 404 further down keeps its own status instead.
    EXPECT_EQ(broken->response.status, 0);
    EXPECT_TRUE(broken->response.networkError);
    EXPECT_NE(broken->response.error.find("not an Ogg Vorbis file"), std::string::npos)
        << broken->response.error;

    const auto missing = Download(server.BaseUrl() + "/media/missing.mp3", AudioType::Mpeg);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Ok());
    EXPECT_EQ(missing->response.status, 404);
}

TEST(AudioDownloadTest, AnswerLargerThanTheCapIsRefused) {
    FakeGameServer server;
    const auto tone = AudioTest::Sine(440, 0.5, 22050, 22050);
    server.On("GET", "/big.wav",
              Reply{.body = Text(Wav::Encode16(tone, 1, 22050)), .contentType = "audio/wav"});
    std::optional<AudioResponse> result;
    Kit::Net::Request request;
    request.url = server.BaseUrl() + "/big.wav";
    DecodeLimits limits;
    // 22050 mono frames at two bytes a sample are 44100 bytes, well over this cap.
    limits.maxBytes = 10000;
    SendAudio(
        std::move(request), AudioType::Wav, [&](AudioResponse r) { result = std::move(r); }, limits);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->Ok());
    EXPECT_TRUE(result->response.networkError);
}

TEST(AudioDownloadTest, ClipNamesComeFromTheAddress) {
    EXPECT_EQ(ClipNameFromUrl("https://cdn.example/a/b/deal.mp3?x=1"), "deal");
    // With no path to take a name from, the fallback is "clip".
    EXPECT_EQ(ClipNameFromUrl("https://cdn.example"), "clip");
    EXPECT_EQ(ClipNameFromUrl("/sounds/room"), "room");
}

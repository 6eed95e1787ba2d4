// Writes the fuzz targets' seed corpora under the folder given: one folder per target, a few
// small, valid inputs each (real server records, documents, sheets, sounds and pictures), so
// that the fuzzers start from the formats' real shapes.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/audio/Wav.h"
#include "kit/core/Image.h"
#include "tests/kit/audio/AudioTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Generates starting inputs for the fuzzers from literals and small encoders. main takes the
// output folder and gives each builder function a subfolder of it; the builders compose JSON,
// markup, sheets, sounds or pictures and pass the bytes to Save. Save creates the folder when
// needed and writes in binary mode, replacing a file of the same name, so a rerun refreshes the
// seeds but leaves other files in place. Several seeds place values at the ends of the 64-bit
// range, where sums and differences stop fitting.
void Save(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Goes through a string built from the iterator range, which keeps zero bytes that a C string
// would stop at.
void Save(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    Save(folder, name, std::string(bytes.begin(), bytes.end()));
}

// The record fuzzer tries every input as each of its five record types, so the file names serve
// the reader of the corpus and do not select a parser.
void Records(const fs::path& folder) {
    Save(
        folder, "login.json",
        R"({"token":"t-1","user":{"id":7,"playerId":"P-0007","username":"ada","role":"player","status":"active",)"
        R"("avatar":3,"photo":0,"balance":125000,"hasWithdrawPassword":true},"pending":false,"message":""})");
    // The entries run newest first and agree with the balance: 100000 after the grant, less 2000
    // for the bet, gives 98000.
    Save(
        folder, "wallet.json",
        R"({"balance":98000,"history":[{"id":41,"delta":-2000,"balanceAfter":98000,"kind":"bet","reason":"race",)"
        R"("gameId":"horse","at":1766800000000},{"id":40,"delta":100000,"balanceAfter":100000,"kind":"grant",)"
        R"("reason":"welcome","gameId":"","at":1766790000000}]})");
    Save(
        folder, "chips.json",
        R"({"coins":500,"chips":5000,"rate":10,"enabled":true,"locked":false,"game":"poker","exchange":true})");
    Save(
        folder, "config.json",
        R"({"texts":[{"k":"home.title","en":"Home","zh":"首页"}],"servers":["https://a.example","https://b.example"],)"
        R"("appAccent":"#e0b040","games":[{"id":"horse","name":"Horse racing","enabled":true,"stakes":[100,500,1000],)"
        R"("payoutList":[{"position":1,"num":9,"den":1}],"fieldSize":10}],"runnerNames":{"horse":["Ada","Bo"],"dog":[]},)"
        R"("maintenance":false,"registrationOpen":true,"minPasswordLength":8,"currency":{"name":"coin","plural":"coins",)"
        R"("zh":"金币","coinsPerUsd":100},"chipsPerCoin":10,"fruitFx":{"stars":3,"meteors":1,"sparkles":2,"coins":4,)"
        R"("fireworks":0,"speed":5},"gameRates":[{"game":"fruit","rate":96}],"art":[{"game":"horse","tile":"t.png",)"
        R"("tileWide":"w.png","banner":"b.jpg"}],"logoUrl":"https://a.example/logo.png"})");
    // The fields fit together: number 4 wins, so winner is 4 and odd is false, and the first two
    // numbers give the sum 4 + 9 = 13, which is odd.
    Save(
        folder, "race-result.json",
        R"({"order":[{"position":1,"number":4,"name":"Ada","time":61.25},{"position":2,"number":9,"name":"Bo",)"
        R"("time":61.5}],"winner":4,"odd":false,"small":true,"tableList":[{"position":1,"num":19,"den":2}],)"
        R"("sum":13,"sumBig":true,"sumOdd":true,"dragons":[true,false,true,true,false]})");
}

// The fishing table's enter and tick replies and its art list.
void FishingReplies(const fs::path& folder) {
    // The reply's time, 1200000, lies after the fish's t0 of 1199000 and inside the freeze from
    // 1199500 to 1200500, so evaluating the fish involves a freeze in progress. The HUD seat has a
    // minus entry because the fuzzer's own call to FishingHud::ColourOf is made only for seats
    // with one.
    Save(
        folder, "enter.json",
        R"({"sessionId":"s-9","t":1200000,"config":{"world":{"w":1600,"h":900,"cannon":{"x":800,"y":860}},)"
        R"("layout":"landscape","cannonValues":[1,10,50,100],"tiers":[{"from":10,"cannons":3,"nets":2}],)"
        R"("fish":[{"id":"koi","name":"Koi","kind":"","min":2,"max":5,"radius":30,"tilt":90,"shadow":false}],)"
        R"("ion":{"enabled":true,"payMult":2.5},"weapons":[{"id":"lock","enabled":true,"shopPrice":500}],)"
        R"("seats":[{"x":400,"y":860,"a":0},{"x":1200,"y":40,"a":180}],"cannonLook":{"size":1.2,"colours":[{"tint":"#ff0"}]},)"
        R"("hud":{"seats":[{"minus":{"x":-90,"colour":"purple"},"auto":{"shape":"hex"},"coins":{"align":"right"}}],)"
        R"("screen":{"exit":{"x":40,"anchor":"tl"}},"frame":{"style":"line","width":2}}},"cannon":10,)"
        R"("items":{"lock":1,"energy":2},"balance":150000,"fish":[{"id":41,"type":"koi","mult":3,"t0":1199000,)"
        R"("x0":-60,"y0":300,"dx":1,"dy":0,"speed":90,"amp":25,"freq":1.2,"phase":4,"life":20000,"path":"loop","ps":1.5}],)"
        R"("state":{"energyUntil":0,"lockUntil":1201000,"ionUntil":0,"t":1200000},)"
        R"("art":[{"slot":"fish:koi","url":"/art/koi.png","cols":4,"rows":2,"frames":8,"fps":12}],)"
        R"("table":{"no":7,"seat":-1,"ev":88,"seats":[{"seat":0,"taken":true,"name":"Ada","balance":900}]},)"
        R"("freezes":[{"from":1199500,"to":1200500}]})");
    // Continues enter.json: the shot hits fish 41, which that reply put in the sea, and pays 30,
    // its mult of 3 times the cannon of 10. The event number moves on from 88 to 89.
    Save(
        folder, "tick.json",
        R"({"t":1201000,"balance":149990,"items":{"lock":0},"drops":{"freezeBomb":1},)"
        R"("shots":[{"n":1,"hitAt":1201100,"travel":420,"cannons":3,"nets":2,"ok":true,"centers":[{"x":800,"y":300}],)"
        R"("hits":[41],"caught":[{"fish":[41],"type":"koi","combo":"","mult":3,"pay":30,"boss":false}],"pay":30}],)"
        R"("uses":[{"kind":"freezeBomb","ok":true,"freeze":{"from":1201000,"to":1204000}}],)"
        R"("bought":[{"kind":"lock","ok":false,"error":"insufficient"}],"fish":[{"id":42,"type":"koi","path":"zigzag"}],)"
        R"("events":[{"seq":89,"seat":1,"t":1200900,"x":700,"y":200,"cannon":50,"type":"shot","caught":[]}],)"
        R"("ev":89,"seat":0,"seats":[]})");
    Save(folder, "artlist.json",
         R"({"art":[{"slot":"bezel","url":"/art/bezel.png"},{"slot":"sea:landscape","url":""}]})");
    // Sessions at the ends of the range: an enter, then the ticks that answer it, NUL between.
    const auto enter = [](const std::string& balance) {
        // The balance is spliced in without quotes, so the caller must pass bare integer text for
        // the JSON to stay valid. The fish starts at (800, 300), the very point the fuzzer's
        // session presses.
        return R"({"sessionId":"s1","t":500000,"balance":)" + balance +
               R"(,"config":{"world":{"w":1600,"h":900},"cannonMin":1,"cannonMax":100,"fireRate":8,)"
               R"("tiers":[{"from":1,"cannons":2}],"weapons":[{"id":"lock","enabled":true,"free":true}]},)"
               R"("table":{"no":4,"seat":0,"ev":3,"seats":[{"seat":0,"me":true}]},)"
               R"("fish":[{"id":7,"mult":20,"x0":800,"y0":300}]})";
    };
    const auto tick = [](const std::string& balance) {
        // The same number is used as the new balance and as the shot's pay, so both reach the
        // extremes together.
        return R"({"t":500100,"balance":)" + balance + R"(,"shots":[{"n":1,"ok":true,"pay":)" + balance +
               "}]}";
    };
    // The limits of a signed 64-bit integer, held as text so that the exact digits reach the file.
    const std::string max = "9223372036854775807", min = "-9223372036854775808";
    // Most of these steps do not fit in 64 signed bits when taken as a difference: from -10 to the
    // maximum is 10 too many, and from the minimum to 0 is one too many.
    const std::pair<std::string, std::string> extremes[] = {{"-10", max}, {min, max}, {max, min},
                                                            {max, "-10"}, {"0", max}, {min, "0"}};
    int n = 0;
    // Each file is an enter and two ticks with NUL between, which the fishing fuzzer splits apart
    // again. It hands the ticks out in turn, so the balance swings from the first value to the
    // second and back. The separator is built as a one-character string because appending the
    // literal "\0" would add nothing.
    for (const auto& [from, to] : extremes)
        Save(folder, "session-" + std::to_string(n++) + ".json",
             enter(from) + std::string(1, '\0') + tick(to) + std::string(1, '\0') + tick(from));
}

// The poker table's states: a hand on the flop with the player to act and an offer of insurance,
// and the result of a hand with a side pot and its events.
void PokerReplies(const fs::path& folder) {
    // Seat 2 is the one marked as me, the one to act and the one the options are for, so the three
    // must change together. The turn ends 15000 after now and is still open.
    Save(
        folder, "hand.json",
        R"({"seated":true,"now":1767225600000,"seq":9,"button":5,"state":"playing","table":{"id":"t1","seats":6,)"
        R"("minPlayers":2,"turnSeconds":20,"sb":10,"bb":20,"no":3,"number":3,"room":"1","look":{"set":true,)"
        R"("roomLabel":"Salon"}},"hand":{"id":7,"toAct":2,"board":["Ah","Qd","7c"],"collected":600,"currentBet":100,)"
        R"("turnEnd":1767225615000},"seats":[{"seat":0,"name":"Mia","stack":1500,"inHand":true,"bet":100,"last":"raise"},)"
        R"({"seat":2,"name":"ann","me":true,"stack":2000,"inHand":true,"hole":["Qs","Qh"]}],"me":{"seat":2,"stack":2000,)"
        R"("balance":1000,"options":{"seat":2,"raise":true,"call":100,"minTo":200,"maxTo":2000,"pot":800,"currentBet":100}},)"
        R"("events":[{"seq":9,"k":"act","at":1767225599000,"seat":0,"a":"raise","bet":100}],)"
        R"("insurance":{"seat":2,"outs":2,"odds":2.5,"max":500,"pot":600,"until":1767225660000,"cards":["Kc","Ks"]}})");
    // The amounts can be followed through: seat 2 wins the 1400 side pot and gets 500 back in the
    // return event, which makes its stack of 1900. Seat 5 takes the 2400 pot with three nines and
    // stands at exactly that.
    Save(
        folder, "result.json",
        R"({"seated":true,"now":1767225600000,"seq":12,"button":5,"state":"between","table":{"seats":6,"bb":20},)"
        R"("seats":[{"seat":0,"name":"Mia","stack":0},{"seat":2,"name":"ann","me":true,"stack":1900,"hole":["Jc","Tc"],)"
        R"("best":"Two pair"},{"seat":5,"name":"Sam","stack":2400,"hole":["9c","9d"],"best":"Three of a kind"}],)"
        R"("result":{"id":7,"board":["9s","Ts","2h","Jd","4c"],"contested":true,"pots":[{"amount":2400,"winners":)"
        R"([{"seat":5,"amount":2400}]},{"amount":1400,"winners":[{"seat":2,"amount":1400}]}],"shown":[{"seat":5,)"
        R"("name":"Three of a kind","hole":["9c","9d"],"best":["9c","9d","9s"]}]},"events":[{"seq":11,"k":"return",)"
        R"("at":1767225600000,"seat":2,"amount":500},{"seq":12,"k":"result","at":1767225600000,"contested":true}]})");
    // Money at the ends of the range: pots, bets, stacks, limits and the insurance offer.
    const std::string max = "9223372036854775807", min = "-9223372036854775808";
    // The first value of a pair is not always the larger: the third puts the minimum there and the
    // fourth -10. With the first pair, adding the bet to the collected money would pass the 64-bit
    // maximum by 100.
    const std::pair<std::string, std::string> extremes[] = {
        {max, "100"}, {max, max}, {min, "100"}, {"-10", max}, {max, min}, {"9200000000000000000", "-10"}};
    int n = 0;
    // Every file holds a live hand and a paid result at once, so one input reaches the money
    // fields of both. Blinds, bets, the call and the player's own stack take the second value;
    // pots, limits, the balance and the winnings take the first. Cards are written with suit
    // symbols here, where hand.json uses letters.
    for (const auto& [big, other] : extremes)
        Save(folder, "money-" + std::to_string(n++) + ".json",
             R"({"seated":true,"now":1767225600000,"seq":9,"state":"playing","table":{"seats":6,"sb":)" +
                 other + R"(,"bb":)" + other + R"(,"maxBuyIn":)" + big +
                 R"(},"hand":{"id":7,"toAct":2,"board":["A♠","Q♠"],)"
                 R"("collected":)" +
                 big + R"(,"currentBet":)" + other +
                 R"(,"turnEnd":1767225615000},)"
                 R"("seats":[{"seat":2,"me":true,"stack":)" +
                 big + R"(,"bet":)" + other +
                 R"(,"inHand":true,"hole":["K♠","J♠"]}],"me":{"seat":2,"stack":)" + other + R"(,"balance":)" +
                 big + R"(,"pending":)" + other + R"(,"options":{"seat":2,"raise":true,"call":)" + other +
                 R"(,"minTo":)" + other + R"(,"maxTo":)" + big + R"(,"pot":)" + big + R"(,"currentBet":)" +
                 other + R"(}},"insurance":{"seat":2,"outs":2,"odds":2.5,"max":)" + big + R"(,"pot":)" + big +
                 R"(,"until":1767225660000},"result":{"id":7,"pots":[{"amount":)" + big +
                 R"(,"winners":[{"seat":2,"amount":)" + big + R"(},{"seat":2,"amount":)" + other + "}]}]}}");
    // The stakes differ in how their buy-in limits relate. The first and third span the whole
    // 64-bit range, whose width does not fit in a signed 64-bit number, and the second has its
    // lower limit, -10, above its upper one.
    Save(folder, "lobby-extremes.json",
         R"({"enabled":true,"balance":)" + max + R"(,"stakes":[{"id":"s1","sb":)" + max + R"(,"bb":)" + max +
             R"(,"minBuyIn":)" + min + R"(,"maxBuyIn":)" + max +
             R"(},{"id":"s2","sb":-10,"bb":-10,"minBuyIn":-10,)"
             R"("maxBuyIn":)" +
             min + R"(},{"id":"s3","sb":1,"bb":3,"minBuyIn":)" + min + R"(,"maxBuyIn":)" + max + "}]}");
}

void Documents(const fs::path& folder) {
    // Mixes prefixed and plain tags, a template with an instance of it, inline styles, text
    // outside ASCII, and attributes holding numbers, booleans and words.
    Save(folder, "screen.layout", R"(<Layout xmlns:ui="Korvessa.Layout">
  <Style src="Platform.style"/>
  <Template name="Card" src="Card.layout"/>
  <ui:Element name="screen" class="kv-screen row" style="flex-grow: 1; padding: 4px">
    <ui:Label name="title" text="Home 首页" class="title"/>
    <ui:Button name="play" text="Play"/>
    <ui:TextField name="user" label="Name" max-length="20" placeholder-text="name"/>
    <ui:TextField name="pass" password="true" mask-character="*"/>
    <ui:Toggle name="remember" label="Remember" value="true"/>
    <ui:ScrollView name="list" mode="Vertical" vertical-scroller-visibility="AlwaysVisible">
      <Instance template="Card" name="card-1"/>
      <ui:Image name="logo"/>
    </ui:ScrollView>
  </ui:Element>
</Layout>)");
    // The same vocabulary without a namespace prefix, with a percentage width three elements deep,
    // so that its size depends on parents that set none themselves.
    Save(folder, "nested.layout",
         R"(<Layout><Element style="flex-direction: row"><Element><Element style="width: 50%">)"
         R"(<Label text="deep" picking-mode="Ignore" focusable="true" enabled="false"/></Element>)"
         R"(</Element></Element></Layout>)");
}

void Sheets(const fs::path& folder) {
    // Variables are set on :root and read both plainly and with a fallback, as in var(--accent,
    // red). The transition names two properties with a duration each, in different units, but a
    // single timing function for both.
    Save(folder, "sheet.style", R"(:root { --accent: #e0b040; --gap: 6px; }
.kv-screen { flex-grow: 1; flex-direction: column; background-color: rgba(10, 20, 30, 0.9); padding: var(--gap); }
.row > Button.big:hover { border-color: var(--accent, red); border-width: 2px; border-radius: 8px 4px; }
#go:active, .dark .big { font-style: bold; font-size: 18px; color: hsl(40, 70%, 50%); }
Label { white-space: normal; text-overflow: ellipsis; overflow: hidden; text-align: middle-center; }
.big { transition-property: opacity, translate; transition-duration: 0.2s, 150ms; transition-timing-function: ease-in-out; }
.screen .row { margin: 2px auto; min-width: 10%; max-height: 200px; justify-content: space-between; align-items: center; }
@media (max-width: 600px) { .row { flex-wrap: wrap; } }
)");
    // Bare declarations with no selector or braces, as a style attribute holds them, and no
    // semicolon after the last.
    Save(folder, "inline.style",
         "width: 40px; height: auto; position: absolute; left: 5px; top: 10%; display: flex; opacity: 0.5");
}

void Sounds(const fs::path& folder) {
    // A tenth of this rate is 2205, which keeps the encoded files small.
    const int rate = 22050;
    const std::vector<float> mono = AudioTest::Sine(440, 0.5, rate, rate / 10, 1);
    const std::vector<float> stereo = AudioTest::Sine(220, 0.4, rate, rate / 10, 2);
    // The channel count given to each encoder must match the one its samples were made with: 1 for
    // mono, 2 for stereo. The decoder fuzzer passes an unknown type, so the bytes alone tell the
    // three formats apart.
    Save(folder, "tone.wav", Kit::Audio::Wav::Encode16(mono, 1, rate));
    Save(folder, "tone.ogg", AudioTest::EncodeVorbis(stereo, 2, rate));
    Save(folder, "tone.mp3", AudioTest::EncodeMp3(mono, 1, rate));
}

// Encodes an RGBA image in memory with libjpeg, as progressive or greyscale on request. The order
// of the setup calls matters, since later ones build on what earlier ones stored, and all of them
// must come before compression starts.
std::vector<uint8_t> Jpeg(const Kit::Image& image, bool progressive, bool grey) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    // The standard handler prints a message and exits the process on a fatal error, so no call
    // below needs a result check.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and size 0, the library allocates the output itself and may move it as
    // it grows. The pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(image.width);
    encoder.image_height = static_cast<JDIMENSION>(image.height);
    // Four bytes per pixel go in, but JPEG has no alpha channel, so the fourth is skipped.
    encoder.input_components = 4;
    encoder.in_color_space = JCS_EXT_RGBA;
    // Derives its settings from the input colour space, which must therefore be set already.
    jpeg_set_defaults(&encoder);
    // Has to follow the defaults, which would otherwise put the colour output back.
    if (grey) jpeg_set_colorspace(&encoder, JCS_GRAYSCALE);
    // The scan script depends on the number of components, so it comes after the choice of
    // greyscale.
    if (progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    // JPEG takes its rows from the top down, so the loop makes row height - 1 the top line and row
    // 0 the bottom one.
    for (int y = image.height - 1; y >= 0; --y) {
        // libjpeg's row type is not const, though the compressor only reads from it.
        JSAMPROW row[1] = {const_cast<uint8_t*>(image.Pixel(0, y))};
        jpeg_write_scanlines(&encoder, row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // Copied out first, because destroying the encoder does not release this buffer and the caller
    // must free it.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void Pictures(const fs::path& folder) {
    Kit::Image image;
    image.width = 24;
    image.height = 16;
    // Pixel storage must exist before the loop writes through Pixel: 24 * 16 * 4 = 1536 bytes.
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            // The factors keep every channel within a byte without wrapping: at most 23 * 10 = 230
            // for red, 15 * 15 = 225 for green and 31 * 8 = 248 for blue, while alpha falls from
            // 255 to 163.
            p[0] = static_cast<uint8_t>(x * 10);
            p[1] = static_cast<uint8_t>(y * 15);
            p[2] = static_cast<uint8_t>((x ^ y) * 8);
            p[3] = static_cast<uint8_t>(255 - x * 4);
        }
    Save(folder, "rgba.png", image.EncodePng());
    // One picture in three encodings, so the decoder meets sequential and progressive scans as
    // well as single-component data.
    Save(folder, "baseline.jpg", Jpeg(image, false, false));
    Save(folder, "progressive.jpg", Jpeg(image, true, false));
    Save(folder, "grey.jpg", Jpeg(image, false, true));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; otherwise nothing is written and the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Subfolders carry the target's name without its Fuzz suffix, as JsonRecords does for
    // JsonRecordsFuzz, so a renamed target needs its folder renamed here too.
    Records(root / "JsonRecords");
    FishingReplies(root / "FishingReplies");
    PokerReplies(root / "PokerReplies");
    Documents(root / "LayoutDocument");
    Sheets(root / "StyleSheet");
    Sounds(root / "AudioDecoder");
    Pictures(root / "Image");
    return 0;
}

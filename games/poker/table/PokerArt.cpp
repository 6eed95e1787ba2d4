/*
 * Turns a picture path into a texture by painting it on a PokerCanvas: Draw looks at the folder,
 * paints cards and chips here and passes the other folders on to PokerArtParts. Shapes are
 * distance functions, negative inside, and later fills cover earlier ones. Pictures may also be
 * painted ahead of need: the steps from RoomSteps, PrepareInterface and PrepareChipIcon put
 * textures into one shared map, from which TakePrepared hands each out once. The steps of one room
 * picture share a canvas and must run in the order given. DropPrepared empties the map.
 */
#include "games/poker/table/PokerArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "games/poker/protocol/CardCode.h"
#include "games/poker/table/PokerArtParts.h"
#include "games/poker/table/PokerCanvas.h"
#include "kit/core/StaticResets.h"

namespace Games::Poker {

namespace {

using C = Kit::Color;
using Tex = std::shared_ptr<Kit::Gfx::Texture>;
using Canvas = PokerCanvas;

// substr clamps the length, so a string shorter than the prefix just compares unequal.
bool Starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// ---- cards ----------------------------------------------------------------------------------------

float SuitShape(char suit, Pt p, Pt c, float s) {
    // Any letter other than h, d or s comes out as a club, so the code has to be validated before
    // it gets here.
    switch (suit) {
        case 'h':
            return Canvas::Heart(p, c, s);
        case 'd':
            return Canvas::Diamond(p, c, s);
        case 's':
            return Canvas::Spade(p, c, s);
        default:
            return Canvas::Club(p, c, s);
    }
}

// Reads code[0] and code[1] without a length check; Draw calls it only after CardCode::Valid has
// accepted the code.
Tex CardFace(std::string_view code) {
    constexpr int W = 152, H = 212;
    Canvas cv(W, H);
    const Pt mid{W / 2.0f, H / 2.0f};
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, mid, {W / 2.0f - 1, H / 2.0f - 1}, 16);
        },
        C{0.62f, 0.64f, 0.7f, 1});
    // The white face is inset 2.5 further than the grey box, and its corner radius is 2.5 smaller
    // (13.5 against 16), so the grey rim stays equally wide round the corners.
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, mid, {W / 2.0f - 3.5f, H / 2.0f - 3.5f}, 13.5f);
        },
        [&](Pt p) {
            return Canvas::Mix(C{1, 1, 1, 1}, C{0.93f, 0.94f, 0.96f, 1}, p.y / H);
        });
    const char suit = code[1];
    const bool red = suit == 'h' || suit == 'd';
    const C ink = red ? C{0.84f, 0.1f, 0.14f, 1} : C{0.1f, 0.11f, 0.14f, 1};
    // "10" is the one rank with two characters; its centre moves from x = 42 to x = 50 so that the
    // wider text keeps clear of the left edge.
    const std::string rank = code[0] == 'T' ? "10" : std::string(1, code[0]);
    // Large index in the corner so that the card reads even at a third of its size.
    cv.Text(rank, {rank.size() > 1 ? 50.0f : 42.0f, 46}, 62, ink, 3);
    cv.Fill([&](Pt p) { return SuitShape(suit, p, {42, 104}, 50); }, ink);
    cv.Fill([&](Pt p) { return SuitShape(suit, p, {104, 160}, 82); }, ink);
    return cv.ToTexture("poker:card:" + std::string(code));
}

Tex CardBack() {
    constexpr int W = 152, H = 212;
    Canvas cv(W, H);
    const Pt mid{W / 2.0f, H / 2.0f};
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, mid, {W / 2.0f - 1, H / 2.0f - 1}, 16);
        },
        C{0.97f, 0.96f, 0.93f, 1});
    const C deep{0.55f, 0.07f, 0.12f, 1}, light{0.78f, 0.16f, 0.2f, 1};
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, mid, {W / 2.0f - 9, H / 2.0f - 9}, 10);
        },
        [&](Pt p) {
            // A diamond lattice.
            const float u = std::fmod(std::fabs(p.x - mid.x + p.y - mid.y), 22.0f);
            // u and v measure along the two diagonals, repeating every 22. The fabs matters
            // because fmod keeps the sign: a negative value would always be below 2.2 and turn
            // half the card into line colour. At 11 to the right of the middle both are 11, so the
            // pixel is deep red.
            const float v = std::fmod(std::fabs(p.x - mid.x - (p.y - mid.y)), 22.0f);
            const bool line = u < 2.2f || v < 2.2f;
            return line ? light : deep;
        });
    cv.Fill(
        [&](Pt p) {
            // fabs(distance) - w turns a filled shape into an outline of half-width w centred on
            // its edge, here 2.4 wide. The other rings and lines in these pictures are made the
            // same way.
            return std::fabs(Canvas::Box(p, mid, {W / 2.0f - 15, H / 2.0f - 15}, 7)) - 1.2f;
        },
        C{0.98f, 0.85f, 0.5f, 0.9f});
    cv.Fill([&](Pt p) { return Canvas::Circle(p, mid, 30); }, deep);
    cv.Fill([&](Pt p) { return std::fabs(Canvas::Circle(p, mid, 30)) - 2.5f; }, C{0.98f, 0.85f, 0.5f, 1});
    cv.Fill([&](Pt p) { return Canvas::Spade(p, mid, 36); }, C{0.98f, 0.85f, 0.5f, 1});
    return cv.ToTexture("poker:card:back");
}

// ---- chips ----------------------------------------------------------------------------------------

C ChipColour(std::string_view name) {
    // "white" has no test of its own: it falls through to the last colour, as would any unknown
    // name. Draw therefore checks the name first.
    if (name == "gold") return {0.93f, 0.72f, 0.2f, 1};
    if (name == "purple") return {0.52f, 0.24f, 0.72f, 1};
    if (name == "black") return {0.14f, 0.14f, 0.17f, 1};
    if (name == "green") return {0.1f, 0.58f, 0.3f, 1};
    if (name == "red") return {0.84f, 0.14f, 0.16f, 1};
    return {0.94f, 0.94f, 0.92f, 1};
}

// A chip seen from above at a slant: 4 : 3, a rim band below the top face.
Tex Chip(std::string_view colourName) {
    constexpr int W = 128, H = 96;
    Canvas cv(W, H);
    const C base = ChipColour(colourName);
    // The usual off-white stripe would vanish on a white chip, so that one gets blue stripes.
    const bool white = colourName == "white";
    const C stripe = white ? C{0.2f, 0.45f, 0.85f, 1} : C{0.97f, 0.97f, 0.95f, 1};
    const Pt top{64, 38}, low{64, 54};
    const float rx = 60, ry = 34;
    // Side band: the lower ellipse and the box between the two.
    auto side = [&](Pt p) {
        // The box runs from y = 38 to 54, the centres of the two ellipses, and min joins it to the
        // lower one. The top face is painted afterwards and covers the upper part of this band.
        const float band = Canvas::Box(p, {64, 46}, {rx, 8}, 0);
        return std::min(band, Canvas::Ellipse(p, low, rx, ry));
    };
    cv.Fill(side, [&](Pt p) {
        const float a = std::atan2((p.y - 46) / ry, (p.x - 64) / rx);
        const bool s = std::fmod(a * 6 / 3.14159f + 12.5f, 2.0f) < 0.6f;
        return Canvas::Shade(s ? stripe : base, 0.72f);
    });
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, top, rx, ry); },
            [&](Pt p) {
                const float dx = (p.x - top.x) / rx, dy = (p.y - top.y) / ry;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::atan2(dy, dx);
                // The angle is scaled to -6..6, and adding 12.25 keeps it positive for fmod. A
                // period of 2 gives six stripes round the rim, one centred on angle 0: there 12.25
                // leaves 0.25, below 0.5, so it is stripe; at 30 degrees 13.25 leaves 1.25, so it
                // is base.
                const bool edge = r > 0.78f && std::fmod(a * 6 / 3.14159f + 12.25f, 2.0f) < 0.5f;
                C c = edge ? stripe : base;
                if (r < 0.62f && r > 0.55f) c = Canvas::Mix(c, stripe, 0.7f);
                return Canvas::Mix(c, C{1, 1, 1, 1}, 0.18f * (1 - (p.y - 4) / 60));
            });
    return cv.ToTexture("poker:chip:" + std::string(colourName));
}

Tex DealerButton() {
    constexpr int W = 92, H = 70;
    Canvas cv(W, H);
    cv.Fill(
        [&](Pt p) {
            return std::min(Canvas::Box(p, {46, 36}, {44, 6}, 0), Canvas::Ellipse(p, {46, 42}, 44, 26));
        },
        C{0.7f, 0.7f, 0.68f, 1});
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {46, 30}, 44, 26); }, C{0.98f, 0.98f, 0.96f, 1});
    cv.Fill(
        [&](Pt p) {
            return std::fabs(Canvas::Ellipse(p, {46, 30}, 36, 20)) - 1.2f;
        },
        C{0.8f, 0.62f, 0.2f, 1});
    cv.Text("D", {46, 30}, 26, C{0.12f, 0.12f, 0.14f, 1}, 2);
    return cv.ToTexture("poker:chip:dealer");
}

}  // namespace

// Each substr cuts off exactly the prefix just tested, including the letter before a number:
// "Avatars/a3" passes on "3". A name that its folder does not know ends as null.
Tex PokerArt::Draw(std::string_view path) {
    if (Starts(path, "Cards/")) {
        const std::string_view code = path.substr(6);
        if (code == "back") return CardBack();
        if (CardCode::Valid(code)) return CardFace(code);
        return nullptr;
    }
    if (Starts(path, "Chips/")) {
        const std::string_view name = path.substr(6);
        if (name == "dealer") return DealerButton();
        if (Starts(name, "chip_")) {
            const std::string_view colour = name.substr(5);
            // Without this list a misspelt colour would give a white chip instead of null. A new
            // colour has to be added both here and in ChipColour.
            for (const char* known : {"gold", "purple", "black", "green", "red", "white"})
                if (colour == known) return Chip(colour);
        }
        return nullptr;
    }
    if (Starts(path, "Ui/")) return PokerArtParts::Ui(path.substr(3));
    if (Starts(path, "Room/")) return PokerArtParts::Room(path.substr(5));
    if (Starts(path, "Avatars/a")) return PokerArtParts::Avatar(path.substr(9));
    if (Starts(path, "Emoji/e")) return PokerArtParts::Emoji(path.substr(7));
    return nullptr;
}

// ---- painting ahead ---------------------------------------------------------------------------

namespace {

// The map is built on first use. std::less<> lets TakePrepared search with a string_view without
// making a string.
std::map<std::string, Tex, std::less<>>& Prepared() {
    static std::map<std::string, Tex, std::less<>> prepared;
    return prepared;
}

void Keep(const std::string& path, Tex texture) {
    // Nulls are not stored, so a picture that could not be made looks the same to TakePrepared as
    // one never prepared. Keeping a path again replaces its texture.
    if (!texture) return;
    texture->GlName();  // sent to the GPU in this step, not in the build's first frame
    Prepared()[path] = std::move(texture);
}

// Rows a step of a big picture: about a tenth of a frame budget's worth on a software GL.
constexpr int BandRows = 120;

}  // namespace

std::vector<std::function<void()>> PokerArt::RoomSteps() {
    std::vector<std::function<void()>> steps;
    for (const char* name : {"room", "table"}) {
        const auto painting = PokerArtParts::RoomPainting(name);
        if (!painting) continue;
        // The steps of one picture share this slot, which stays empty until the first band runs,
        // so listing the steps allocates no canvas.
        auto canvas = std::make_shared<std::unique_ptr<Canvas>>();
        const std::string path = std::string("Room/") + name;
        // The room's 470 rows give bands from 0, 120, 240 and 360, so four steps, and so do the
        // table's 431. Each step holds its own copy of the painting, since the local one is gone
        // by the time it runs.
        for (int from = 0; from < painting->height; from += BandRows)
            steps.emplace_back([canvas, painting = *painting, path, from] {
                if (from == 0) *canvas = std::make_unique<Canvas>(painting.width, painting.height);
                // The slot is empty if the first band has not run or the picture is already
                // finished; the step then does nothing.
                if (!*canvas) return;
                (*canvas)->SetRows(from, from + BandRows);
                painting.paint(**canvas);
                // Only the last band goes on to make the texture: for the room 360 + 120 = 480
                // passes 470. Its path is the one Draw would be asked for, so TakePrepared finds
                // it.
                if (from + BandRows < painting.height) return;
                Keep(path, (*canvas)->ToTexture(painting.name, painting.mipmaps));
                // Frees the canvas now; otherwise it would live as long as the list of steps.
                canvas->reset();
            });
    }
    steps.emplace_back([] { Keep("Room/dealer", Draw("Room/dealer")); });
    return steps;
}

// Paints all its pictures within the one call, unlike the banded steps of RoomSteps.
void PokerArt::PrepareInterface() {
    for (const char* path :
         {"Cards/back", "Ui/pill", "Ui/pill_gold", "Chips/dealer", "Ui/banner", "Ui/tile", "Ui/pill_grey",
          "Ui/btn_action_dim", "Ui/btn_action_red", "Ui/btn_action", "Ui/btn_action_on"})
        Keep(path, Draw(path));
}

void PokerArt::PrepareChipIcon() { Keep("Ui/chip_icon", Draw("Ui/chip_icon")); }

// Moves the texture out and removes the entry, so a second call for the same path returns null and
// the map keeps no reference to it.
Tex PokerArt::TakePrepared(std::string_view path) {
    auto& prepared = Prepared();
    const auto it = prepared.find(path);
    if (it == prepared.end()) return nullptr;
    Tex texture = std::move(it->second);
    prepared.erase(it);
    return texture;
}

void PokerArt::DropPrepared() { Prepared().clear(); }

KIT_STATIC_RESET(PokerArt::DropPrepared)

}  // namespace Games::Poker

// The cabinet's construction: the two layouts, the fit, the track of 24 tiles with its lamps, the
// centre field (sunburst, ring lines, line lamps, bonus rings, code display, message line) and
// the marquee lamps along the edge.

#include <algorithm>
#include <cmath>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/rules/FruitNames.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Element.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"
#include "platform/ui/GameArt.h"

namespace Games::FruitMachine {

using Kit::UI::Length;
using Kit::UI::PickingMode;
using Kit::UI::Vec2;

// Builds the cabinet's element tree and keeps raw pointers to the parts that change later, such as
// lamps, tiles, rings and texts. Fit picks a layout and its scale, and Build then makes a fresh
// tree for that layout, hands its ownership to the caller and resets the lamp and ring state held
// for the previous one. Build calls BuildTrack, which places the tiles by GridOf and the lamps by
// LampPoint, and ends in BuildCentre. Lamps and rings start dark; a ring's lit look comes from a
// class that DrawGem reads at each paint. The LED glow image is the one thing shared between
// views.
const Kit::Color FruitCabinetView::LedOff{0.26f, 0.03f, 0.03f, 1};
const Kit::Color FruitCabinetView::LedOn{1, 0.3f, 0.22f, 1};
const Kit::Color FruitCabinetView::LedDark{0.16f, 0.07f, 0.06f, 1};
const std::array<Kit::Color, 3> FruitCabinetView::Rgb{
    Kit::Color{1, 0.16f, 0.2f, 1}, Kit::Color{0.2f, 1, 0.32f, 1}, Kit::Color{0.22f, 0.5f, 1, 1}};

// The pentagon is symmetric about x = 338, not the field's middle.
const std::array<FruitCabinetView::Ring, 5> FruitCabinetView::Rings{{
    {LuckyKind::AllWin, {338, 100}, {0.84f, 0.11f, 0.15f, 1}},
    {LuckyKind::SmallThree, {534, 238}, {0.95f, 0.7f, 0.06f, 1}},
    {LuckyKind::FireTrain, {458, 460}, {0.12f, 0.43f, 0.88f, 1}},
    {LuckyKind::SmallFour, {218, 460}, {0.12f, 0.63f, 0.28f, 1}},
    {LuckyKind::BigThree, {142, 238}, {0.52f, 0.2f, 0.76f, 1}},
}};

// Kinds that have no entry in Rings, such as NotLucky, get the dark red at the end.
Kit::Color FruitCabinetView::RingColour(LuckyKind kind) {
    for (const Ring& ring : Rings)
        if (ring.kind == kind) return ring.colour;
    return {0.47f, 0.05f, 0, 1};
}

// Only the address of the ruleset is kept, so the ruleset must outlive this view. Nothing is built
// here; the element pointers are filled in by Build.
FruitCabinetView::FruitCabinetView(FruitMachineTheme theme, const FruitRuleset& rules, bool performanceMode)
    : theme_(std::move(theme)),
      rules_(&rules),
      performance_(performanceMode),
      ledOn_(LedOn),
      ringOn_(LuckyKind::NotLucky) {}

FruitCabinetView::~FruitCabinetView() = default;

// ---- building blocks ----------------------------------------------------------------------------

FruitCabinetView::Element* FruitCabinetView::Box(const char* cls, Element* parent) {
    // The parent holds the new element; the returned pointer is only for further set-up and is
    // valid as long as the tree is.
    Element* made = parent->AddNew<Element>();
    made->AddClass(cls);
    return made;
}

FruitCabinetView::Element* FruitCabinetView::Spacer(Element* parent, float size, bool horizontal) {
    Element* gap = Box("fm-spacer", parent);
    gap->SetPickingMode(PickingMode::Ignore);
    auto& s = gap->Style();
    // Without this the flex layout could squeeze the gap when the row or column is short of room,
    // and the fixed distances would be lost.
    s.flexShrink = 0.f;
    if (horizontal)
        s.width = Length::Px(size);
    else
        s.height = Length::Px(size);
    return gap;
}

void FruitCabinetView::Bg(Element* element, const Tex& texture) {
    Kit::UI::BackgroundImage image;
    image.texture = texture;
    element->Style().backgroundImage = image;
}

Kit::UI::Label* FruitCabinetView::AddLabel(Element* parent, const char* cls, std::string text) {
    auto* label = parent->AddNew<Kit::UI::Label>(std::move(text));
    label->AddClass(cls);
    // Labels lie over tiles and rings, so they must not catch the pointer in place of what is
    // beneath them.
    label->SetPickingMode(PickingMode::Ignore);
    return label;
}

namespace {

void Place(Kit::UI::Element* e, float left, float top) {
    e->Style().left = Length::Px(left);
    e->Style().top = Length::Px(top);
}

void Size(Kit::UI::Element* e, float width, float height) {
    e->Style().width = Length::Px(width);
    e->Style().height = Length::Px(height);
}

}  // namespace

// ---- layout ------------------------------------------------------------------------------------

Vec2 FruitCabinetView::SizeOf(Layout layout) {
    // Any value other than Tall gets the wide size.
    return layout != Layout::Tall ? Vec2{WideWidth, WideHeight} : Vec2{TallWidth, TallHeight};
}

// For each layout the scale is the smaller of the width and height ratios, so the whole cabinet
// fits the stage; the layout with the larger scale wins. An exact tie, including a stage of size
// zero where both scales are 0, goes to Tall.
std::pair<FruitCabinetView::Layout, float> FruitCabinetView::Fit(float stageWidth, float stageHeight) {
    const float wide = std::min(stageWidth / WideWidth, stageHeight / WideHeight);
    const float tall = std::min(stageWidth / TallWidth, stageHeight / TallHeight);
    if (wide > tall) return {Layout::Wide, wide};
    return {Layout::Tall, tall};
}

// Maps a track index to column and row on the edge of a 7 by 7 grid, clockwise from the top left:
// 0 to 6 along the top, 7 to 11 down the right, 12 to 18 along the bottom from right to left, 19
// to 23 up the left. So 8 gives (6, 2), 14 gives (4, 6) and 20 gives (0, 4). The index must lie in
// 0 to 23; it is not checked.
std::pair<int32_t, int32_t> FruitCabinetView::GridOf(int32_t index) {
    if (index <= 6) return {index, 0};
    if (index <= 11) return {6, index - 6};
    if (index <= 18) return {18 - index, 6};
    return {0, 24 - index};
}

// Lamp k sits halfway between the centres of tile k and the next one. The modulo closes the loop:
// lamp 23 lies between tile 23 at (0, 1) and tile 0 at (0, 0), so x is Tile / 2 and y is Pitch / 2
// + Tile / 2.
Vec2 FruitCabinetView::LampPoint(int32_t index) {
    const auto a = GridOf(index);
    const auto b = GridOf((index + 1) % TrackLength);
    return {Pitch * static_cast<float>(a.first + b.first) / 2 + Tile / 2,
            Pitch * static_cast<float>(a.second + b.second) / 2 + Tile / 2};
}

namespace {
// A function-local static is made at first use, so the cache does not depend on the initialisation
// order of other statics. LedGlow fills it and Reset empties it.
FruitMachineTheme::Tex& FoundGlow() {
    static FruitMachineTheme::Tex found;
    return found;
}
}  // namespace

void FruitCabinetView::Reset() { FoundGlow().reset(); }
KIT_STATIC_RESET(FruitCabinetView::Reset)

FruitCabinetView::Tex FruitCabinetView::LedGlow() {
    Tex& found = FoundGlow();
    // A cached texture may have been destroyed while this pointer still held it, so being non-null
    // is not enough to reuse it.
    if (found && !found->Destroyed()) return found;
    // A failed load stores nothing, so the next call tries again.
    if (const auto image = Kit::Resources::LoadImage("fm_led_glow")) {
        Kit::Gfx::TextureOptions options;
        options.name = "fm_led_glow";
        found = Kit::Gfx::Texture::FromImage(*image, options);
    }
    return found;
}

std::unique_ptr<Kit::UI::Element> FruitCabinetView::Build(Layout layout) {
    // The new elements start dark and unlit, so the remembered levels, wins, ring and party step
    // must go back to the same start. The lists are cleared because they hold pointers into the
    // previous tree and would otherwise grow with each build.
    current_ = layout;
    litLevel_.fill(0);
    winning_.fill(false);
    lineLeds_.clear();
    marquee_.clear();
    ringOn_ = LuckyKind::NotLucky;
    partyStep_ = partyMode_ = -1;
    payLabels_.clear();

    auto owned = std::make_unique<Element>();
    // The tree belongs to the caller through the returned pointer; root_ only observes it.
    root_ = owned.get();
    root_->SetName("cabinet");
    root_->AddClass("fm-cab");
    root_->AddClass(layout == Layout::Wide ? "fm-cab--wide" : "fm-cab--tall");
    const Vec2 size = SizeOf(layout);
    Size(root_, size.x, size.y);
    Bg(root_, theme_.cabinetBackground);

    Element* frame = Box("fm-cab__frame", root_);
    frame->SetPickingMode(PickingMode::Ignore);
    Bg(frame, theme_.goldFrame);

    // In performance mode marquee_ stays empty, so code that walks it must accept a list without
    // lamps.
    if (!performance_) BuildMarquee(root_, size);

    if (layout == Layout::Wide) {
        Element* row = Box("fm-row", root_);
        BuildTrack(row);
        Spacer(row, 25, true);
        // The right column's width is repeated in each call below; change all of them together,
        // and check that track, 25 px gap and column still fit WideWidth.
        Element* right = Box("fm-right", row);
        right->Style().width = Length::Px(873);
        Displays(right, 873);
        Spacer(right, 14, false);
        SideRow(right, 873);
        Spacer(right, 14, false);
        BetDisplays(right, 873);
        Spacer(right, 6, false);
        BetButtons(right, 873);
        Spacer(right, 12, false);
        Actions(right, 873, 196, 222, 46);
        Spacer(right, 12, false);
        records_ = Box("fm-records", right);
        Bg(records_, theme_.darkPanel);
        // The room for records is known only after layout, so they are fitted whenever the panel's
        // geometry changes. The callback captures this view, which must therefore outlive the
        // tree.
        records_->RegisterCallback<Kit::UI::GeometryChangedEvent>([this](auto&) { FitRecords(); });
    } else {
        // The tall layout has no records panel. Clearing the pointer keeps it from pointing into
        // an earlier wide tree, and its users must expect null.
        records_ = nullptr;
        Element* col = Box("fm-col", root_);
        Displays(col, 952);
        Spacer(col, 12, false);
        BuildTrack(col);
        Spacer(col, 14, false);
        ControlsTall(col);
        Spacer(col, 10, false);
        BetDisplays(col, 952);
        Spacer(col, 6, false);
        BetButtons(col, 952);
        Spacer(col, 14, false);
        Actions(col, 952, 218, 250, 62);
    }
    // Runs after every part is in place, because it is applied to the tree under the root; a label
    // added later is not covered by this call.
    Korvessa::Core::Loc::Apply(root_);
    rootAlive_ = root_;
    return owned;
}

// ---- track ---------------------------------------------------------------------------------------

void FruitCabinetView::BuildTrack(Element* parent) {
    Element* track = Box("fm-track", parent);
    Size(track, TrackSize, TrackSize);
    track->Style().flexShrink = 0.f;
    const auto& tiles = rules_->Track();
    // Both limits matter: the per-tile arrays are indexed up to TrackLength, while a ruleset may
    // supply fewer tiles.
    for (int32_t k = 0; k < TrackLength && k < static_cast<int32_t>(tiles.size()); ++k) {
        const FruitTile& t = tiles[static_cast<size_t>(k)];
        const auto [column, row] = GridOf(k);
        Element* tile = Box("fm-tile", track);
        tile->SetName("fm-tile-" + std::to_string(k));
        Place(tile, Pitch * static_cast<float>(column), Pitch * static_cast<float>(row));
        Bg(tile, theme_.tile);
        tile->Style().backgroundTint = FruitMachineTheme::TileTint(t.Symbol);
        tile->SetPickingMode(PickingMode::Ignore);
        if (t.IsLucky()) tile->AddClass("fm-tile--lucky");

        lit_[static_cast<size_t>(k)] = Box("fm-tile__lit", tile);
        Bg(lit_[static_cast<size_t>(k)], theme_.tileLit);
        win_[static_cast<size_t>(k)] = Box("fm-tile__win", tile);
        Bg(win_[static_cast<size_t>(k)], theme_.tileWin);
        Element* symbol = Box("fm-tile__sym", tile);
        Bg(symbol, theme_.TileSymbol(t.Symbol, k));
        // Bar keeps the full symbol size even when its tile counts as small.
        if (t.Size == TileSize::Small && t.Symbol != FruitSymbol::Bar)
            symbol->AddClass("fm-tile__sym--small");
        symbols_[static_cast<size_t>(k)] = symbol;

        // Only Bar and small tiles show a multiplier; other tiles get no label. Bar takes its own
        // pay style when the theme has a Bar tile image, and the common badge otherwise.
        const char* payClass = nullptr;
        if (t.Symbol == FruitSymbol::Bar)
            payClass = theme_.barTile ? "fm-tile__barpay" : "fm-tile__badge";
        else if (t.Size == TileSize::Small)
            payClass = "fm-tile__badge";
        if (payClass) {
            Kit::UI::Label* pay = AddLabel(tile, payClass, "x" + std::to_string(t.Multiplier));
            // The label is stored with a function that works out its text from whichever ruleset
            // it is given, so the pays can be rewritten without rebuilding the track. It captures
            // the index rather than the tile, which would dangle once its ruleset was gone, and
            // gives "x0" if the other track is shorter.
            payLabels_.push_back({pay, [k](const FruitRuleset& rules) {
                                      const auto& track = rules.Track();
                                      return k < static_cast<int32_t>(track.size())
                                                 ? "x" + std::to_string(
                                                             track[static_cast<size_t>(k)].Multiplier)
                                                 : std::string("x0");
                                  }});
        }
        // Boxes, unlike labels, do not ignore the pointer by themselves, so this covers the lit,
        // win and symbol layers in one go.
        for (const auto& child : tile->HierarchyChildren()) child->SetPickingMode(PickingMode::Ignore);
        tiles_[static_cast<size_t>(k)] = tile;
    }

    const Tex glow = LedGlow();
    // The lamps come in a second pass, after all tiles, because each one straddles two neighbours
    // and must follow both in child order.
    for (int32_t k = 0; k < TrackLength; ++k) {
        const Vec2 at = LampPoint(k);
        Element* halo = Box("fm-ledglow", track);
        halo->SetPickingMode(PickingMode::Ignore);
        Bg(halo, glow);
        halo->Style().opacity = 0.f;
        // The offsets 35 here and 13 below centre the lamp only while the style sheet makes the
        // halo 70 px and the dot 26 px wide; change them together.
        Place(halo, at.x - 35, at.y - 35);
        ledGlow_[static_cast<size_t>(k)] = halo;

        Element* dot = Box("fm-leddot", track);
        dot->SetPickingMode(PickingMode::Ignore);
        Place(dot, at.x - 13, at.y - 13);
        dot->Style().backgroundColor = LedOff;
        led_[static_cast<size_t>(k)] = dot;

        Element* core = Box("fm-ledcore", dot);
        core->SetPickingMode(PickingMode::Ignore);
        Bg(core, glow);
        core->Style().opacity = 0.f;
        ledCore_[static_cast<size_t>(k)] = core;
    }
    BuildCentre(track);
}

// ---- centre field --------------------------------------------------------------------------------

void FruitCabinetView::BuildCentre(Element* track) {
    Element* centre = Box("fm-centre", track);
    centre->SetPickingMode(PickingMode::Ignore);
    Place(centre, Inner, Inner);
    // Inner is taken off on both sides, which keeps the field centred in the track. Positions in
    // Rings are measured from this field's top left corner, not from the track's.
    Size(centre, TrackSize - 2 * Inner, TrackSize - 2 * Inner);

    Element* clip = Box("fm-centre__clip", centre);
    clip->SetPickingMode(PickingMode::Ignore);
    rays_ = Box("fm-centre__rays", clip);
    rays_->SetPickingMode(PickingMode::Ignore);
    Bg(rays_, theme_.sunburst);

    Element* lines = Box("fm-ringlines", centre);
    lines->SetPickingMode(PickingMode::Ignore);
    lines->SetPaint([](Kit::UI::Painter2D& p) {
        p.strokeColor = {1, 0.85f, 0.4f, 0.9f};
        p.lineWidth = 7;
        p.lineJoin = Kit::UI::LineJoin::Round;
        p.BeginPath();
        // The line visits the rings in table order and closes back to the first, so reordering
        // Rings would make the lines cross. BuildLineLeds follows the same order.
        p.MoveTo(Rings[0].centre);
        for (size_t i = 1; i < Rings.size(); ++i) p.LineTo(Rings[i].centre);
        p.ClosePath();
        p.Stroke();
    });

    BuildLineLeds(centre);

    rings_.clear();
    for (const Ring& ring : Rings) {
        Element* gem = Box("fm-ring", centre);
        gem->SetName("fm-ring-" + LuckyKindName(ring.kind));
        gem->SetPickingMode(PickingMode::Ignore);
        Place(gem, ring.centre.x - RingSize / 2, ring.centre.y - RingSize / 2);
        Size(gem, RingSize, RingSize);
        const Kit::Color colour = ring.colour;
        // The element pointer is captured by its own paint function, so it cannot outlive the
        // element. The colour is copied.
        gem->SetPaint([gem, colour](Kit::UI::Painter2D& p) { DrawGem(p, *gem, colour); });
        AddLabel(gem, "fm-ring__name", FruitNames::Bonus(ring.kind));
        // A bonus without a code gets an empty label, so each ring has the same children.
        AddLabel(gem, "fm-ring__code", FruitNames::BonusCode(ring.kind).value_or(""));
        rings_[ring.kind] = gem;
    }

    Element* code = Box("fm-code", centre);
    code->SetPickingMode(PickingMode::Ignore);
    codeValue_ = Led(code, "fm-led--code", "8888");
    codeValue_->SetText("0000");

    messagePanel_ = Box("fm-message", centre);
    Bg(messagePanel_, theme_.ledPanel);
    messagePanel_->SetPickingMode(PickingMode::Ignore);
    message_ = AddLabel(messagePanel_, "fm-message__text", "");
    subMessage_ = AddLabel(centre, "fm-message__sub", "");
}

void FruitCabinetView::BuildLineLeds(Element* centre) {
    // The lamps hang from a holder of their own, so that a lamp's restyle walks its siblings and
    // not every other child of the centre field.
    Element* holder = Box("fm-party", centre);
    holder->SetPickingMode(PickingMode::Ignore);
    int32_t index = 0;
    for (size_t i = 0; i < Rings.size(); ++i) {
        const Vec2 p = Rings[i].centre;
        const Vec2 q = Rings[(i + 1) % Rings.size()].centre;
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Cuts 86.96 px off each end of the edge, so that lamps do not run into the ring centres.
        // From (338, 100) to (534, 238) d is about 239.7, which leaves l at about 65.8.
        const float l = d - 173.92f;
        // Lamps sit at both ends of the stretch, so n lamps make n - 1 gaps, and rounding down
        // keeps each gap at 21 px or more when the stretch allows it. For l = 65.8 that is 3 gaps
        // and 4 lamps, about 21.9 px apart. The minimum of 2 also prevents a division by zero
        // below.
        const int32_t n = std::max(2, static_cast<int32_t>(std::floor(l / 21)) + 1);
        for (int32_t m = 0; m < n; ++m) {
            // Turns the distance from the first ring's centre into a fraction of the edge: in the
            // same example the lamps run from about 0.36 to 0.64. The clamp keeps lamps on the
            // edge if rings are ever moved so close that l turns negative.
            const float t =
                std::clamp((l * static_cast<float>(m) / static_cast<float>(n - 1) + 86.96f) / d, 0.f, 1.f);
            // The index runs on across edges, so the lamps are numbered in one sequence around the
            // pentagon.
            lineLeds_.push_back(AddLamp(holder, {p.x + dx * t, p.y + dy * t}, 15, 46, index++));
        }
    }
}

// Makes one lamp centred on the given point, in the parent's coordinates, and returns it switched
// off: glow transparent, dot in LedDark. The glow is added before the dot, so the dot is the later
// sibling. The caller keeps the returned pointers, which stay valid only as long as the tree.
FruitCabinetView::Lamp FruitCabinetView::AddLamp(Element* parent, Vec2 at, float size, float glowSize,
                                                 int32_t index) {
    Element* glow = Box("fm-party__glow", parent);
    glow->SetPickingMode(PickingMode::Ignore);
    Bg(glow, Korvessa::UI::GameArt::Glow());
    Place(glow, at.x - glowSize / 2, at.y - glowSize / 2);
    Size(glow, glowSize, glowSize);
    glow->Style().opacity = 0.f;

    Element* dot = Box("fm-party__dot", parent);
    dot->SetPickingMode(PickingMode::Ignore);
    Place(dot, at.x - size / 2, at.y - size / 2);
    Size(dot, size, size);
    dot->Style().SetBorderRadius(Length::Px(size / 2));
    dot->Style().backgroundColor = LedDark;
    return {dot, glow, index};
}

void FruitCabinetView::BuildMarquee(Element* root, Vec2 size) {
    Element* holder = Box("fm-party", root);  // as for the line lamps
    holder->SetPickingMode(PickingMode::Ignore);
    // Corners run clockwise from the top left, 13 px inside the edge; the lamp numbers follow the
    // same way round.
    const std::array<Vec2, 4> corners{Vec2{13, 13}, Vec2{size.x - 13, 13}, Vec2{size.x - 13, size.y - 13},
                                      Vec2{13, size.y - 13}};
    int32_t index = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Rounds to the nearest count, so the spacing is close to 34 px but not exact: a side of
        // 1000 px gets 29 lamps about 34.5 px apart.
        const int32_t n = std::max(1, static_cast<int32_t>(std::nearbyint(length / 34)));
        for (int32_t m = 0; m < n; ++m) {
            // Divides by n, not n - 1 as the line lamps do: the far corner is left out because the
            // next side starts there, and it would otherwise get two lamps.
            const float t = static_cast<float>(m) / static_cast<float>(n);
            marquee_.push_back(
                AddLamp(holder, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, 11, 34, index++));
        }
    }
}

// ---- the gem of a ring -------------------------------------------------------------------------

namespace {

// Only sets the path; the caller must fill or stroke it before starting another. With y pointing
// down, -90 degrees is the top, so the hexagon stands on a point.
void Hexagon(Kit::UI::Painter2D& p, Vec2 c, float r) {
    constexpr float Angles[] = {-90, -30, 30, 90, 150, 210};
    p.BeginPath();
    for (size_t i = 0; i < 6; ++i) {
        const float a = Angles[i] * 3.14159265f / 180;
        const Vec2 point{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        if (i == 0)
            p.MoveTo(point);
        else
            p.LineTo(point);
    }
    p.ClosePath();
}

// Uses the same angles as Hexagon, so 210, 270 and 330 degrees are its upper left, top and upper
// right corners.
Vec2 At(Vec2 c, float r, float degrees) {
    const float a = degrees * 3.14159265f / 180;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Moves each channel the fraction f of its way to 1, so no channel leaves the range: 0.84 with f =
// 0.38 becomes about 0.90, and 0.11 becomes about 0.45. An alpha of 1 stays 1.
Kit::Color TowardWhite(Kit::Color c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a + (1 - c.a) * f};
}

}  // namespace

void FruitCabinetView::DrawGem(Kit::UI::Painter2D& p, const Element& ring, Kit::Color colour) {
    const float w = ring.Layout().width, h = ring.Layout().height;
    const Vec2 c{w / 2, h / 2};
    const float r = std::min(w, h) / 2;
    // The innermost outline has radius r - 15, so a smaller ring, or one not yet laid out with
    // size 0, would give tiny or negative radii.
    if (r <= 16) return;
    // Read at paint time, so changing the class shows only once the ring is painted again.
    const bool on = ring.HasClass("fm-ring--on");
    p.fillColor = on ? Kit::Color{1, 1, 0.86f, 1} : Kit::Color{1, 0.84f, 0.43f, 1};
    // The hexagons are filled from the outside in, each covering the middle of the one before.
    // What stays visible is a 6 px rim, a 3 px dark band and the coloured face; another order
    // would hide the inner layers.
    Hexagon(p, c, r);
    p.Fill();
    p.fillColor = {0.25f, 0.08f, 0.02f, 1};
    Hexagon(p, c, r - 6);
    p.Fill();
    p.fillColor = on ? TowardWhite(colour, 0.38f) : colour;
    Hexagon(p, c, r - 9);
    p.Fill();
    const float a = r - 9;
    p.fillColor = {1, 1, 1, on ? 0.22f : 0.13f};
    p.BeginPath();
    // A band of light along the two upper edges of the face: out along the corners at full radius,
    // then back at 0.72 of it. With r = 60 the band lies between corner radii 51 and about 36.7.
    p.MoveTo(At(c, a, 210));
    p.LineTo(At(c, a, 270));
    p.LineTo(At(c, a, 330));
    p.LineTo(At(c, 0.72f * a, 330));
    p.LineTo(At(c, 0.72f * a, 270));
    p.LineTo(At(c, 0.72f * a, 210));
    p.ClosePath();
    p.Fill();
    p.strokeColor = {1, 1, 1, 0.35f};
    p.lineWidth = 2;
    Hexagon(p, c, r - 15);
    p.Stroke();
}

}  // namespace Games::FruitMachine

// The widget kit: styled texts, nine-slice frames, pills, the four kinds of buttons, style helpers
// and the short coin format. Every button clicks audibly before its action.
#include <algorithm>
#include <cmath>

#include "games/poker/table/PokerArt.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/text/NumberFormat.h"

namespace Games::Poker {

namespace {

using namespace Kit::UI;

// Builds and styles the table's widgets. The builders return elements that the caller owns until
// it adds them to the tree; Layer is the exception, adding its element to the stage itself.
// Pictures go through SetImage to Tex, which caches textures by path, and button skins go through
// SkinButton, where Skin maps names to sprites and an admin choice may take over. TickButton and
// GameButton start from BarButton and override parts of its style, so their changes must follow
// that call. Clicks are wrapped here: the audio is held weakly, and a missing sound or action is
// skipped.
std::function<void()> Clicking(PokerAudio* audio, std::function<void()> click) {
    Kit::Weak<PokerAudio> sound(audio);
    return [sound, click = std::move(click)] {
        if (sound) sound->Play(PokerSound::Click, 0.6f);
        if (click) click();
    };
}

}  // namespace

PokerScreen::El* PokerScreen::Abs(El* e) {
    e->Style().position = Position::Absolute;
    return e;
}

// Zero insets on an absolute element stretch it over its parent's whole area.
PokerScreen::El* PokerScreen::Fill(El* e) {
    Abs(e)->Style().SetInset(0, 0, 0, 0);
    return e;
}

// Tries the cache, then the texture files, then a picture prepared earlier, and draws the picture
// only as the last resort.
PokerScreen::TexPtr PokerScreen::Tex(const std::string& path) {
    const auto it = _tex.find(path);
    if (it != _tex.end()) return it->second;
    TexPtr texture = Kit::Gfx::Texture::Load("Poker/" + path);
    if (!texture) texture = PokerArt::TakePrepared(path);
    if (!texture) texture = PokerArt::Draw(path);
    // A null result is stored as well, so a path that failed everywhere is not tried again.
    _tex[path] = texture;
    return texture;
}

void PokerScreen::SetImage(El* e, const std::string& path) {
    if (!e) return;
    TexPtr texture = Tex(path);
    // Without a texture the element keeps the image it had.
    if (!texture) return;
    BackgroundImage image;
    image.texture = std::move(texture);
    e->Style().backgroundImage = image;
}

// The borders come as left, top, right, bottom, unlike in Sliced, which takes top, right, bottom,
// left; swapping the two calls without reordering the numbers distorts the frame.
void PokerScreen::Slice(El* e, const std::string& path, int l, int t, int r, int b, float scale) {
    if (!e) return;
    SetImage(e, path);
    auto& s = e->Style();
    // Drops a scale mode set earlier, such as the ScaleToFit of Img; Sliced leaves it alone.
    s.backgroundScaleMode.reset();
    s.sliceLeft = static_cast<float>(l);
    s.sliceTop = static_cast<float>(t);
    s.sliceRight = static_cast<float>(r);
    s.sliceBottom = static_cast<float>(b);
    s.sliceScale = scale;
}

void PokerScreen::Sliced(El* e, const std::string& path, int top, int right, int bottom, int left) {
    if (!e) return;
    SetImage(e, path);
    auto& s = e->Style();
    s.sliceTop = static_cast<float>(top);
    s.sliceRight = static_cast<float>(right);
    s.sliceBottom = static_cast<float>(bottom);
    s.sliceLeft = static_cast<float>(left);
    s.sliceScale = 0.5f;
}

void PokerScreen::Round(El* e, float r) { e->Style().SetBorderRadius(r); }

void PokerScreen::Pad(El* e, float x, float y) {
    auto& s = e->Style();
    s.paddingLeft = s.paddingRight = x;
    s.paddingTop = s.paddingBottom = y;
}

void PokerScreen::Border(El* e, float w, ColorF c) {
    e->Style().SetBorderWidth(w);
    e->Style().SetBorderColor(c);
}

// Turns a centre into a corner: (100, 50) with 34 by 26 gives left 83 and top 37. The element must
// already be absolute, as this sets only offsets and size.
void PokerScreen::Place(El* e, Vec2 center, float w, float h) {
    auto& s = e->Style();
    s.left = center.x - w / 2;
    s.top = center.y - h / 2;
    s.width = w;
    s.height = h;
}

void PokerScreen::Show(El* e, bool on) {
    if (!e) return;
    // A name in HiddenKeys wins over the request, so such an element stays hidden even when on is
    // true. The name must be set before this call.
    e->Style().display = on && !HiddenKeys.count(e->Name()) ? Display::Flex : Display::None;
}

bool PokerScreen::Shown(const El* e) {
    if (!e) return false;
    const auto& own = e->InlineStyle().display;
    // An inline None, as Show writes it, settles the answer without asking the resolved style.
    if (own && *own == Display::None) return false;
    return e->Resolved().display != Display::None;
}

// Several names share one sprite, and a name not in the table passes through unchanged. Only an
// absent name gives an absent result, which lets SkinButton dereference it.
std::optional<std::string> PokerScreen::Skin(const std::optional<std::string>& name) {
    if (!name) return name;
    static const std::map<std::string, std::string> sprites = {
        {"btn_red", "btn_action_red"},     {"btn_blue", "btn_action"},    {"btn_teal", "btn_action"},
        {"btn_green", "btn_action"},       {"btn_gold", "btn_action_on"}, {"btn_dark", "btn_action_dim"},
        {"btn_teal_dim", "btn_action_dim"}};
    const auto it = sprites.find(*name);
    return it == sprites.end() ? name : std::optional<std::string>(it->second);
}

// Thousands are kept up to ten million: 250,000 gives 250K, 2,500,000 gives 2500K and 12,500,000
// gives 12.5M. Smaller and negative amounts are written in full.
std::string PokerScreen::Coins(int64_t v) {
    if (v >= 10'000'000) return Kit::Text::FormatNumber(static_cast<double>(v) / 1'000'000.0, "0.#") + "M";
    if (v >= 100'000) return Kit::Text::FormatNumber(static_cast<double>(v) / 1'000.0, "0.#") + "K";
    return Kit::Text::N0(v);
}

std::unique_ptr<PokerScreen::Label> PokerScreen::Text(const std::string& text, float size, ColorF colour,
                                                      bool bold) {
    auto label = std::make_unique<Label>(text);
    auto& s = label->Style();
    s.fontSize = size;
    s.color = colour;
    s.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    s.textAlign = TextAnchor::MiddleCenter;
    s.SetMargin(0);
    s.SetPadding(0);
    s.whiteSpace = WhiteSpace::NoWrap;
    s.textShadow = TextShadow{{0, 2}, 3, ColorF{0, 0, 0, 0.85f}};
    // Clicks pass through the label to whatever lies beneath it.
    label->SetPickingMode(PickingMode::Ignore);
    return label;
}

// The skin is used as a file name directly, without the mapping of Skin.
std::unique_ptr<PokerScreen::El> PokerScreen::Pill(const std::string& skin, float padX, float padY) {
    auto e = std::make_unique<El>();
    Slice(e.get(), "Ui/" + skin, 60, 60, 60, 60, 0.4f);
    Pad(e.get(), padX, padY);
    e->SetPickingMode(PickingMode::Ignore);
    return e;
}

std::unique_ptr<PokerScreen::Button> PokerScreen::BarButton(const std::string& text, const std::string& skin,
                                                            std::function<void()> click, float fontSize) {
    auto b = std::make_unique<Button>(text);
    b->OnClicked(Clicking(_audio, std::move(click)));
    auto& s = b->Style();
    s.flexGrow = 1;
    // With a zero basis and equal growth, buttons in one row share its width evenly, whatever
    // their texts.
    s.flexBasis = 0;
    s.height = 72;
    s.fontSize = fontSize;
    s.fontStyle = FontStyle::Bold;
    s.color = ColorF{1, 1, 1, 1};
    s.textAlign = TextAnchor::MiddleCenter;
    s.textShadow = TextShadow{{0, 2}, 2, ColorF{0, 0, 0, 0.7f}};
    s.backgroundColor = ColorF{0, 0, 0, 0};
    Border(b.get(), 0, ColorF{0, 0, 0, 0});
    SkinButton(b.get(), skin);
    s.marginLeft = s.marginRight = 4;
    s.marginTop = s.marginBottom = 0;
    s.paddingLeft = s.paddingRight = 6;
    s.paddingTop = 0;
    s.paddingBottom = 3;
    // Unlike the labels from Text, a long caption may wrap here.
    s.whiteSpace = WhiteSpace::Normal;
    return b;
}

std::unique_ptr<PokerScreen::Button> PokerScreen::TickButton(const std::string& text,
                                                             std::function<void()> click) {
    auto b = BarButton(text, "btn_teal", std::move(click), 26);
    auto tick = std::make_unique<El>();
    tick->SetName("tick");
    auto& t = Abs(tick.get())->Style();
    t.left = 14;
    t.top = Length::Percent(50);
    // Half of the tick's height, pulling it up from the 50 percent line so that it sits centred.
    t.marginTop = -15;
    t.width = 30;
    t.height = 30;
    SetImage(tick.get(), "Ui/tick");
    t.backgroundScaleMode = ScaleMode::ScaleToFit;
    tick->SetPickingMode(PickingMode::Ignore);
    b->HierarchyInsert(-1, std::move(tick));
    // The tick ends at 14 + 30 = 44, so this padding keeps the caption clear of it; it replaces
    // the 6 set by BarButton.
    b->Style().paddingLeft = 46;
    return b;
}

std::unique_ptr<PokerScreen::Button> PokerScreen::GameButton(const std::string& text, const std::string& skin,
                                                             std::function<void()> click, float w, float h,
                                                             float fontSize) {
    auto b = BarButton(text, skin, std::move(click), fontSize);
    auto& s = b->Style();
    // Growth and the zero basis from BarButton would override the fixed width, so both are undone
    // first.
    s.flexGrow = 0;
    s.flexBasis = Length::Auto();
    s.width = w;
    s.height = h;
    return b;
}

std::unique_ptr<PokerScreen::Button> PokerScreen::TileButton(const std::optional<std::string>& icon,
                                                             std::function<void()> click, float size,
                                                             const std::optional<std::string>& word) {
    auto b = std::make_unique<Button>(word.value_or(""));
    b->OnClicked(Clicking(_audio, std::move(click)));
    auto& s = b->Style();
    // A tile with a word grows with its text and gets side padding; one without is a square.
    s.width = word ? Length::Auto() : Length(size);
    s.height = size;
    s.flexShrink = 0;
    s.backgroundColor = ColorF{0, 0, 0, 0};
    Border(b.get(), 0, ColorF{0, 0, 0, 0});
    Slice(b.get(), "Ui/tile", 24, 24, 24, 24, 0.6f);
    s.marginLeft = s.marginRight = 5;
    s.marginTop = s.marginBottom = 0;
    s.paddingLeft = s.paddingRight = word ? 22.0f : 0.0f;
    s.paddingTop = s.paddingBottom = 0;
    s.fontSize = 28;
    s.fontStyle = FontStyle::Bold;
    s.color = ColorF{1, 1, 1, 1};
    s.textAlign = TextAnchor::MiddleCenter;
    s.textShadow = TextShadow{{0, 2}, 2, ColorF{0, 0, 0, 0.7f}};
    if (icon) {
        auto pic = std::make_unique<El>();
        pic->SetPickingMode(PickingMode::Ignore);
        auto& p = pic->Style();
        p.width = p.height = size * 0.62f;
        p.alignSelf = Align::Center;
        // Centres the icon, less one unit: at size 100 it is 62 high with a margin of 18.
        p.marginTop = size * 0.19f - 1;
        p.flexShrink = 0;
        SetImage(pic.get(), "Ui/ic_" + *icon);
        p.backgroundScaleMode = ScaleMode::ScaleToFit;
        b->HierarchyInsert(-1, std::move(pic));
    }
    return b;
}

// Buttons listed in _adminSkin keep their chosen look through skin changes, with two exceptions:
// btn_gold replaces it, and a name ending in _dim darkens it.
void PokerScreen::SkinButton(El* b, const std::string& skin) {
    const auto admin = _adminSkin.find(b);
    if (admin != _adminSkin.end() && skin != "btn_gold") {
        const bool dim = skin.size() >= 4 && skin.compare(skin.size() - 4, 4, "_dim") == 0;
        const auto& [name, tint] = admin->second;
        if (name == "glass")
            Slice(b, "Ui/tile", 24, 24, 24, 24, 0.6f);
        else
            Slice(b, "Ui/" + *Skin("btn_" + name), 24, 24, 24, 24, 0.75f);
        // Dimming scales the colour to 0.55 and sets the alpha to 0.85 in place of the tint's own.
        b->Style().backgroundTint =
            dim ? ColorF{0.55f * tint.r, 0.55f * tint.g, 0.55f * tint.b, 0.85f} : tint;
        return;
    }
    // Clears the tint left by an earlier call, which would otherwise colour the gold sprite.
    if (admin != _adminSkin.end()) b->Style().backgroundTint = ColorF{1, 1, 1, 1};
    Slice(b, "Ui/" + *Skin(skin), 24, 24, 24, 24, 0.75f);
}

// Sets the size but no position; the caller places it, for instance with Place.
std::unique_ptr<PokerScreen::El> PokerScreen::Img(const std::string& path, float w, float h) {
    auto e = std::make_unique<El>();
    auto& s = Abs(e.get())->Style();
    s.width = w;
    s.height = h;
    SetImage(e.get(), path);
    s.backgroundScaleMode = ScaleMode::ScaleToFit;
    e->SetPickingMode(PickingMode::Ignore);
    return e;
}

std::unique_ptr<PokerScreen::El> PokerScreen::CardPicture(float w, float h,
                                                          const std::optional<std::string>& face) {
    // The back is set first, so a card without a face shows its back.
    auto e = Img("Cards/back", w, h);
    if (face) SetFace(e.get(), face);
    // Scaling around the middle lets Flip fold the card about its centre line.
    e->Style().transformOrigin = TransformOrigin{Length::Percent(50), Length::Percent(50)};
    return e;
}

// Makes a point on the felt for things lying flat. The inner element turns and the outer one
// squashes the turned result, so the flattening stays vertical at any angle. Both have no size and
// pivot on their corner, which keeps the given point fixed. Content belongs in the inner element,
// which SlideCard reaches as child 0.
std::unique_ptr<PokerScreen::El> PokerScreen::Flat(Vec2 at, float angle) {
    auto holder = std::make_unique<El>();
    auto& s = Abs(holder.get())->Style();
    s.left = at.x;
    s.top = at.y;
    s.width = 0;
    s.height = 0;
    s.transformOrigin = TransformOrigin{Length(0), Length(0)};
    s.scale = ScaleXY{1, Squash};
    holder->SetPickingMode(PickingMode::Ignore);
    auto lie = std::make_unique<El>();
    lie->SetName("lie");
    auto& l = Abs(lie.get())->Style();
    l.left = 0;
    l.top = 0;
    l.width = 0;
    l.height = 0;
    l.transformOrigin = TransformOrigin{Length(0), Length(0)};
    l.rotate = angle;
    lie->SetPickingMode(PickingMode::Ignore);
    holder->Add(std::move(lie));
    return holder;
}

PokerScreen::El* PokerScreen::Layer() {
    auto layer = std::make_unique<El>();
    auto& s = Abs(layer.get())->Style();
    s.left = 0;
    s.top = 0;
    s.width = PokerLayout::W;
    s.height = PokerLayout::H;
    // A layer covers the full layout area, so without this it would catch clicks meant for what
    // lies below.
    layer->SetPickingMode(PickingMode::Ignore);
    return _stage->Add(std::move(layer));
}

// Registers the element under its id, replacing an earlier entry, and gives it the name that Show
// checks against HiddenKeys. A null is recorded too; the map does not own the element.
PokerScreen::El* PokerScreen::Key(const std::string& id, El* e) {
    _keys[id] = e;
    if (e) e->SetName("pk-key-" + id);
    return e;
}

}  // namespace Games::Poker

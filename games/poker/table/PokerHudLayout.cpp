// The operator's HUD layout from the table state: keyed controls moved into the HUD, hidden,
// skinned, tinted and retexted; name plates, pot pill, banner and felt texts scaled and
// recoloured. Items are applied only when the layout's text changes; display settings always.
#include "games/poker/table/PokerScreen.h"
#include "kit/json/Json.h"
#include "kit/math/HtmlColor.h"
#include "kit/ui/Query.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {

// An empty or unreadable colour gives nullopt, which callers take as "no colour given" and not as
// black.
std::optional<ColorF> Parsed(const std::string& hex) {
    if (hex.empty()) return std::nullopt;
    const auto c = Kit::HtmlColor::Parse(hex);
    if (!c) return std::nullopt;
    return ColorF{c->r, c->g, c->b, c->a};
}

}  // namespace

void PokerScreen::Colour(El* e, const std::string& hex) {
    if (!e) return;
    if (auto c = Parsed(hex)) e->Style().color = *c;
}

// A missing layout, or one that is not set, returns before _layoutKey is touched, so whatever was
// applied last stays in place.
void PokerScreen::ApplyAdminLayout(const std::optional<LayoutDto>& l) {
    if (!l || !l->set) return;
    const std::string text = Kit::Json::Write(*l);
    const bool changed = text != _layoutKey;
    _layoutKey = text;
    if (changed) {
        // Both collections are refilled by the items below, so entries of the previous layout must
        // go first; without custom items they stay empty.
        HiddenKeys.clear();
        _adminSkin.clear();
        if (l->custom)
            for (const LayoutItemDto& item : l->items) ApplyLayoutItem(item);
    }
    if (l->display) ApplyLayoutDisplay(*l->display);
}

void PokerScreen::ApplyLayoutItem(const LayoutItemDto& item) {
    if (item.id.empty()) return;
    // Ids without a live control are skipped, so a layout may name keys this screen lacks.
    const auto found = _keys.find(item.id);
    if (found == _keys.end() || !found->second) return;
    El* e = found->second;
    // Offsets are measured from the HUD root, so a control in another container is moved there
    // first. Ownership passes through the unique_ptr, and e is taken again from Add.
    if (e->Parent() != _ui) {
        std::unique_ptr<El> moved = e->RemoveFromHierarchy();
        e = _ui->Add(std::move(moved));
    }
    auto& s = e->Style();
    s.position = Position::Absolute;
    s.flexGrow = 0;
    s.flexBasis = Length::Auto();
    s.SetMargin(0);
    s.width = item.w;
    s.height = item.h;
    // Edges, margin and translate are cleared because an earlier layout may have anchored this
    // control to other sides.
    s.left = s.right = s.top = s.bottom = Length::Auto();
    s.translate = Translate{0, 0};
    if (item.ax == "r") {
        s.right = item.x;
    } else if (item.ax == "c") {
        // The centre of the control lands x units from the parent's centre. In a parent 1600 wide,
        // w = 200 and x = -100 put the left edge at 800 - 100 - 100 = 600 and the centre at 700.
        s.left = Length::Percent(50);
        s.translate = Translate{Length::Percent(-50), 0};
        s.marginLeft = item.x;
    } else {
        s.left = item.x;
    }
    if (item.ay == "b") {
        s.bottom = item.y;
    } else if (item.ay == "m") {
        s.top = Length::Percent(50);
        // With y = 20 and h = 60 the margin is -10, so the control's middle sits 20 below the
        // parent's middle.
        s.marginTop = item.y - item.h / 2;
    } else {
        s.top = item.y;
    }
    // The come-back button and the raise panel show and hide by their own rules.
    if (item.id != "imback" && item.id != "raisePanel") {
        if (item.show) {
            Show(e, true);
        } else {
            // The set holds element names, not layout ids.
            HiddenKeys.insert(e->Name());
            Show(e, false);
        }
    }
    const std::optional<ColorF> given = Parsed(item.tint);
    const ColorF tint = given                  ? *given
                        : item.skin == "teal"  ? ColorF{0.55f, 1, 0.95f, 1}
                        : item.skin == "green" ? ColorF{0.6f, 1, 0.55f, 1}
                                               : ColorF{1, 1, 1, 1};
    // With neither skin nor tint the control keeps its picture. A tint alone falls back to the
    // blue skin.
    if (!item.skin.empty() || !item.tint.empty()) {
        const std::string skin = item.skin.empty() ? "blue" : item.skin;
        _adminSkin[e] = {skin, tint};
        if (skin == "glass")
            Slice(e, "Ui/tile", 24, 24, 24, 24, 0.6f);
        else
            Slice(e, "Ui/" + *Skin("btn_" + skin), 24, 24, 24, 24, 0.75f);
        s.backgroundTint = tint;
    }
    const std::optional<ColorF> textColour = Parsed(item.textColor);
    if (textColour) s.color = *textColour;
    if (item.fontSize > 0) s.fontSize = item.fontSize;
    Query::Walk(*e, [&](Element& child) {
        if (&child == e) return;
        auto* label = dynamic_cast<Label*>(&child);
        if (!label) return;
        // The wallet label keeps its own size but still takes the text colour.
        if (item.fontSize > 0 && label != _walletLabel) label->Style().fontSize = item.fontSize;
        if (textColour) label->Style().color = *textColour;
    });
}

void PokerScreen::ApplyLayoutDisplay(const LayoutDisplayDto& d) {
    // A scale of zero or less counts as unset and becomes 1.
    _plateScale = d.plateScale > 0 ? d.plateScale : 1.0f;
    for (SeatView& v : _views) {
        if (!v.Plate) continue;
        v.Plate->SetName("pk-plate");
        v.Plate->Style().scale = ScaleXY{_plateScale, _plateScale};
    }
    if (_potBox) _potBox->Style().scale = ScaleXY{d.potScale, d.potScale};
    if (_banner) _banner->Style().scale = ScaleXY{d.bannerScale, d.bannerScale};
    if (_feltName) _feltName->Style().opacity = d.feltOpacity;
    if (_feltInfo) _feltInfo->Style().opacity = d.feltOpacity;
    Colour(_potLabel, d.potColor);
    Colour(_bannerText, d.bannerColor);
    Colour(_feltName, d.feltColor);
    Colour(_feltInfo, d.feltColor);
    _nameColour = d.nameColor;
    _stackColour = d.stackColor;
}

}  // namespace Games::Poker

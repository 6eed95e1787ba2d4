// The operator's HUD layout on a bound screen: moving a control out of its row, hiding that
// lasts through later shows, skins and tints, texts, the display settings, and what a repeated
// or absent layout leaves alone.
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using namespace Games::Poker;
using Kit::UI::ColorF;
using El = Kit::UI::Element;

// Each test hands its layout straight to the bound screen through ApplyAdminLayout instead of
// sending it by way of the dealer. Checks on InlineStyle can follow at once, while checks on
// WorldBound or Resolved come after ui.Step().
class PokerHudLayoutTest : public PokerFixture {
protected:
    // The ASSERTs matter here: a fatal failure in SetUp keeps googletest from running the test
    // body, which would otherwise use a null screen. The closing step lets the six seats be laid
    // out before a test measures anything.
    void SetUp() override {
        PokerFixture::SetUp();
        ASSERT_TRUE(ui.BindScene("Poker"));
        screen = Screen();
        ASSERT_NE(screen, nullptr);
        screen->BuildSeats(6);
        ui.Step();
    }
    static LayoutItemDto Item(const std::string& id) {
        LayoutItemDto item;
        item.id = id;
        return item;
    }
    // Both flags are raised because they count separately. The display settings test leaves custom
    // alone and still sees its settings applied, whereas a layout with set off changes nothing.
    static LayoutDto Custom(std::vector<LayoutItemDto> items) {
        LayoutDto l;
        l.set = true;
        l.custom = true;
        l.items = std::move(items);
        return l;
    }
    // Reads the recorded names, not the element's own visibility. HiddenKeys is static and holds
    // full element names, so the prefix has to be added to the short id.
    bool Hidden(const std::string& id) const { return PokerScreen::HiddenKeys.count("pk-key-" + id) > 0; }
    PokerScreen* screen = nullptr;
};

TEST_F(PokerHudLayoutTest, ACentredItemLeavesItsRowAndSitsAboveTheHudsBottom) {
    LayoutItemDto fold = Item("fold");
    fold.ax = "c";
    fold.ay = "b";
    fold.y = 20;
    fold.w = 200;
    fold.h = 72;
    screen->ApplyAdminLayout(Custom({fold}));
    ui.Step();
    Kit::UI::Element* e = screen->Keyed("fold");
    ASSERT_EQ(e->Parent(), screen->Hud());
    // Later siblings are drawn over earlier ones, so being the last child puts the moved button on
    // top.
    EXPECT_EQ(screen->Hud()->ChildAt(screen->Hud()->ChildCount() - 1), e);  // above what was there
    const Kit::UI::RectF b = e->WorldBound(), hud = screen->Hud()->WorldBound();
    EXPECT_NEAR(b.width, 200, 0.5f);
    EXPECT_NEAR(b.height, 72, 0.5f);
    // With ax "c" it is the item's middle, not its left edge, that meets the middle of the HUD; x
    // is left at its default.
    EXPECT_NEAR(b.x + b.width / 2, hud.x + hud.width / 2, 0.5f);
    // With ay "b" the y is a gap measured upwards from the HUD's bottom edge. In a HUD 1080 high,
    // the item's bottom would be at 1060 and its top at 988.
    EXPECT_NEAR(hud.YMax() - b.YMax(), 20, 0.5f);
}

TEST_F(PokerHudLayoutTest, AHiddenItemStaysHiddenUntilALayoutWithoutIt) {
    LayoutItemDto emoji = Item("emoji");
    emoji.show = false;
    emoji.w = emoji.h = 76;  // the place it keeps once shown again
    const LayoutDto hide = Custom({emoji});
    screen->ApplyAdminLayout(hide);
    El* tile = screen->Keyed("emoji");
    PokerScreen::Show(tile, true);  // as every later sync does
    // Applying the same layout again must not release the name, or the Show call that follows
    // would bring the tile back.
    screen->ApplyAdminLayout(hide);
    PokerScreen::Show(tile, true);
    ui.Step();
    EXPECT_FALSE(ui.IsShown("pk-key-emoji"));

    // A custom layout with no items drops the name from the hidden set. The test then calls Show
    // itself, as the next sync would, before it expects to see the tile.
    screen->ApplyAdminLayout(Custom({}));
    EXPECT_FALSE(Hidden("emoji"));
    PokerScreen::Show(tile, true);
    ui.Step();
    EXPECT_TRUE(ui.IsShown("pk-key-emoji"));
}

TEST_F(PokerHudLayoutTest, TheRaisePanelIsPlacedButItsVisibilityIsItsOwn) {
    LayoutItemDto panel = Item("raisePanel");
    // For this one id the show flag must be ignored. The panel is opened and closed by play, and a
    // recorded name would block every later Show.
    panel.show = false;
    panel.ax = "r";
    panel.x = 30;
    panel.w = 500;
    panel.h = 200;
    screen->ApplyAdminLayout(Custom({panel}));
    EXPECT_FALSE(Hidden("raisePanel"));
    El* e = screen->Keyed("raisePanel");
    // With ax "r" the x becomes the distance from the right edge, so it lands in the right style
    // and not in left.
    EXPECT_EQ(e->InlineStyle().right, Kit::UI::Length(30));
    PokerScreen::Show(e, true);
    ui.Step();
    EXPECT_TRUE(ui.IsShown("pk-key-raisePanel"));
}

TEST_F(PokerHudLayoutTest, ATintWithoutASkinReskinsTheButtonButGoldStaysBuiltIn) {
    LayoutItemDto call = Item("call");
    // HTML order puts alpha last: FF is red 1, and 80 is 128 of 255, about 0.5.
    call.tint = "#FF000080";
    screen->ApplyAdminLayout(Custom({call}));
    El* e = screen->Keyed("call");
    const ColorF tint = *e->InlineStyle().backgroundTint;
    EXPECT_FLOAT_EQ(tint.r, 1);
    EXPECT_FLOAT_EQ(tint.g, 0);
    EXPECT_NEAR(tint.a, 128 / 255.0f, 1e-4);
    EXPECT_EQ(e->InlineStyle().backgroundImage->texture, screen->Tex("Ui/btn_action"));
    // The dim state keeps the server's sprite, darkened; the gold state is the built-in one.
    screen->SkinButton(e, "btn_teal_dim");
    EXPECT_EQ(e->InlineStyle().backgroundImage->texture, screen->Tex("Ui/btn_action"));
    // Dimming multiplies the server's tint instead of replacing it: red 1 becomes 0.55.
    EXPECT_NEAR(e->InlineStyle().backgroundTint->r, 0.55f, 1e-4);
    screen->SkinButton(e, "btn_gold");
    EXPECT_EQ(e->InlineStyle().backgroundImage->texture, screen->Tex("Ui/btn_action_on"));
    EXPECT_EQ(*e->InlineStyle().backgroundTint, (ColorF{1, 1, 1, 1}));

    // Skins by name, with their tints; a tint that does not parse falls back to the skin's.
    struct Case {
        const char* skin;
        // An empty or unreadable tint leaves the skin's own colour. In the last case "#00f" does
        // parse, each digit is doubled, and blue (0, 0, 1, 1) replaces the colour of the glass
        // skin.
        const char* tint;
        const char* sprite;
        ColorF colour;
    } const cases[] = {{"teal", "", "Ui/btn_action", {0.55f, 1, 0.95f, 1}},
                       {"gold", "", "Ui/btn_action_on", {1, 1, 1, 1}},
                       {"red", "not a colour", "Ui/btn_action_red", {1, 1, 1, 1}},
                       {"green", "#zz", "Ui/btn_action", {0.6f, 1, 0.55f, 1}},
                       {"glass", "#00f", "Ui/tile", {0, 0, 1, 1}}};
    // All cases use the same button, so each layout also has to replace the sprite and tint left
    // by the one before.
    for (const Case& c : cases) {
        LayoutItemDto item = Item("raise");
        item.skin = c.skin;
        item.tint = c.tint;
        screen->ApplyAdminLayout(Custom({item}));
        El* raise = screen->Keyed("raise");
        EXPECT_EQ(raise->InlineStyle().backgroundImage->texture, screen->Tex(c.sprite)) << c.skin;
        EXPECT_EQ(*raise->InlineStyle().backgroundTint, c.colour) << c.skin;
    }
}

TEST_F(PokerHudLayoutTest, TextColourReachesEveryLabelButTheWalletAmountKeepsItsSize) {
    LayoutItemDto wallet = Item("wallet");
    wallet.textColor = "#00ff00";
    wallet.fontSize = 30;
    LayoutItemDto menu = Item("menu");
    menu.fontSize = 34;
    // These are three hex digits but there is no leading '#', so it is not a colour and the label
    // stays white.
    menu.textColor = "bad";
    screen->ApplyAdminLayout(Custom({wallet, menu}));
    ui.Step();
    EXPECT_EQ(screen->WalletLabel()->Resolved().color, (ColorF{0, 1, 0, 1}));
    // The layout asks for 30, yet the amount stays at 24; the colour from the same item is still
    // taken.
    EXPECT_FLOAT_EQ(screen->WalletLabel()->Resolved().fontSize, 24);
    EXPECT_FLOAT_EQ(screen->Keyed("menu")->Resolved().fontSize, 34);
    EXPECT_EQ(screen->Keyed("menu")->Resolved().color, (ColorF{1, 1, 1, 1}));
}

TEST_F(PokerHudLayoutTest, DisplaySettingsScalePlatesPotAndBannerAndColourTheFelt) {
    LayoutDto l;
    l.set = true;
    l.display = LayoutDisplayDto{};
    // A scale of 0 is read as 1, so a field left at zero cannot shrink the plates to nothing.
    l.display->plateScale = 0;
    l.display->potScale = 0;
    l.display->bannerScale = 1.5f;
    l.display->feltOpacity = 0.4f;
    l.display->potColor = "#ff0000";
    l.display->nameColor = "#123456";
    screen->ApplyAdminLayout(l);
    EXPECT_FLOAT_EQ(screen->PlateScale(), 1);
    for (const auto& v : screen->Views()) {
        EXPECT_EQ(v.Plate->Name(), "pk-plate");
        EXPECT_EQ(*v.Plate->InlineStyle().scale, (Kit::UI::ScaleXY{1, 1}));
    }
    EXPECT_EQ(*screen->BannerElement()->InlineStyle().scale, (Kit::UI::ScaleXY{1.5f, 1.5f}));
    ui.Step();
    EXPECT_EQ(ui.Find("pk-key-wallet")->Resolved().opacity, 1);  // the HUD is not touched
    // Only this field changes between the two calls, which is enough for the layout to count as
    // new and be applied again.
    l.display->plateScale = 1.3f;
    screen->ApplyAdminLayout(l);
    EXPECT_FLOAT_EQ(screen->PlateScale(), 1.3f);
    EXPECT_EQ(*screen->Views()[2].Plate->InlineStyle().scale, (Kit::UI::ScaleXY{1.3f, 1.3f}));
}

TEST_F(PokerHudLayoutTest, TheSameLayoutTwiceTouchesNoItemAndAnUnsetOneNothingAtAll) {
    LayoutItemDto fold = Item("fold");
    fold.x = 40;
    fold.w = 200;
    fold.h = 72;
    LayoutDto l = Custom({fold});
    l.display = LayoutDisplayDto{};
    l.display->potScale = 2;
    screen->ApplyAdminLayout(l);
    El* e = screen->Keyed("fold");
    // A marker written by hand. If the repeated layout rewrote its items, left would return to 40;
    // finding 999 shows that the item was not touched.
    e->Style().left = 999;
    screen->ApplyAdminLayout(l);
    EXPECT_EQ(e->InlineStyle().left, Kit::UI::Length(999));

    // Not set: nothing, not even the display settings.
    LayoutDto unset = l;
    unset.set = false;
    // The item and the display both differ from the applied layout, so only the lowered set flag
    // can be the reason that nothing happens.
    unset.items[0].x = 5;
    unset.display->potScale = 3;
    screen->ApplyAdminLayout(unset);
    screen->ApplyAdminLayout(std::nullopt);
    EXPECT_EQ(e->InlineStyle().left, Kit::UI::Length(999));

    // A changed layout moves it again.
    l.items[0].x = 41;
    // One unit of difference, 41 against 40, makes it a new layout, and the marker is overwritten.
    screen->ApplyAdminLayout(l);
    EXPECT_EQ(e->InlineStyle().left, Kit::UI::Length(41));
}

TEST_F(PokerHudLayoutTest, ColourTakesOnlyHtmlColours) {
    Kit::UI::Label label("x");
    label.Style().color = ColorF{1, 1, 1, 1};
    PokerScreen::Colour(&label, "nonsense");
    PokerScreen::Colour(&label, "");
    // A null element has to be accepted quietly, without a crash.
    PokerScreen::Colour(nullptr, "#fff");
    EXPECT_EQ(*label.InlineStyle().color, (ColorF{1, 1, 1, 1}));
    // The short form with alpha: each digit is doubled, giving 00 FF 00 88, so green is 1 and
    // alpha is 136 of 255, about 0.53.
    PokerScreen::Colour(&label, "#0f08");
    EXPECT_NEAR(label.InlineStyle().color->g, 1, 1e-6);
    EXPECT_NEAR(label.InlineStyle().color->a, 0x88 / 255.0f, 1e-4);
}

TEST_F(PokerHudLayoutTest, NamesHiddenInOneVisitStayHiddenInTheNextUntilItsFirstLayout) {
    LayoutItemDto emoji = Item("emoji");
    emoji.show = false;
    emoji.w = emoji.h = 76;
    screen->ApplyAdminLayout(Custom({emoji}));
    // Binding again starts the second visit. From here on the test works through next, because the
    // screen member was taken before this bind.
    ASSERT_TRUE(ui.BindScene("Poker"));
    PokerScreen* next = Screen();
    ASSERT_NE(next, nullptr);
    // No layout has reached the new screen yet, so only the static set of names can hold the tile
    // back.
    PokerScreen::Show(next->Keyed("emoji"), true);
    ui.Step();
    EXPECT_FALSE(ui.IsShown("pk-key-emoji"));
    next->ApplyAdminLayout(Custom({}));
    PokerScreen::Show(next->Keyed("emoji"), true);
    ui.Step();
    EXPECT_TRUE(ui.IsShown("pk-key-emoji"));
}

}  // namespace
}  // namespace PokerTest

/*
 * Builds the poker table's element tree, fits it to the window and drives it frame by frame.
 * Binding creates a frame holding a backdrop, a scaled stage for the table and an unscaled HUD,
 * then hands over to the entry flow. The 3D room is optional: with one, the backdrop is left clear
 * and positions are measured from it; without one, flat pictures stand in. Size changes refit the
 * stage, and updates run only between binding and unbinding. The element pointers kept in fields
 * do not own anything, because the tree does.
 */
#include "games/poker/table/PokerScreen.h"

#include <algorithm>
#include <cmath>

#include "games/poker/protocol/PokerText.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerArt.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/device/Screen.h"
#include "kit/ui/Query.h"
#include "platform/services/GameLoader.h"
#include "platform/services/OrientationLock.h"

namespace Games::Poker {

using namespace Kit::UI;
using Korvessa::Services::GameLoader;
using Korvessa::Services::OrientationLock;

const ColorF PokerScreen::Gold{0.98f, 0.82f, 0.45f, 1};
const ColorF PokerScreen::Cream{0.96f, 0.93f, 0.86f, 1};
const ColorF PokerScreen::Dim{0.72f, 0.74f, 0.78f, 1};
const ColorF PokerScreen::ActRed{1, 0.45f, 0.4f, 1};
const std::array<const char*, 6> PokerScreen::ChipOrder = {"gold",  "purple", "black",
                                                           "green", "red",    "white"};
const std::array<int64_t, 6> PokerScreen::ChipBb = {100, 25, 10, 4, 1, 0};
const std::array<ColorF, 6> PokerScreen::ConfettiColours = {
    ColorF{1, 0.82f, 0.3f, 1}, ColorF{0.95f, 0.3f, 0.35f, 1},
    ColorF{0.3f, 0.75f, 1, 1}, ColorF{0.45f, 0.95f, 0.5f, 1},
    ColorF{1, 1, 1, 1},        ColorF{0.85f, 0.45f, 1, 1}};
float PokerScreen::Squash = 0.5f;
std::set<std::string> PokerScreen::HiddenKeys;

namespace {
void ResetStatics() {
    PokerScreen::Squash = 0.5f;
    PokerScreen::HiddenKeys.clear();
}
}  // namespace

// Both are defaulted here because PokerWorld is a complete type in this file, while the header
// only forward-declares it.
PokerScreen::PokerScreen() = default;
PokerScreen::~PokerScreen() = default;

int64_t PokerScreen::ServerNow() const {
    return _clockOffset + static_cast<int64_t>(Kit::Time::RealTimeSinceStartup() * 1000.0);
}

void PokerScreen::OnBind(El* root) {
    _audio = &Owner().FindOrAddComponent<PokerAudio>();
    // Without an element of this name the document's root serves as the screen. Either way its old
    // children are dropped, so binding again starts from an empty tree.
    El* r = Query::First(*root, [](Element& e) { return e.Name() == "pk-screen"; });
    if (!r) r = root;
    r->Clear();
    r->Style().flexGrow = 1;
    r->Style().overflow = Overflow::Hidden;
    r->Style().backgroundColor = ColorF{0.02f, 0.03f, 0.05f, 1};

    auto frame = std::make_unique<El>();
    frame->SetName("pk-frame");
    Abs(frame.get())->Style().overflow = Overflow::Hidden;
    _frame = r->Add(std::move(frame));
    // A room left by an earlier binding goes with its node.
    if (PokerWorld* old = World()) Kit::SceneObject::DestroyImmediate(old->Owner());
    // The seat views hold raw pointers into the tree that was just cleared, so they must go before
    // anything walks them.
    _views.clear();
    _seats = 0;
    _roomWarm = _releaseWhenWarm = false;
    _coldAtFirst = 0;
    _boundFrame = Kit::Time::FrameCount();
    _world = PokerWorld::Create(Owner());
    if (PokerWorld* world = World()) {
        // The room keeps these callbacks and might outlive the screen, so they hold it weakly: a
        // late cue does nothing and a late picture request gets null.
        Kit::Weak<PokerScreen> self(this);
        world->Sound = [self](const std::string& cue) {
            if (self && self->_audio) self->_audio->DealerSound(cue);
        };
        // The room's card faces are the table's own card pictures.
        world->FacePicture = [self](const std::string& path) { return self ? self->Tex(path) : nullptr; };
        Kit::Weak<PokerWorld> room(world);
        // Returns false once the room is gone. With no room at all the function itself is empty,
        // so callers must test it before calling.
        Applaud = [room](int winnerSlot, float delay, const std::vector<int>& winners) {
            return room && room->Applaud(winnerSlot, delay, &winners);
        };
    } else {
        Applaud = nullptr;
    }
    auto backdrop = std::make_unique<El>();
    _backdrop = Fill(backdrop.get());
    _backdrop->SetPickingMode(PickingMode::Ignore);
    auto stage = std::make_unique<El>();
    _stage = Abs(stage.get());
    _stage->SetName("pk-stage");
    auto& ss = _stage->Style();
    ss.width = PokerLayout::W;
    ss.height = PokerLayout::H;
    // Scaling from the top left corner keeps the offsets from FitStage true. Scaled about its
    // centre, a 1672 wide stage at 0.5 would have its left edge pushed 418 units to the right.
    ss.transformOrigin = TransformOrigin{Length(0), Length(0)};
    _stage->SetPickingMode(PickingMode::Ignore);
    if (World()) {
        // The room's image shows wherever the interface draws nothing.
        r->Style().backgroundColor = ColorF{0, 0, 0, 0};
    } else {
        SetImage(_backdrop, "Room/room");
        _backdrop->Style().backgroundScaleMode = ScaleMode::ScaleAndCrop;
        _backdrop->Style().backgroundTint = ColorF{0.4f, 0.45f, 0.5f, 1};
        SetImage(_stage, "Room/room");
        ss.backgroundScaleMode = ScaleMode::ScaleAndCrop;
    }
    // The backdrop goes in first so that the stage lies over it. The raw pointers taken earlier
    // stay valid, since moving a unique_ptr does not move the element.
    _frame->Add(std::move(backdrop));
    _frame->Add(std::move(stage));

    // The layers have to exist before the flat table pictures and BuildTableParts, which add their
    // elements to them.
    _farLayer = Layer();
    _tableLayer = Layer();
    _nearLayer = Layer();
    _feltLayer = Layer();
    _cardLayer = Layer();
    _podLayer = Layer();
    _fxLayer = Layer();

    if (!World()) {
        auto table = Img("Room/table", PokerLayout::Table.width, PokerLayout::Table.height);
        table->Style().left = PokerLayout::Table.x;
        table->Style().top = PokerLayout::Table.y;
        table->Style().backgroundScaleMode = ScaleMode::ScaleAndCrop;
        _tableLayer->Add(std::move(table));
        auto dealer = Img("Room/dealer", PokerLayout::Dealer.width, PokerLayout::Dealer.height);
        dealer->Style().left = PokerLayout::Dealer.x;
        dealer->Style().top = PokerLayout::Dealer.y;
        // Pivoting on the middle of the bottom edge keeps the dealer's base in place when the
        // picture is scaled or turned.
        dealer->Style().transformOrigin = TransformOrigin{Length::Percent(50), Length::Percent(100)};
        // Inserted ahead of the table picture, so the table is drawn over the dealer.
        _dealer = _tableLayer->InsertFirst(std::move(dealer));
        auto deck = Flat(PokerLayout::DeckAt, 0);
        El* lie = deck->ChildAt(0);
        for (int i = 0; i < 4; ++i) {
            auto card = CardPicture(FlatW, FlatH, std::nullopt);
            card->Style().left = -23;
            // The offsets -23 and -32 are half of FlatW and FlatH, centring the card on its point.
            // Each further card sits 2.5 higher, at -32, -34.5, -37 and -39.5, which gives the
            // deck its thickness.
            card->Style().top = -32 - 2.5f * i;
            lie->Add(std::move(card));
        }
        _feltLayer->Add(std::move(deck));
    }
    BuildTableParts();

    // The HUD is a child of the frame rather than the stage, so the stage's scale does not touch
    // it, and being added last it lies on top.
    auto ui = std::make_unique<El>();
    _ui = Fill(ui.get());
    _ui->SetName("pk-hud");
    _ui->SetPickingMode(PickingMode::Ignore);
    _frame->Add(std::move(ui));
    BuildTopBar();
    BuildBar();
    BuildLoading();

    // The fit needs a laid-out size, so it is left to this event and not done during binding.
    r->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { ApplyLayout(); });
    // Listening on the way down means the press is seen before the buttons beneath get it.
    r->RegisterCallback<PointerDownEvent>([this](PointerDownEvent&) { ComeBackCheck(); }, TrickleDown::Yes);

    OrientationLock::Landscape();
    // From here on Update does its work, so this follows the building of all the parts it touches.
    _active = true;
    PokerArt::DropPrepared();  // what the build did not take is not kept
    GameLoader::Hold();
    Begin();
}

// The tests run from the outside in, so a missing state or player is never read. A sit-out the
// player chose is left alone, and a return already under way is not requested twice.
void PokerScreen::ComeBackCheck() {
    // Sitting out by the server's choice ends with any press; coming back is the action bar's.
    if (!_state || !_state->me || !_state->me->sitOut || _choseSitOut || _comingBack) return;
    ComeBack();
}

// Creates the board cards, felt texts, pot, hint, dealer button, banner and countdown once; all
// but the felt texts start hidden. PlaceTableParts moves most of them later, so positions given
// here are only the first ones.
void PokerScreen::BuildTableParts() {
    for (int i = 0; i < 5; ++i) {
        auto card = CardPicture(PokerLayout::CardW, PokerLayout::CardH, std::nullopt);
        Place(card.get(), PokerLayout::BoardPoint(i), PokerLayout::CardW, PokerLayout::CardH);
        Border(card.get(), 0, ColorF{0, 0, 0, 0});
        Round(card.get(), 8);
        card->SetName("pk-board-" + std::to_string(i));
        Show(card.get(), false);
        _board[i] = _cardLayer->Add(std::move(card));
    }
    auto name = Text(PokerText::T("TEXAS HOLD'EM"), 50, ColorF{1, 1, 1, 0.15f}, true);
    name->Style().fontStyle = FontStyle::BoldItalic;
    name->Style().textShadow = TextShadow{};
    Abs(name.get());
    Place(name.get(), {PokerLayout::Center.x, PokerLayout::Center.y - 8}, 700, 70);
    _feltName = _feltLayer->Add(std::move(name));
    auto info = Text("", 22, ColorF{1, 1, 1, 0.28f}, false);
    info->Style().fontStyle = FontStyle::Italic;
    info->Style().textShadow = TextShadow{};
    Abs(info.get());
    Place(info.get(), {PokerLayout::Center.x, PokerLayout::Center.y + 36}, 700, 30);
    _feltInfo = _feltLayer->Add(std::move(info));

    auto pot = Pill("pill", 16, 3);
    Abs(pot.get());
    pot->Style().flexDirection = FlexDirection::Row;
    pot->Style().alignItems = Align::Center;
    pot->Style().justifyContent = Justify::Center;
    // Half of the width of 160, which centres the pill on the board. PlaceTableParts repeats this
    // 80, and the hint's 90 for its width of 180, so a new width needs a change in both places.
    pot->Style().left = PokerLayout::BoardAt.x - 80;
    pot->Style().top = PokerLayout::BoardAt.y + 53 + 8;
    pot->Style().width = 160;
    _potLabel = pot->Add(Text("", 24, Cream, true));
    Show(pot.get(), false);
    _potBox = _cardLayer->Add(std::move(pot));

    auto hint = Pill("pill_gold", 14, 1);
    Abs(hint.get());
    hint->Style().alignItems = Align::Center;
    hint->Style().left = PokerLayout::BoardAt.x - 90;
    hint->Style().width = 180;
    hint->Style().top = PokerLayout::BoardAt.y - 53 - 40;
    _hintLabel = hint->Add(Text("", 20, ColorF{1, 1, 1, 1}, true));
    Show(hint.get(), false);
    _hint = _cardLayer->Add(std::move(hint));

    auto button = Img("Chips/dealer", 46, 35);
    Show(button.get(), false);
    _dealerButton = _feltLayer->Add(std::move(button));

    auto banner = std::make_unique<El>();
    Abs(banner.get());
    banner->SetPickingMode(PickingMode::Ignore);
    SetImage(banner.get(), "Ui/banner");
    banner->Style().backgroundScaleMode = ScaleMode::StretchToFill;
    Place(banner.get(), {PokerLayout::Center.x, 612}, 900, 76);
    banner->Style().alignItems = Align::Center;
    banner->Style().justifyContent = Justify::Center;
    _bannerText = banner->Add(Text("", 30, Gold, true));
    Show(banner.get(), false);
    _banner = _fxLayer->Add(std::move(banner));

    auto countdown = Text("", 120, Gold, true);
    Abs(countdown.get());
    Place(countdown.get(), PokerLayout::BoardAt, 300, 160);
    Show(countdown.get(), false);
    _countdown = _fxLayer->Add(std::move(countdown));
}

void PokerScreen::BuildTopBar() {
    auto bar = std::make_unique<El>();
    auto& s = Abs(bar.get())->Style();
    s.left = 12;
    s.right = 12;
    s.top = 8;
    s.height = 64;
    s.flexDirection = FlexDirection::Row;
    s.alignItems = Align::Center;
    bar->SetPickingMode(PickingMode::Ignore);
    bar->SetName("pk-top-bar");
    _topBar = _ui->Add(std::move(bar));
    // Put passes ownership to the bar and returns the raw pointer, which Key takes with an id;
    // Keyed looks elements up by such ids.
    Key("back", Put(_topBar, TileButton(
                                 std::string("back"), [this] { OnBack(); }, 64)));
    Key("history", Put(_topBar, TileButton(
                                    std::string("history"), [this] { ShowHistory(); }, 64)));
    Key("stats", Put(_topBar, TileButton(
                                  std::string("stats"), [this] { ShowStats(); }, 64)));
    // Takes up the free width, pushing the wallet and menu to the right edge, and lets presses
    // through to what lies beneath.
    auto spacer = std::make_unique<El>();
    spacer->Style().flexGrow = 1;
    spacer->SetPickingMode(PickingMode::Ignore);
    _topBar->Add(std::move(spacer));
    auto wallet = std::make_unique<El>();
    Slice(wallet.get(), "Ui/tile", 24, 24, 24, 24, 0.6f);
    auto& w = wallet->Style();
    w.paddingLeft = w.paddingRight = 18;
    w.height = 64;
    w.flexDirection = FlexDirection::Row;
    w.alignItems = Align::Center;
    w.marginRight = 5;
    w.flexShrink = 0;
    wallet->SetPickingMode(PickingMode::Ignore);
    El* pill = Key("wallet", _topBar->Add(std::move(wallet)));
    auto icon = std::make_unique<El>();
    icon->Style().width = icon->Style().height = 22;
    icon->Style().marginRight = 8;
    SetImage(icon.get(), "Ui/chip_icon");
    icon->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
    icon->SetPickingMode(PickingMode::Ignore);
    pill->Add(std::move(icon));
    _walletLabel = pill->Add(Text("", 24, Gold, true));
    _walletLabel->SetName("pk-wallet-amount");
    Key("menu", Put(_topBar, TileButton(
                                 std::nullopt, [this] { ToggleMenu(); }, 64, PokerText::T("MENU"))));
}

// Takes the smaller of the two ratios so the whole stage fits above the strip. A 1920 x 1080 frame
// gives min(1.148, 1.097), so the scale is about 1.097, left about 42.5 and top 0. When width is
// the limit, the spare height is split evenly: 1672 x 1188.3 gives scale 1 and top 100. The clamp
// only absorbs rounding.
PokerScreen::Fit PokerScreen::FitStage(float fw, float fh) {
    const float s = std::min(fw / PokerLayout::W, (fh - Strip) / PokerLayout::H);
    const float top = (fh - Strip - PokerLayout::H * s) / 2;
    return {s, (fw - PokerLayout::W * s) / 2, top < 0 ? 0 : top};
}

void PokerScreen::ApplyLayout() {
    El* p = _frame ? _frame->Parent() : nullptr;
    if (!p) return;
    const float W = p->Layout().width, H = p->Layout().height;
    // Written as a negated comparison so that NaN, as well as zero, ends the layout here.
    if (!(W > 0) || !(H > 0)) return;
    // A portrait window that the orientation lock could not turn (a desktop window, a simulated
    // phone held upright) gets the landscape frame turned on its side, as a web player would.
    const bool rotated = H > 1.05f * W;
    // The 5% margin keeps nearly square windows upright: at 1000 wide, a height of 1040 is not
    // turned but 1060 is.
    _rotated = rotated;
    const float fw = rotated ? H : W, fh = rotated ? W : H;
    auto& f = _frame->Style();
    f.width = fw;
    f.height = fh;
    // The frame is centred first and then turned about its middle. A 600 x 1200 window gets a 1200
    // x 600 frame at left -300 and top 300, which covers the window exactly after the turn.
    f.left = (W - fw) / 2;
    f.top = (H - fh) / 2;
    f.rotate = rotated ? 90.0f : 0.0f;
    const Fit fit = FitStage(fw, fh);
    auto& s = _stage->Style();
    s.scale = ScaleXY{fit.scale, fit.scale};
    s.left = fit.left;
    s.top = fit.top;
    // The HUD keeps clear of notches and rounded corners; the table may run under them.
    const int sw = Kit::Device::Screen::Width(), sh = Kit::Device::Screen::Height();
    if (sw >= 1 && sh >= 1 && !rotated) {
        // Converts device pixels to panel units: a panel 1200 wide on a 2400 pixel screen gives
        // 0.5, so a 100 pixel notch insets the HUD by 50.
        const float k = W / static_cast<float>(sw);
        const Kit::Rect safe = Kit::Device::Screen::SafeArea();
        auto& u = _ui->Style();
        u.left = safe.x * k;
        u.right = (static_cast<float>(sw) - (safe.x + safe.width)) * k;
        // The safe area's y counts up from the bottom edge, so the top inset is what remains above
        // its upper end.
        u.top = (static_cast<float>(sh) - (safe.y + safe.height)) * k;
        u.bottom = safe.y * k;
    }
    if (PokerWorld* world = World()) {
        world->Aim(rotated);
        // Every fit is measured again once the stage has been laid out at its new size.
        Kit::Weak<PokerScreen> self(this);
        // The screen may be gone by the time this fires, hence the weak pointer.
        _stage
            ->Schedule([self] {
                if (self) self->Remeasure();
            })
            .StartingIn(60);
    }
}

// Puts the parts back on the current layout points, for use after those have changed.
// BuildTableParts must have run, since the pot, hint, banner and countdown are used without a null
// test.
void PokerScreen::PlaceTableParts() {
    for (int i = 0; i < 5; ++i)
        if (_board[i]) Place(_board[i], PokerLayout::BoardPoint(i), PokerLayout::CardW, PokerLayout::CardH);
    _potBox->Style().left = PokerLayout::BoardAt.x - 80;
    _potBox->Style().top = PokerLayout::BoardAt.y + 53 + 8;
    _hint->Style().left = PokerLayout::BoardAt.x - 90;
    _hint->Style().top = PokerLayout::BoardAt.y - 53 - 40;
    Place(_banner, {PokerLayout::Center.x, PokerLayout::BoardAt.y - 100}, 620, 62);
    Place(_countdown, PokerLayout::BoardAt, 300, 160);
    if (_feltName) Place(_feltName, {PokerLayout::Center.x, PokerLayout::Center.y - 8}, 700, 70);
    if (_feltInfo) Place(_feltInfo, {PokerLayout::Center.x, PokerLayout::Center.y + 36}, 700, 30);
    // Overrides some of the flat positions set above, so this block has to stay last.
    if (World()) {
        // The pot pill sits beside the 3D pot, the hint just in front of the board.
        const Vec2 q = Stage(PokerWorld::PotLocal());
        _potBox->Style().left = q.x + 46;
        _potBox->Style().top = q.y - 20;
        _hint->Style().top = Stage({0, PokerWorld::TableY, -0.14f}).y + 6;
    }
}

// Clearing the flag stops polling and animation at the next Update. The elements and the room are
// left in place; the next binding clears them.
void PokerScreen::OnUnbind() {
    _active = false;
    OrientationLock::Restore();
}

void PokerScreen::Update() {
    if (!_active) return;
    WarmRoom();
    StepAnims();
    // A new poll waits for the previous one to finish, and none starts once the player is leaving.
    // Unscaled time keeps the polling pace independent of the game's time scale.
    if (_atTable && !_polling && Kit::Time::UnscaledTime() >= _nextPollAt && !_leaving) Poll();
    Tick();
}

}  // namespace Games::Poker

// Stands outside the namespace, so the function is named in full; the unnamed namespace around it
// is still reachable from within this file.
KIT_STATIC_RESET(Games::Poker::ResetStatics);

#pragma once
// PokerScreen: the poker scene's screen, built wholly in code with inline styles on a design
// stage of 1672 x 941 units that is scaled uniformly into the window; the HUD layer above it keeps
// its own sizes at the frame's edges. 2D mode draws the room, table, dealer and chairs itself.
//
// Index (the members live in several files, one job each):
//   PokerScreen.cpp       binding, layers, table parts, top bar, stage fit, unbinding
//   PokerWidgets.cpp      the widget kit: texts, nine-slice frames, pills, buttons, Coins
//   PokerSeats.cpp        seat slots: views, chairs, pods, plates, felt cards, bets, chip stacks
//   PokerTweens.cpp       the tween list, easings and the table effects
//   PokerSheets.cpp       sheets, toast, standing up, leaving, clearing the table
//   PokerEntry.cpp        the connecting overlay, the lobby, the buy-in sheet, joining
//   PokerScreenRoom.cpp   the 3D room: projected layout points, people per seat, the look

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "games/poker/protocol/PokerAudio.h"
#include "games/poker/protocol/PokerRecords.h"
#include "games/poker/table/PokerLayout.h"
#include "kit/core/Weak.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Vector3.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "platform/ui/ScreenController.h"

namespace Games::Poker {

using Kit::UI::ColorF;
struct BuyInSheet;
class PokerWorld;
struct PokerRoomLook;

class PokerScreen : public Korvessa::UI::ScreenController {
public:
    using El = Kit::UI::Element;
    using Label = Kit::UI::Label;
    using Button = Kit::UI::Button;
    using TexPtr = std::shared_ptr<Kit::Gfx::Texture>;

    static constexpr const char* GameId = "poker";
    static constexpr const char* Scene = "Poker";
    static constexpr const char* ObjectName = "PokerScreen";
    static constexpr float FlatW = 46, FlatH = 64;
    static constexpr float Strip = 47.3f;  // frame height left below the stage
    static const ColorF Gold, Cream, Dim, ActRed;
    static const std::array<const char*, 6> ChipOrder;
    static const std::array<int64_t, 6> ChipBb;
    static const std::array<ColorF, 6> ConfettiColours;
    // Process-wide: the felt squash and the keys the server's layout switched off.
    static float Squash;
    static std::set<std::string> HiddenKeys;

    // The turn timer around an avatar, drawn by the vector painter.
    class TimerRing : public El {
    public:
        TimerRing();
        std::string_view TypeName() const override { return "TimerRing"; }
        float Progress = 0;
        ColorF Colour{0, 1, 0, 1};
        float Width = 8;
    };

    // One seat slot; slot 0 is the player's own.
    struct SeatView {
        int Slot = 0;
        int Seat = -1;
        float Angle = 0, Scale = 0, Avatar = 0, Lie = 0;
        Vec2 Point, Head, FeltAt, BetAt, ButtonAt, PlateAt;
        El *Chair = nullptr, *Pod = nullptr, *Face = nullptr, *Glow = nullptr, *Plate = nullptr,
           *Flat = nullptr;
        El *Shown = nullptr, *Bet = nullptr, *BetChips = nullptr, *Bar = nullptr;
        TimerRing* Timer = nullptr;
        Label *Name = nullptr, *Stack = nullptr, *BetLabel = nullptr, *ShownLabel = nullptr;
        std::array<El*, 2> Card{}, Up{};
        int64_t ShownStack = -1, TargetStack = 0;
        bool Hero() const { return Slot == 0; }
    };

    // One tween of the UI.
    struct Anim {
        double Start = 0;
        double Duration = 0.0001;
        std::function<void(float)> Step;
        std::function<void()> Done;
        El* Owner = nullptr;
    };

    PokerScreen();
    ~PokerScreen() override;

    // ---- the widget kit (PokerWidgets.cpp) --------------------------------------------------------
    static El* Abs(El* e);
    static El* Fill(El* e);
    TexPtr Tex(const std::string& path);
    void SetImage(El* e, const std::string& path);
    void Slice(El* e, const std::string& path, int l, int t, int r, int b, float scale);
    void Sliced(El* e, const std::string& path, int top, int right, int bottom, int left);
    static void Round(El* e, float r);
    static void Pad(El* e, float x, float y);
    static void Border(El* e, float w, ColorF c);
    static void Place(El* e, Vec2 center, float w, float h);
    static void Show(El* e, bool on);
    static bool Shown(const El* e);
    static std::optional<std::string> Skin(const std::optional<std::string>& name);
    static std::string Coins(int64_t v);
    static std::unique_ptr<Label> Text(const std::string& text, float size, ColorF colour, bool bold);
    std::unique_ptr<El> Pill(const std::string& skin, float padX, float padY);
    std::unique_ptr<Button> BarButton(const std::string& text, const std::string& skin,
                                      std::function<void()> click, float fontSize);
    std::unique_ptr<Button> TickButton(const std::string& text, std::function<void()> click);
    std::unique_ptr<Button> GameButton(const std::string& text, const std::string& skin,
                                       std::function<void()> click, float w, float h, float fontSize);
    std::unique_ptr<Button> TileButton(const std::optional<std::string>& icon, std::function<void()> click,
                                       float size, const std::optional<std::string>& word = std::nullopt);
    void SkinButton(El* b, const std::string& skin);
    std::unique_ptr<El> Img(const std::string& path, float w, float h);
    std::unique_ptr<El> CardPicture(float w, float h, const std::optional<std::string>& face);
    std::unique_ptr<El> Flat(Vec2 at, float angle);
    El* Layer();
    El* Key(const std::string& id, El* e);

    // ---- seats (PokerSeats.cpp) -------------------------------------------------------------------
    SeatView* ViewOf(int seat);
    void BuildSeats(int seats);
    void BuildSeatUi(SeatView& v, Vec2 feltAt, Vec2 betAt);
    static void MoveFlat(El* flat, Vec2 at, float angle);
    void SetFace(El* card, const std::optional<std::string>& face);
    void FillChips(El* box, int64_t amount, int64_t bb, int most, float cw);
    // The chip colours FillChips stacks for an amount, bottom to top.
    static std::vector<std::string> ChipsFor(int64_t amount, int64_t bb, int most);

    // ---- tweens and effects (PokerTweens.cpp) ----------------------------------------------------
    void Animate(float delay, float duration, std::function<void(float)> step,
                 std::function<void()> done = nullptr, El* owner = nullptr);
    void StepAnims();
    bool Moving(const El* e) const;
    static float EaseOut(float k);
    static float EaseInOut(float k);
    static float Back(float k);
    void Flip(El* card, const std::optional<std::string>& face, float delay, float duration);
    void SlideCard(Vec2 from, Vec2 to, float angle, float offset, float tilt, float delay,
                   std::function<void()> done, float endAlpha);
    void FlyChips(Vec2 from, Vec2 to, float delay, int64_t amount, const StateDto* s, int count);
    void Pulse(El* e);
    void Shake(El* e);
    void FloatText(Vec2 at, const std::string& text, ColorF colour);
    void ShowEmoji(int seat, int id);
    void MoveDealerButton(SeatView& to);
    void PopSeat(SeatView& v);

    // ---- sheets and leaving (PokerSheets.cpp) -----------------------------------------------------
    void ShowSheet(const std::string& title, std::unique_ptr<El> body, const std::string& okText,
                   std::function<void()> ok, std::function<void()> cancel);
    void CloseSheet();
    void Toast(const std::string& text);
    void StandUp(bool home);
    void OnBack();
    void ClearTable();

    // ---- entering (PokerEntry.cpp) ----------------------------------------------------------------
    void BuildLoading();
    void ShowLoading(const std::string& text, bool retry);
    void HideLoading();
    // Lets the game-loading overlay go, or, while the room is still being prepared for the GPU,
    // once it is (the room shows only when no first frame of it has to stop for that).
    void ReleaseLoader();
    void WarmRoom();
    void Begin();
    void EnterTable();
    void BuyIn(const LobbyDto& lobby);
    // The buy-in the sheet opens at, and the value of a slider position t (0..1).
    static int64_t OpeningBuyIn(const StakeDto& stake, int64_t balance);
    static int64_t SliderValue(double t, const StakeDto& stake, int64_t most);

    // ---- the table state (PokerState.cpp) ---------------------------------------------------------
    void Poll();
    void Apply(StateDto s);
    void PlayEvent(const EventDto& e, const StateDto& s);
    void Tick();
    // The bets fly to the pot; true when any seat had one.
    bool BetsToPot();
    // With the room: the bet and pot labels show what its chips show.
    void FollowRoomChips();
    const ShowDto& Fx() const { return ShowDto::Of(_state ? &_state->table : nullptr); }
    // The timer ring's colour for the share of the turn left.
    static ColorF RingColour(float p);

    // ---- all-in insurance (PokerInsurance.cpp) ---------------------------------------------------
    void SyncInsurance(const StateDto& s);
    void BuildInsurance(const InsuranceDto& o);
    void InsuranceEvent(const EventDto& e);
    // The open panel shrinks and moves to stay whole inside the HUD's usable area.
    void FitInsurance();
    // The payout of a premium at the odds: the premium back plus the winnings, rounded down and
    // saturated; none for odds that are negative or not finite.
    static int64_t InsurancePayout(int64_t premium, float odds);
    static bool ValidOdds(float odds) { return std::isfinite(odds) && odds >= 0; }
    El* InsurancePanel() const { return _insure; }
    Label* InsuranceNote() const { return _insureNote; }

    // ---- celebrations (PokerCelebration.cpp) -----------------------------------------------------
    // Decides whom a result cheers and schedules the show, the applause and the quiet cheer.
    void Cheers(const EventDto& e, const StateDto* s, float delay);
    static bool AnyAllIn(const StateDto* s);
    void Celebrate(int64_t amount, const std::optional<std::string>& hand, bool big, bool split, float delay,
                   const std::optional<std::string>& winnerName, const std::vector<std::string>& cards);
    void Coin(El* root, Vec2 from, float delay);
    void CoinRain(El* root, float midX, float delay);
    void Confetti(El* root, Vec2 from, float delay);
    TexPtr Rays();
    // The rules of a celebration, without the screen.
    static bool BigWin(int64_t total, int64_t bb, int32_t bigWinBB, bool contestedAllIn);
    static float CelebrationLife(float seconds, bool big);
    static int64_t CountUp(int64_t amount, float t);
    static std::string CelebrationTitle(bool big, bool split, const std::optional<std::string>& winnerName);
    // The 3D room's people applaud a winner (its slot, the start, every winner's slot); set by
    // the room when there is one.
    std::function<bool(int winnerSlot, float delay, const std::vector<int>& winners)> Applaud;
    double CheerUntil() const { return _cheerUntil; }

    // ---- the menu and its sheets (PokerMenu.cpp) -------------------------------------------------
    void ToggleMenu();
    void ToggleEmoji();
    void ShowTopUp();
    void ShowHistory();
    void ShowStats();
    std::unique_ptr<El> MiniCard(const std::string& face);
    // What still fits under the table's maximum buy-in, no more than the wallet holds.
    static int64_t TopUpMost(const StateDto& s);
    // A fraction of that, in single precision and truncated, at least 1.
    static int64_t TopUpPart(float fraction, int64_t most);
    // A number with at most one decimal digit ("33.3", "50").
    static std::string OneDecimal(double v);
    // The statistics sheet's rows: English label, value.
    static std::vector<std::pair<std::string, std::string>> StatRows(const StatsDto& s);
    El* Menu() const { return _menu; }
    El* EmojiPicker() const { return _emojiPicker; }
    bool ChoseSitOut() const { return _choseSitOut; }

    // ---- the server's HUD layout (PokerHudLayout.cpp) --------------------------------------------
    void ApplyAdminLayout(const std::optional<LayoutDto>& l);
    // Sets e's text colour when hex parses as an HTML colour.
    static void Colour(El* e, const std::string& hex);
    El* Keyed(const std::string& id) const {
        const auto it = _keys.find(id);
        return it == _keys.end() ? nullptr : it->second;
    }
    float PlateScale() const { return _plateScale; }

    // ---- table sync (PokerSync.cpp) ---------------------------------------------------------------
    void Sync(const StateDto& s);
    void SyncSeat(const SeatDto& seat, const StateDto& s);
    void SyncCenter(const StateDto& s);
    void Highlight(const ResultDto& r, const StateDto& s);
    static bool IsWinner(const StateDto& s, int seat);
    static int32_t Hash(const std::string& text);
    static std::string ActionWord(const std::string& last);
    void Banner(const std::optional<std::string>& text);
    void ShowCountdown(int64_t ms);
    static std::optional<std::string> WinnerText(const ResultDto& r, const StateDto& s);
    static std::string TableName(const TableInfoDto& t);

    // ---- the action bar (PokerBar.cpp) ------------------------------------------------------------
    void BuildBar();
    void SyncBar(const StateDto& s);
    void Key(Button* b, bool usable, bool ticked);
    void Act(const std::string& type, int64_t amount);
    void TogglePre(const std::string& which);
    void OnRaise();
    void SetRaise(int64_t to);
    int64_t PotRaise(float part) const;
    void SlideTo(float x);
    void ComeBack();
    // The raise amounts of the arithmetic alone, for a set of options and a big blind.
    static int64_t PotRaiseOf(const OptionsDto& o, float part);
    static int64_t SlideAmount(const OptionsDto& o, int64_t bb, float f);
    static float KnobPercent(const OptionsDto& o, int64_t to);
    // An act was sent and neither a newer state nor its failure has come back.
    bool AwaitingAct() const;
    const std::optional<std::string>& Pre() const { return _pre; }
    int64_t RaiseTo() const { return _raiseTo; }

    // ---- the screen's life (PokerScreen.cpp) ------------------------------------------------------
    void ApplyLayout();
    // The stage's scale and offset for a frame size (the fit's arithmetic).
    struct Fit {
        float scale, left, top;
    };
    static Fit FitStage(float fw, float fh);
    int64_t ServerNow() const;

    // ---- the 3D room (PokerScreenRoom.cpp) --------------------------------------------------------
    // A point of the room's table space on the stage (3D mode only).
    Vec2 Stage(Kit::Vector3 local) const;
    // The layout points and the felt squash measured from the room; the seats rebuilt and synced.
    void Remeasure();
    // The cast member each taken seat shows, kept from state to state.
    void PickPeople(const StateDto& s);
    // The room's look and table number from the table's look.
    void SyncLook(const StateDto& s);
    static PokerRoomLook RoomLook(const LookDto& look);
    PokerWorld* World() const { return _world.Get(); }
    const std::map<int, int>& Characters() const { return _character; }

    // ---- state, for the table's other parts and for tests ---------------------------------------
    El* Frame() const { return _frame; }
    El* Stage() const { return _stage; }
    El* Hud() const { return _ui; }
    El* Loading() const { return _loading; }
    El* SheetElement() const { return _sheet; }
    El* FxLayer() const { return _fxLayer; }
    Label* WalletLabel() const { return _walletLabel; }
    Label* LoadingText() const { return _loadingText; }
    Label* ToastLabel() const { return _toast; }
    Button* RetryButton() const { return _retryBtn; }
    const std::vector<SeatView>& Views() const { return _views; }
    const std::vector<Anim>& Anims() const { return _anims; }
    const std::array<El*, 5>& BoardCards() const { return _board; }
    bool AtTable() const { return _atTable; }
    const std::optional<StateDto>& State() const { return _state; }
    int Fails() const { return _fails; }
    bool Polling() const { return _polling; }
    double NextPollAt() const { return _nextPollAt; }
    Label* BannerText() const { return _bannerText; }
    El* BannerElement() const { return _banner; }
    bool Active() const { return _active; }
    bool Leaving() const { return _leaving; }
    int SeatCount() const { return _seats; }
    int HeroSeat() const { return _heroSeat; }
    void SetHeroSeat(int seat) { _heroSeat = seat; }
    const std::optional<StakeDto>& Stake() const { return _stake; }
    PokerAudio* Audio() const { return _audio; }
    bool Rotated() const { return _rotated; }

protected:
    void OnBind(El* root) override;
    void OnUnbind() override;
    void Update() override;

private:
    void BuildTableParts();
    void BuildTopBar();
    void PlaceTableParts();
    void ComeBackCheck();
    void ApplyLayoutItem(const LayoutItemDto& item);
    void ApplyLayoutDisplay(const LayoutDisplayDto& d);
    void CloseMenu();
    void ToggleSitOut();
    void SendEmoji(int id);
    std::unique_ptr<El> HistoryBody(const HistoryDto& history);
    bool MyTurn() const;
    bool InHand() const;
    void JoinTable(std::shared_ptr<BuyInSheet> sheet);
    void BuildCelebration(int64_t amount, const std::optional<std::string>& hand, bool big, bool split,
                          const std::optional<std::string>& winnerName,
                          const std::vector<std::string>& cards);
    template <typename T>
    T* Put(El* parent, std::unique_ptr<T> child) {
        return parent ? parent->Add(std::move(child)) : nullptr;
    }

    El* _frame = nullptr;
    El* _backdrop = nullptr;
    El* _stage = nullptr;
    El *_farLayer = nullptr, *_tableLayer = nullptr, *_nearLayer = nullptr, *_feltLayer = nullptr,
       *_cardLayer = nullptr, *_podLayer = nullptr, *_fxLayer = nullptr;
    El* _ui = nullptr;
    Label *_feltName = nullptr, *_feltInfo = nullptr;
    El* _topBar = nullptr;
    El *_bar = nullptr, *_raisePanel = nullptr;
    El *_sliderTrack = nullptr, *_sliderFill = nullptr, *_sliderKnob = nullptr;
    Label* _raiseAmount = nullptr;
    bool _raiseOpen = false;
    int64_t _raiseTo = 0;
    El *_sheet = nullptr, *_emojiPicker = nullptr, *_menu = nullptr;
    El* _loading = nullptr;
    El *_banner = nullptr, *_potBox = nullptr, *_hint = nullptr, *_dealer = nullptr, *_dealerButton = nullptr;
    Label *_bannerText = nullptr, *_potLabel = nullptr, *_walletLabel = nullptr, *_hintLabel = nullptr,
          *_countdown = nullptr;
    Label* _loadingText = nullptr;
    Button *_foldBtn = nullptr, *_checkFoldBtn = nullptr, *_checkBtn = nullptr, *_callBtn = nullptr,
           *_raiseBtn = nullptr, *_imBack = nullptr;
    Button* _retryBtn = nullptr;
    std::array<El*, 5> _board{};
    std::vector<SeatView> _views;
    std::map<std::string, TexPtr> _tex;
    PokerAudio* _audio = nullptr;
    Kit::Weak<PokerWorld> _world;
    bool _rotated = false;
    std::optional<StateDto> _state;
    int _seq = 0;
    int _seats = 0;
    int _heroSeat = -1;
    bool _active = false;
    bool _roomWarm = false;
    bool _releaseWhenWarm = false;
    int _coldAtFirst = 0;
    int64_t _boundFrame = -1;  // the room's build frame warms nothing: it has its own work
    bool _leaving = false;
    bool _atTable = false;
    int64_t _clockOffset = 0;
    double _nextPollAt = 0;
    int _boardShown = 5;
    int _boardHand = 0;
    int _dealHand = 0;
    std::map<int, int> _dealt;
    int64_t _turnSeen = -1;
    int _lastTick = -1;
    int _lookSeat = -1;
    bool _polling = false;
    int _fails = 0;
    double _cheerUntil = 0;
    TexPtr _rays;
    std::optional<std::string> _nameColour, _stackColour;
    std::map<const El*, int64_t> _shownAmount;  // what a bet or pot label last showed
    std::map<const El*, std::string> _platePicture;
    std::optional<std::string> _pre;
    std::optional<int> _actedOn;  // the seq of the state an act was sent on
    std::map<int, int> _character;
    std::optional<StakeDto> _stake;
    std::vector<Anim> _anims;
    std::map<const El*, std::pair<std::string, ColorF>> _adminSkin;
    bool _choseSitOut = false, _comingBack = false;
    std::map<std::string, El*> _keys;
    std::string _layoutKey;
    float _plateScale = 1;
    Label* _toast = nullptr;
    El* _insure = nullptr;
    Label* _insureNote = nullptr;
    int64_t _insureKey = 0;
    float _insureFit = 1, _insurePop = 1;
};

}  // namespace Games::Poker

#pragma once
// FruitCabinetView: the face of the fruit machine, built in code as a tree of "fm-" elements on a
// fixed design size (1000 x 1806 tall, 1900 x 1000 wide) that the screen scales to its stage. It
// holds the 24-tile track with a lamp between neighbouring tiles, the centre field (sunburst, five
// bonus rings, code display, message line), the marquee lamps, the LED displays, bet and side
// buttons, amount selector, actions and (wide) the bet-record strip. It decides nothing: it raises
// events for the screen and shows what the screen sets.
//
// Sections: construction and layout (FruitCabinetBuild.cpp); controls, displays and records
// (FruitCabinetControls.cpp, FruitCabinetRecords.cpp); lights and dynamics (FruitCabinetLights.cpp).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "games/fruitmachine/rules/FruitTypes.h"
#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/math/Color.h"
#include "kit/ui/Geometry.h"

namespace Kit::UI {
class Element;
class Label;
class Button;
class TextField;
class Painter2D;
}  // namespace Kit::UI

namespace Games::FruitMachine {

class FruitRuleset;
class FruitBets;
struct FruitHistoryEntry;

class FruitCabinetView {
public:
    enum class Layout : int32_t { Tall = 0, Wide = 1 };
    using Element = Kit::UI::Element;
    using Tex = FruitMachineTheme::Tex;

    static constexpr float TallWidth = 1000, TallHeight = 1806;
    static constexpr float WideWidth = 1900, WideHeight = 1000;
    static constexpr float Tile = 112, Gap = 28, Pitch = Tile + Gap;
    static constexpr float TrackSize = 952, Inner = 140, RingSize = 168, ChipGroupWidth = 314;
    // The message lines' boxes in the centre field (inside its 4-unit border), as the style sheet
    // places "fm-message" and "fm-message__sub".
    static constexpr float MessageWidth = TrackSize - 2 * Inner - 8 - 140, MessageHeight = 60;
    static constexpr float SubMessageWidth = TrackSize - 2 * Inner - 8 - 80, SubMessageHeight = 40;
    static constexpr int32_t TrackLength = 24;

    static const Kit::Color LedOff, LedOn, LedDark;
    static const std::array<Kit::Color, 3> Rgb;

    struct Ring {
        LuckyKind kind;
        Kit::UI::Vec2 centre;
        Kit::Color colour;
    };
    static const std::array<Ring, 5> Rings;
    // The ring colour of a kind, (0.47, 0.05, 0, 1) for one without a ring.
    static Kit::Color RingColour(LuckyKind kind);

    // A decorative lamp: its dot, glow and place in its string.
    struct Lamp {
        Element* dot;
        Element* glow;
        int32_t index;
    };

    FruitCabinetView(FruitMachineTheme theme, const FruitRuleset& rules, bool performanceMode);
    ~FruitCabinetView();
    FruitCabinetView(const FruitCabinetView&) = delete;
    FruitCabinetView& operator=(const FruitCabinetView&) = delete;

    // ---- construction and layout ------------------------------------------------------------
    static Kit::UI::Vec2 SizeOf(Layout layout);
    // The layout that fills more of the stage, and its uniform scale (a tie goes to Tall).
    static std::pair<Layout, float> Fit(float stageWidth, float stageHeight);
    // (column, row) of a track position on the 7 x 7 grid, clockwise from the top-left corner.
    static std::pair<int32_t, int32_t> GridOf(int32_t index);
    // The centre of a track position's lamp, between it and the next tile clockwise.
    static Kit::UI::Vec2 LampPoint(int32_t index);
    // Builds the tree (once) and hands it over; the caller places it on its stage.
    std::unique_ptr<Element> Build(Layout layout);
    Element* Root() const { return rootAlive_.Get(); }
    Layout Current() const { return current_; }
    // The packaged lamp glow "fm_led_glow"; looked for again while it is missing.
    static Tex LedGlow();
    static void Reset();

    // ---- events -----------------------------------------------------------------------------
    Kit::Event<BetSlot> BetPressed, BetHeld, BetReleased;
    Kit::Event<SideBet> SidePressed;
    Kit::Event<> ChipDownPressed, ChipUpPressed, CancelPressed, StartPressed, ContinuePressed, AmountDone;
    Kit::Event<int64_t> AmountTyped;

    // ---- lamps, tiles, rings and code ---------------------------------------------------------
    void SetLit(int32_t tile, float level);
    void ClearLights();
    void SetWinning(int32_t tile, bool on);
    void ClearWinning();
    void SetBonus(LuckyKind kind);
    void SetAllRings(bool on);
    void SetCode(const std::optional<std::string>& code);

    // ---- numbers, bets and buttons -----------------------------------------------------------
    void SetCredit(int64_t value);
    void SetWin(int64_t value);
    void SetChip(int64_t value);
    void SetBets(const FruitBets* confirmed, const FruitBets* pending);
    void SetInteractive(bool takingBets, bool canStart);
    void SetContinue(bool on);
    void SetMessage(const std::optional<std::string>& text, const std::optional<std::string>& sub,
                    const std::optional<std::string>& style);
    // Counts SetMessage calls: a caller that keeps its line tells whether anyone wrote over it since.
    int64_t MessageVersion() const { return messageVersion_; }
    void ApplyRules(const FruitRuleset* rules);
    void ApplyLook(const std::optional<std::string>& background, const std::optional<std::string>& light,
                   const std::optional<std::string>& style);
    // Plain digits of max(0, value).
    static std::string Digits(int64_t value);
    // 999, 1.5K, 1.9K (rounded down), 10K, 1.2M, 1B ...
    static std::string Short(int64_t value);
    // What a ten-digit display or column shows: the digits (grouped when `grouped`) up to ten of
    // them, Short above that.
    static std::string TenDigits(int64_t value, bool grouped);

    // ---- per frame and effects ----------------------------------------------------------------
    // time in seconds (the screen's), raySpeed in degrees a second, bulbMode 0 calm, 1 running, 2
    // celebrating.
    void Animate(float time, float raySpeed, int32_t bulbMode);
    void Explode();
    void Shake(float amount);
    void ShakeCredit(float amount);

    // ---- records (wide) -------------------------------------------------------------------------
    void SetRecords(const std::vector<FruitHistoryEntry>& entries);
    static std::unique_ptr<Element> RecordRow(const FruitRuleset& rules, const FruitHistoryEntry& entry);

    // ---- read back (tests and the screen) -------------------------------------------------------
    float LitLevel(int32_t tile) const;
    bool Winning(int32_t tile) const;
    const Kit::Color& LampColour() const { return ledOn_; }
    const std::vector<Lamp>& Marquee() const { return marquee_; }
    const std::vector<Lamp>& LineLeds() const { return lineLeds_; }
    Element* RingOf(LuckyKind kind) const;
    LuckyKind PulsingRing() const { return ringOn_; }
    Element* TileElement(int32_t tile) const;
    Element* Background() const { return bgfx_; }
    Kit::UI::TextField* ChipField() const { return chipField_; }
    bool ChipEditing() const { return chipEditing_; }
    // Re-fits the jewel captions to one common size and hides record rows cut by the strip.
    void FitJewels();
    void FitRecords();
    // The common caption size of the jewel buttons: the smallest that fits every caption within its
    // width and stays at or below its nominal size, never below 12; none when no caption measures.
    struct JewelMeasure {
        float fontSize, maxWidth, nominal, width;
    };
    static std::optional<float> JewelSize(const std::vector<JewelMeasure>& labels);

private:
    struct PayLabel {
        Kit::UI::Label* label;
        std::function<std::string(const FruitRuleset&)> text;
    };

    // building blocks
    static Element* Box(const char* cls, Element* parent);
    static Element* Spacer(Element* parent, float size, bool horizontal);
    static void Bg(Element* element, const Tex& texture);
    static Kit::UI::Label* AddLabel(Element* parent, const char* cls, std::string text);

    void BuildTrack(Element* parent);
    void BuildCentre(Element* track);
    void BuildLineLeds(Element* centre);
    void BuildMarquee(Element* root, Kit::UI::Vec2 size);
    Lamp AddLamp(Element* parent, Kit::UI::Vec2 at, float size, float glowSize, int32_t index);
    static void DrawGem(Kit::UI::Painter2D& painter, const Element& ring, Kit::Color colour);

    // controls
    Element* Displays(Element* parent, float width);
    Element* Display(Element* parent, float width, const char* caption, Kit::UI::Label*& value);
    Kit::UI::Label* Led(Element* parent, const char* sizeClass, const char* ghost);
    Element* BetDisplays(Element* parent, float width);
    Element* BetButtons(Element* parent, float width);
    Element* SideRow(Element* parent, float width);
    Element* ControlsTall(Element* parent);
    Element* ChipGroup(Element* parent);
    Element* Sides(Element* parent, float width, float height);
    Kit::UI::Button* SideButton(Element* parent, SideBet side, float width, float height);
    Kit::UI::Button* ImageButton(Element* parent, const char* cls, const Tex& background, const Tex& icon,
                                 std::function<void()> click);
    Kit::UI::Button* RoundButton(Element* parent, const char* cls, const Tex& background, const char* text,
                                 float size, std::function<void()> click);
    Element* Actions(Element* parent, float width, float size, float confirmSize, float gap);
    void Jewel(Kit::UI::Button* button, float size);
    void OnChipChanged(const std::string& typed);
    void ReleaseBet(BetSlot slot, Kit::UI::Button* button, int32_t pointerId);

    // lights
    void ShowLed(int32_t tile, float level);
    void Party(float time, int32_t mode);
    void BackgroundEffects(Kit::Color background, const std::string& style);
    void Repaint(Element* ring);

    FruitMachineTheme theme_;
    const FruitRuleset* rules_;
    bool performance_;
    Element* root_ = nullptr;
    Kit::Weak<Element> rootAlive_;
    Layout current_ = Layout::Tall;

    std::array<Element*, TrackLength> tiles_{}, lit_{}, win_{}, symbols_{};
    std::array<Element*, TrackLength> led_{}, ledGlow_{}, ledCore_{};
    std::array<float, TrackLength> litLevel_{};
    std::array<bool, TrackLength> winning_{};
    Kit::Color ledOn_;
    Element* rays_ = nullptr;
    std::vector<Lamp> lineLeds_, marquee_;
    int32_t partyStep_ = -1, partyMode_ = -1;
    std::map<LuckyKind, Element*> rings_;
    LuckyKind ringOn_;
    Kit::UI::Label* codeValue_ = nullptr;
    Element* messagePanel_ = nullptr;
    Kit::UI::Label* message_ = nullptr;
    Kit::UI::Label* subMessage_ = nullptr;
    int64_t messageVersion_ = 0;

    Kit::UI::Label* winValue_ = nullptr;
    Kit::UI::Label* creditValue_ = nullptr;
    Kit::UI::Label* creditPanel_ = nullptr;
    Kit::UI::TextField* chipField_ = nullptr;
    bool chipEditing_ = false;
    std::array<Kit::UI::Label*, 8> betValues_{};
    std::array<Kit::UI::Button*, 8> betButtons_{};
    std::array<bool, 8> betHeld_{};
    std::array<Kit::UI::Button*, 3> sideButtons_{};
    std::array<Kit::UI::Label*, 3> sideValues_{};
    Kit::UI::Button* left_ = nullptr;
    Kit::UI::Button* right_ = nullptr;
    Kit::UI::Button* cancel_ = nullptr;
    Kit::UI::Button* start_ = nullptr;
    Kit::UI::Button* continue_ = nullptr;
    Element* records_ = nullptr;
    struct JewelLabel {
        Kit::UI::Label* label;
        float maxWidth;
        float nominal;
    };
    std::vector<JewelLabel> jewels_;
    std::vector<PayLabel> payLabels_;
    Element* bgfx_ = nullptr;
};

}  // namespace Games::FruitMachine

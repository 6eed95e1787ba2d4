#pragma once
// FishingScreen: the fishing table's screen. It builds the HUD in code over the sea scene, hands
// the player's touches and keys to the table session (TableSession) and shows what the session
// says: balance, status, banners, toasts, hints, seat tags, the fish guide and the loading panel.
// The stage keeps the table's proportions on any screen and turns on its side on a tall one.
//
// Sections (one file each): binding, frame and the session's texts (this header's first part);
// the HUD and its keys (FishingScreenHud.cpp); layout, key placement and seat tags
// (FishingScreenLayout.cpp); the fish guide (FishingGuide.cpp).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/fishing/protocol/FishingAudio.h"
#include "games/fishing/protocol/HudRecords.h"
#include "games/fishing/table/TableLayout.h"
#include "games/fishing/table/TableSea.h"
#include "games/fishing/table/TableSession.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Button;
}  // namespace Kit::UI

namespace Games::Fishing {

// A HUD text. The tree owns it; what it carries lets the screen find it again by walking the tree
// rather than through a list of pointers that must be kept in step with the tree.
class HudLabel final : public Kit::UI::Label {
public:
    using Label::Label;
    // The English source, shown again in the current language when it changes; empty: shown as set.
    std::string english;
    // The font size in sea units, scaled with the table; 0: sized by whoever placed it.
    float seaSize = 0;
};

class FishingScreen : public Korvessa::UI::ScreenController, public TableView {
public:
    static constexpr const char* Scene = "Fishing";
    static constexpr float SeaW = 1600, SeaH = 900;
    static constexpr const char* KeyWords[][2] = {
        {"minus", "CANNON -"}, {"plus", "CANNON +"}, {"auto", "AUTO"},   {"lock", "LOCK"},
        {"power", "POWER"},    {"exit", "EXIT"},     {"sound", "SOUND"}, {"guide", "FISH GUIDE"},
        {"w1", "SAME TYPE"},   {"w2", "STOP SEA"},   {"w3", "SUPER"},
    };

    // Makes the sea under the screen's "FishingWorld" object (the screen owns what it returns); the
    // sea scene itself unless set (tests set their own).
    using SeaFactory = std::function<std::unique_ptr<TableSea>(Kit::SceneObject& host, FishingAudio* audio)>;
    static void SetSeaFactory(SeaFactory factory);
    // Registers the "Fishing" scene.
    static void Register();

    FishingScreen();
    ~FishingScreen() override;

    TableSession* Session() const { return _session.get(); }
    TableSea* Sea() const { return _sea.get(); }
    void Update() override;

    // ---- layout (FishingScreenLayout.cpp) --------------------------------------------------------
    void ApplyLayout();
    void PlaceCannonKeys();
    void BuildSeatTags();
    Kit::Vector2 HudPoint(Kit::Vector2 sea) const;
    const TableFit& Fit() const { return _fit; }
    // The area of every key placed by the last PlaceCannonKeys (HUD design units, grown by 6 a side).
    const std::vector<Kit::Rect>& ControlBounds() const { return _controlBounds; }

    // ---- fish guide (FishingGuide.cpp) --------------------------------------------------------
    void OpenGuide();
    void CloseGuide();
    void FillGuide();
    // The kept fish types of a tab, most valuable first.
    static std::vector<FishTypeDto> GuideFish(const std::vector<FishTypeDto>& fish, const std::string& tab);
    static std::string GuideValue(const FishTypeDto& f);

    // ---- TableView ----------------------------------------------------------------------------
    bool SizedForEntering() const override;
    void ShowLoading(const std::string& message, bool retry) override;
    void HideLoading() override;
    void Toast(const std::string& text, double seconds) override;
    void Hint(const std::string& text) override;
    void Banner(const std::string& text, Kit::Color colour, double seconds) override;
    void Status(const std::string& text) override;
    void Balance(int64_t shown) override;
    void Play(FishSound sound, float volume) override;
    void Began(const EnterResponse& r) override;
    void SeatsChanged() override;
    void HudChanged() override;
    void FireChanged() override { RefreshFire(); }
    void StepsChanged() override;
    void GoHome() override;

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override {}

private:
    struct Skin {
        std::string id;
        HudKeyDto k;
    };
    // ---- HUD (FishingScreenHud.cpp) ----
    static std::unique_ptr<Kit::UI::Element> Box(const std::string& name, const std::string& cls = "");
    static void Texture(Kit::UI::Element* e, const std::string& path);
    static void Place(Kit::UI::Element* e, float x, float y, float w, float h);
    // A text in the HUD's look; a non-empty English text follows the language.
    static std::unique_ptr<HudLabel> Text(const std::string& text, float size, Kit::Color colour);
    // The same, its size in sea units.
    static std::unique_ptr<HudLabel> SeaText(const std::string& text, float size, Kit::Color colour);
    Kit::UI::Element* Dome(const std::string& name, const std::string& colour, const std::string& word,
                           float x, float y, float d, float textSize, std::function<void()> click);
    HudLabel* CountChip(Kit::UI::Element* button);
    // Where a key's count chip hangs off a side (x or y of `side` is ±1) of its rect.
    static Kit::Rect ChipRect(const Kit::Rect& key, Kit::Vector2 side);
    // Hangs a placed key's count chip off its side nearest `towards` (HUD design axes, y down).
    void HangChip(Kit::UI::Element* key, Kit::Vector2 towards);
    // Hands the sea the keys' areas, which the fish's values keep off.
    void KeepSeaLabelsOffKeys();
    void BuildTable();
    void BuildHud();
    void BuildLoading();
    void RefreshHud();
    void RefreshSteps();
    void RefreshFire();
    void RefreshSoundButton();
    void AnimateHud();
    void RefreshLanguage();
    void SkinAll(const HudDto& hud, bool force);
    void SkinKey(Kit::UI::Element* b, const std::string& id, const HudKeyDto& k);
    void PaintKey(Kit::UI::Element* b, Kit::UI::Painter2D& painter);
    static HudLabel* Word(Kit::UI::Element* key);
    // Every HudLabel under the stage.
    void EachHudLabel(const std::function<void(HudLabel&)>& fn) const;
    void ApplyFrame(const HudFrameDto& frame, float width);
    Kit::Vector2 SeaPoint(Kit::Vector2 panel) const;
    // ---- layout ----
    void PlaceControl(Kit::UI::Element* e, Kit::Vector2 at, float w, float h);
    void LayoutGuide(float fx, float fy, float fw, float fh);
    void BuildGuide();
    Kit::UI::Element* KeyOf(const std::string& id) const;
    const HudDto& Hud();

    static SeaFactory& Factory();

    std::shared_ptr<TableSession> _session;
    std::unique_ptr<TableSea> _sea;
    FishingAudio* _audio = nullptr;
    Kit::SceneObject* _seaObject = nullptr;

    Kit::UI::Element *_screen = nullptr, *_stage = nullptr, *_field = nullptr, *_glass = nullptr,
                     *_bezel = nullptr, *_hud = nullptr;
    HudLabel *_banner = nullptr, *_hintLabel = nullptr, *_balanceLabel = nullptr, *_cannonLabel = nullptr,
             *_statusPill = nullptr, *_toast = nullptr, *_loadingText = nullptr, *_lockCount = nullptr,
             *_fireLabel = nullptr;
    Kit::UI::Element* _loading = nullptr;
    Kit::UI::Button *_retryButton = nullptr, *_backButton = nullptr;
    std::array<Kit::UI::Element*, 5> _weaponButtons{};
    std::array<HudLabel*, 5> _weaponCounts{};
    Kit::UI::Element *_minusKey = nullptr, *_plusKey = nullptr, *_stepButton = nullptr,
                     *_lockButton = nullptr, *_autoButton = nullptr, *_guideButton = nullptr;
    std::vector<Kit::UI::Element*> _stepKeys, _domes, _seatTags;
    struct Twinkle {
        Kit::UI::Element* e;
        float phase, speed;
    };
    std::vector<Twinkle> _twinkles;
    std::map<Kit::UI::Element*, Skin> _skins;
    int _skinnedBegin = -1, _skinnedSeat = -2;
    // The table's HUD and the built-in one for its seats, kept for the session they came with.
    HudDto _hudOf, _hudBuiltIn;
    int _hudBegin = -1;
    bool _lastChinese = false;
    // The language may have changed since the last frame (the stored choice is not read every frame).
    bool _languageMoved = false;
    Kit::Subscription _languageWatch;
    std::string _toastText;
    double _toastUntil = 0, _bannerUntil = 0;
    bool _toastShown = false, _bannerShown = false;
    double _nextLayout = 0;

    TableFit _fit;
    std::vector<Kit::Rect> _controlBounds, _tagBounds;
    // The keys placed by the last PlaceCannonKeys and their areas (HUD design units).
    std::vector<std::pair<Kit::UI::Element*, Kit::Rect>> _placedKeys;
    std::vector<Kit::Rect> _keyAreas;  // the same in sea units, for the sea's labels
    std::string _tagsKey;

    Kit::UI::Element *_guide = nullptr, *_guidePanel = nullptr, *_guideGrid = nullptr, *_guideClose = nullptr;
    HudLabel* _guideTitle = nullptr;
    std::map<std::string, Kit::UI::Element*> _guideTabs;
    std::string _guideTab = "all";
};

}  // namespace Games::Fishing

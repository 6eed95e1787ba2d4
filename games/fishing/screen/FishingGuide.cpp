/*
 * Shows the fish guide, a panel of fish cards with tabs that filter them. The element tree is
 * built once per bound screen and then only shown or hidden, while the cards are made afresh
 * whenever the guide opens or a tab is clicked. _guideTab holds the chosen tab and drives both the
 * filter and the tab highlight. Sizes that follow the play field are set apart from the building,
 * in LayoutGuide, so new cards need a layout pass before they have a height.
 */
#include <algorithm>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingText.h"
#include "games/fishing/screen/FishingScreen.h"
#include "kit/gfx/Sprite.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"

namespace Games::Fishing {

using namespace Kit::UI;
using Korvessa::Core::Loc;

namespace {

// The first word is the id used for _guideTab, the element names and the _guideTabs keys; the
// second is the caption's text key. GuideFish tests for "boss" and "special" by name and shows
// everything for any other id.
constexpr std::pair<const char*, const char*> Tabs[] = {
    {"boss", "BOSS"}, {"special", "SPECIAL"}, {"all", "ALL FISH"}};

// In Chinese the upright tabs read one character a line, or two where four or more would stand
// taller than the tab.
std::string Upright(const std::string& text) {
    size_t count = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // "首领" has two characters and becomes two lines of one; "全部鱼类" has four and becomes two lines
    // of two.
    const size_t perLine = count >= 4 ? 2 : 1;
    std::string out;
    size_t i = 0, onLine = 0;
    while (i < text.size()) {
        size_t n = 1;
        // The lead byte tells how many bytes the character takes, tested from the longest form
        // down; 鱼 starts with 0xE9 and takes three.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // The break is put before the next character rather than after a full line, so the text
        // never ends in an empty line.
        if (onLine == perLine) {
            out += "\n";
            onLine = 0;
        }
        // substr stops at the end of the text, so a sequence cut short is copied as far as it goes
        // and the loop then ends.
        out += text.substr(i, n);
        ++onLine;
        i += n;
    }
    return out;
}

}  // namespace

// Returns copies in display order and leaves the configuration's own list as it was.
std::vector<FishTypeDto> FishingScreen::GuideFish(const std::vector<FishTypeDto>& fish,
                                                  const std::string& tab) {
    std::vector<FishTypeDto> kept;
    for (const auto& f : fish) {
        const bool boss = f.kind == "boss";
        // A boss stays out of "special" however high its value; other fish belong there from a max
        // of 20 upwards.
        if (tab == "boss" ? boss : tab == "special" ? !boss && f.max >= 20 : true) kept.push_back(f);
    }
    // The highest max comes first, and on a tie the higher min: 50, then 40-40, then 10-40. Fish
    // equal in both keep the order of the configuration.
    std::stable_sort(kept.begin(), kept.end(), [](const FishTypeDto& a, const FishTypeDto& b) {
        return a.max != b.max ? a.max > b.max : a.min > b.min;
    });
    return kept;
}

// A fixed value reads "50", a range reads "10-40".
std::string FishingScreen::GuideValue(const FishTypeDto& f) {
    return f.min == f.max ? std::to_string(f.max) : std::to_string(f.min) + "-" + std::to_string(f.max);
}

void FishingScreen::OpenGuide() {
    // The cards come from the table configuration, so until it has arrived the guide does not
    // open.
    if (!_session->Config()) return;
    if (!_guide) BuildGuide();
    _guide->Style().display = Display::Flex;
    // Filled at each opening, so a changed configuration or language shows even though the tree is
    // kept.
    FillGuide();
}

void FishingScreen::CloseGuide() {
    // Only hidden: the tree and the chosen tab are still there at the next opening.
    if (_guide) _guide->Style().display = Display::None;
}

void FishingScreen::BuildGuide() {
    _guide = _stage->Add(Box("fs-guide"));
    auto& g = _guide->Style();
    g.position = Position::Absolute;
    g.SetInset(0, 0, 0, 0);
    g.backgroundColor = {0, 0.01f, 0.04f, 0.62f};
    // A press on the guide must not travel up to the elements that hold it.
    _guide->RegisterCallback<PointerDownEvent>([](PointerDownEvent& e) { e.StopPropagation(); });
    _guide->RegisterCallback<ClickEvent>([this](ClickEvent& e) {
        // Clicks on the panel and its cards bubble up to here as well; only one that lands on the
        // backdrop itself closes the guide.
        if (e.Target() == _guide) CloseGuide();
    });
    _guidePanel = _guide->Add(Box("panel", "fs-pop"));
    _guidePanel->Style().position = Position::Absolute;
    Texture(_guidePanel, "Table/ui_pop_frame");

    auto* cards = _guidePanel->AddNew<ScrollView>(ScrollViewMode::Vertical);
    cards->SetName("cards");
    cards->Style().position = Position::Absolute;
    cards->Style().SetInset(Length::Percent(5.2f), Length::Percent(9), Length::Percent(5.2f),
                            Length::Percent(8));
    cards->SetHorizontalScrollerVisibility(ScrollerVisibility::Hidden);
    cards->SetVerticalScrollerVisibility(ScrollerVisibility::Hidden);
    // Cards go into the scroll view's content element, so FillGuide can clear them without
    // touching the scroll view.
    _guideGrid = &cards->Content();
    _guideGrid->Style().flexDirection = FlexDirection::Row;
    _guideGrid->Style().flexWrap = Wrap::Wrap;

    Element* tabs = _guidePanel->Add(Box("tabs"));
    tabs->Style().position = Position::Absolute;
    // The column starts 5.6 percent outside the panel and is 6.4 percent wide, so it overlaps the
    // panel's edge by 0.8 percent.
    tabs->Style().left = Length::Percent(-5.6f);
    tabs->Style().top = Length::Percent(14);
    tabs->Style().width = Length::Percent(6.4f);
    for (const auto& [id, caption] : Tabs) {
        Element* tab = tabs->Add(Box(std::string("tab-") + id, "fs-btn"));
        tab->AddClass("fs-tab");
        tab->Style().width = Length::Percent(100);
        tab->Style().marginBottom = 6;
        tab->Style().alignItems = Align::Center;
        tab->Style().justifyContent = Justify::Center;
        // Its text is set by FillGuide, in the language of the moment.
        auto* word = tab->AddNew<HudLabel>(FishingText::T(caption));
        word->SetName("word");
        word->AddClass("fs-label");
        // The word lets the pointer through, so the tab beneath it takes the click.
        word->SetPickingMode(PickingMode::Ignore);
        word->Style().fontStyle = FontStyle::Bold;
        word->Style().textAlign = TextAnchor::MiddleCenter;
        word->Style().textShadow = TextShadow{{0, 1.5f}, 2, {0, 0, 0, 0.6f}};
        const std::string tabId = id;
        tab->RegisterCallback<ClickEvent>([this, tabId](ClickEvent&) {
            Play(FishSound::Click, 0.6f);
            // Set before FillGuide, which reads it to choose both the cards and the lit tab.
            _guideTab = tabId;
            FillGuide();
        });
        _guideTabs[id] = tab;
    }

    Element* title = _guidePanel->Add(Box("title"));
    title->SetPickingMode(PickingMode::Ignore);
    auto& ts = title->Style();
    ts.position = Position::Absolute;
    ts.left = Length::Percent(1);
    ts.top = Length::Percent(-6.5f);
    ts.width = Length::Percent(20);
    ts.height = Length::Percent(13);
    ts.alignItems = Align::Center;
    ts.justifyContent = Justify::Center;
    title->AddClass("fs-plaque");
    Texture(title, "Table/ui_plaque");
    _guideTitle = title->AddNew<HudLabel>(FishingText::T("FISH GUIDE"));
    _guideTitle->SetName("word");
    _guideTitle->AddClass("fs-label");
    _guideTitle->SetPickingMode(PickingMode::Ignore);
    _guideTitle->Style().color = {1, 0.9f, 0.45f, 1};
    _guideTitle->Style().fontStyle = FontStyle::Bold;
    _guideTitle->Style().textShadow = TextShadow{{0, 2}, 4, {0.35f, 0.05f, 0.3f, 1}};

    _guideClose = _guidePanel->Add(Box("close", "fs-btn"));
    _guideClose->AddClass("fs-close");
    _guideClose->Style().position = Position::Absolute;
    _guideClose->Style().right = Length::Percent(-2.5f);
    _guideClose->Style().top = Length::Percent(-4.5f);
    Texture(_guideClose, "Table/ui_close");
    _guideClose->AddNew<Label>("\xC3\x97")->SetPickingMode(PickingMode::Ignore);
    _guideClose->RegisterCallback<ClickEvent>([this](ClickEvent& e) {
        e.StopPropagation();
        Play(FishSound::Click, 0.6f);
        CloseGuide();
    });
    ApplyLayout();
}

void FishingScreen::FillGuide() {
    const auto& cfg = _session->Config();
    // Without a built grid or a configuration there is nothing to fill, so a call before the first
    // opening does nothing.
    if (!_guideGrid || !cfg) return;
    // All cards are thrown away here, so no pointer to a card may be kept across a fill.
    _guideGrid->Clear();
    for (const auto& f : GuideFish(cfg->fish, _guideTab)) {
        const bool boss = f.kind == "boss";
        Element* card = _guideGrid->Add(Box("card-" + f.id, "fs-card"));
        if (boss) card->AddClass("fs-card--boss");
        // With 0.4 percent of margin on each side a card takes 20 percent, so exactly five stand
        // in a row.
        card->Style().width = Length::Percent(19.2f);
        card->Style().marginLeft = card->Style().marginRight = Length::Percent(0.4f);
        Texture(card, boss ? "Table/ui_card_gold" : "Table/ui_card");
        Element* picture = card->Add(Box("fish"));
        picture->SetPickingMode(PickingMode::Ignore);
        picture->Style().position = Position::Absolute;
        picture->Style().SetInset(Length::Percent(3), Length::Percent(-2), Length::Percent(3),
                                  Length::Percent(12));
        // The picture needs a sheet, at least one frame and a first frame that is not null; the
        // checks run in that order, and failing one leads to the name instead.
        if (auto sheet = FishingAssets::GetFish(f.id); sheet && !sheet->Frames.empty() && sheet->Frames[0]) {
            const auto& frame = sheet->Frames[0];
            picture->Style().backgroundImage = BackgroundImage{frame->GetTexture(), frame->TextureRect(), ""};
            picture->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
            picture->Style().rotate = -sheet->Forward;
        } else {
            // Without its picture the card names the fish.
            auto* name = picture->AddNew<Label>(
                Loc::IsChinese() && !f.nameZh.empty() ? f.nameZh : FishingText::Name(f.name));
            name->SetPickingMode(PickingMode::Ignore);
            name->AddClass("fs-card__name");
        }
        auto* value = card->AddNew<Label>(GuideValue(f));
        // LayoutGuide finds this label by its name to set the font size.
        value->SetName("value");
        value->AddClass("fs-label");
        value->SetPickingMode(PickingMode::Ignore);
        auto& vs = value->Style();
        vs.position = Position::Absolute;
        vs.right = Length::Percent(5);
        vs.bottom = Length::Percent(3);
        vs.color = Kit::Color::White();
        vs.fontStyle = FontStyle::Bold;
        vs.textShadow = TextShadow{{0, 2}, 3, {0, 0.05f, 0.25f, 1}};
    }
    for (const auto& [id, caption] : Tabs) {
        // BuildGuide must have stored a tab for each id by now, because operator[] adds a null
        // entry for an unknown one and LayoutGuide uses its entries unchecked.
        Element* tab = _guideTabs[id];
        if (!tab) continue;
        const bool current = _guideTab == id;
        tab->Style().backgroundImage = BackgroundImage{};
        Texture(tab, current ? "Table/ui_tab_on" : "Table/ui_tab_off");
        tab->EnableClass("fs-tab--on", current);
        if (HudLabel* word = Word(tab)) {
            const std::string text = FishingText::T(caption);
            // Only Chinese captions are stacked; other text stays on one line.
            word->SetText(Loc::IsChinese() ? Upright(text) : text);
            word->Style().color = current ? Kit::Color{0.45f, 0.15f, 0, 1} : Kit::Color::White();
        }
    }
    ApplyLayout();
}

// Takes the field's origin and size. For a field of 1600 by 900 at 0,0 the panel is 1280 wide and
// min(720, 640) = 640 high, at left 160 + 32 = 192 and top 130 + 18 = 148.
void FishingScreen::LayoutGuide(float fx, float fy, float fw, float fh) {
    // The panel stands for the whole guide: BuildGuide has made the close key, tabs and grid
    // before it asks for a layout.
    if (!_guidePanel) return;
    const float pw = 0.8f * fw, ph = std::min(0.8f * fh, 0.5f * pw);
    auto& s = _guidePanel->Style();
    s.left = fx + (fw - pw) / 2 + 0.02f * fw;
    s.top = fy + (fh - ph) / 2 + 0.02f * fh;
    s.width = pw;
    s.height = ph;
    s.sliceScale = std::clamp(pw / 1500, 0.3f, 1.2f);
    _guideClose->Style().width = _guideClose->Style().height = 0.06f * pw;
    if (_guideTitle) _guideTitle->Style().fontSize = 0.03f * pw;
    for (auto& [id, tab] : _guideTabs) {
        tab->Style().height = 0.2f * ph;
        // Two lines of the caption take no more than most of the tab's height (the tabs share their
        // column, so the height they got is the one to fit).
        const float tabH = tab->Layout().height > 0 ? tab->Layout().height : 0.2f * ph;
        if (HudLabel* w = Word(tab))
            w->Style().fontSize = std::min((Loc::IsChinese() ? 0.019f : 0.012f) * pw, 0.28f * tabH);
    }
    // The width of one card: the panel less two insets of 5.2 percent leaves 0.896, and a card
    // takes 0.192 of that. A panel of 1280 gives about 220, so cards about 121 high. Change it
    // together with those insets and the card width in FillGuide.
    const float o = 0.896f * 0.192f * pw;
    for (const auto& card : _guideGrid->HierarchyChildren()) {
        card->Style().height = 0.55f * o;
        card->Style().marginBottom = 0.035f * o;
        for (const auto& c : card->HierarchyChildren()) {
            if (c->Name() == "value") c->Style().fontSize = 0.12f * o;
        }
    }
}

}  // namespace Games::Fishing

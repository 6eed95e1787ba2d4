/*
 * Builds the table's controls as a tree of elements over the sea and keeps their look in step with
 * the session. BuildTable makes the field, which turns pointer events into sea points for the
 * session; BuildHud then lays keys, labels, toast and loading panel over it, so the stage and the
 * session must exist before either runs. SkinAll passes key looks to SkinKey, which stores them in
 * _skins, where PaintKey and RefreshFire read them later. The Refresh methods rewrite texts and
 * tints from the session's state, while AnimateHud sets what depends on time alone or on a running
 * mode. Parts of a key are found again by child name, so those names must stay as they are.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingText.h"
#include "games/fishing/screen/FishingScreen.h"
#include "games/fishing/table/KeyShapes.h"
#include "kit/core/Time.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"

namespace Games::Fishing {

using namespace Kit::UI;
using Korvessa::Core::Loc;

namespace {

// The fallback is the caller's choice: tints and words here fall back to white, which leaves a
// picture as it is, while PaintKey's drawn shapes fall back to red and a line frame to gold.
Kit::Color Named(const std::string& colour, Kit::Color fallback) {
    return Kit::Color(FishingHud::ColourOf(colour, Kit::Color32(fallback)));
}

}  // namespace

// The element belongs to the caller until it is added to a parent. The name is more than a label:
// KeyOf, HangChip and SkinKey look elements up by it.
std::unique_ptr<Element> FishingScreen::Box(const std::string& name, const std::string& cls) {
    auto e = std::make_unique<Element>();
    e->SetName(name);
    if (!cls.empty()) e->AddClass(cls);
    return e;
}

// When the picture can't be found the old background stays. A caller that must not keep the old
// one clears it first, as SkinKey and RefreshFire do.
void FishingScreen::Texture(Element* e, const std::string& path) {
    if (!e) return;
    if (auto picture = FishingAssets::Texture(path))
        e->Style().backgroundImage = BackgroundImage{picture, {}, path};
}

// x and y are the centre, not the corner, in the 1600 by 900 design, and the result is in percent
// so it follows the parent's size. The exit key at 54, 50 with size 64 gets left (54 - 32) / 1600
// = 1.375%, top (50 - 32) / 900 = 2% and width 4%.
void FishingScreen::Place(Element* e, float x, float y, float w, float h) {
    auto& s = e->Style();
    s.position = Position::Absolute;
    s.left = Length::Percent((x - w / 2) / SeaW * 100);
    s.top = Length::Percent((y - h / 2) / SeaH * 100);
    s.width = Length::Percent(w / SeaW * 100);
    s.height = Length::Percent(h / SeaH * 100);
}

std::unique_ptr<HudLabel> FishingScreen::Text(const std::string& text, float size, Kit::Color colour) {
    auto label = std::make_unique<HudLabel>(FishingText::T(text));
    label->SetPickingMode(PickingMode::Ignore);
    label->AddClass("fs-label");
    auto& s = label->Style();
    s.fontSize = size;
    s.color = colour;
    s.textAlign = TextAnchor::MiddleCenter;
    s.fontStyle = FontStyle::Bold;
    s.textShadow = TextShadow{{0, 2}, 3, {0, 0, 0, 0.8f}};
    // The source is kept so that RefreshLanguage can translate it again. "0" and "1" are starting
    // values of number labels; with a source they would jump back to that number at a language
    // change.
    if (!text.empty() && text != "0" && text != "1") label->english = text;
    return label;
}

// The size is set twice on purpose: as the font size for now, and in seaSize so that the layout
// can scale it with the table.
std::unique_ptr<HudLabel> FishingScreen::SeaText(const std::string& text, float size, Kit::Color colour) {
    auto label = Text(text, size, colour);
    label->seaSize = size;
    return label;
}

// Looks at direct children only, so the label inside a count chip, which sits one level deeper, is
// never taken for the key's word. Gives null for a null key or one without a word, which callers
// must test.
HudLabel* FishingScreen::Word(Element* key) {
    if (!key) return nullptr;
    for (const auto& child : key->HierarchyChildren()) {
        if (child->Name() == "word") return dynamic_cast<HudLabel*>(child.get());
    }
    return nullptr;
}

void FishingScreen::EachHudLabel(const std::function<void(HudLabel&)>& fn) const {
    if (!_stage) return;
    // A lambda can't name itself, so it is handed to itself as `self`. The walk goes on below a
    // label too, and reaches labels nested in keys and chips.
    const auto walk = [&fn](const Element& e, const auto& self) -> void {
        for (const auto& child : e.HierarchyChildren()) {
            if (auto* label = dynamic_cast<HudLabel*>(child.get())) fn(*label);
            self(*child, self);
        }
    };
    walk(*_stage, walk);
}

// Makes a round key centred on x, y with diameter d and adds it to _hud, which must exist already.
// The key gets its word, its click and its painter here; colour, text and opacity may be replaced
// later by SkinKey. The returned pointer is owned by the tree.
Element* FishingScreen::Dome(const std::string& name, const std::string& colour, const std::string& word,
                             float x, float y, float d, float textSize, std::function<void()> click) {
    Element* b = _hud->Add(Box(name, "fs-btn"));
    Place(b, x, y, d, d);
    Texture(b, "Cabinet/dome_" + colour);
    b->Style().alignItems = Align::Center;
    b->Style().justifyContent = Justify::Center;
    _domes.push_back(b);
    const bool bars = word == "CANNON +" || word == "CANNON -";
    float size = textSize;
    std::string shown = word;
    // The cannon keys show a sign instead of their word, sized by the key: 52 across gives 52 *
    // 0.62 = 32.24.
    if (bars) {
        shown = word == "CANNON +" ? "+" : "\xE2\x88\x92";
        size = d * 0.62f;
    } else if (!Loc::IsChinese()) {
        // Shrinks the letters so that the word's longest piece fits the key, and never grows them
        // beyond textSize. With d 62, textSize 16 and a longest piece of 5 the size is min(16, 62
        // / 5) = 12.4; the floor of 3 limits the divisor for short words.
        size = std::min(textSize, d / std::max(3.0f, TableLayout::LongestPiece(word)));
    }
    HudLabel* label = b->Add(SeaText(shown, size, Kit::Color::White()));
    label->SetName("word");
    label->Style().textShadow = TextShadow{{0, 1.5f}, 3, {0, 0, 0, 0.85f}};
    // These keys carry both forms of their sign, the text and the drawn bars. The bars show first;
    // SkinKey later picks one of the two by the skin's icon flag.
    if (bars) {
        label->Style().display = Display::None;
        const auto bar = [&](float l, float t, float w, float h) {
            Element* e = b->Add(Box("bar"));
            e->SetPickingMode(PickingMode::Ignore);
            e->Style().position = Position::Absolute;
            e->Style().left = Length::Percent(l);
            e->Style().top = Length::Percent(t);
            e->Style().width = Length::Percent(w);
            e->Style().height = Length::Percent(h);
            e->Style().minWidth = 2;
            e->Style().minHeight = 2;
            e->Style().backgroundColor = Kit::Color::White();
            e->Style().SetBorderRadius(Length::Px(1));
        };
        // Both bars are centred on the key: 25 + 50 / 2 = 50 along and 47 + 6 / 2 = 50 across. The
        // plus adds the same bar with its axes swapped. The minimum of 2 set above keeps them
        // visible on a very small key.
        bar(25, 47, 50, 6);
        if (word == "CANNON +") bar(47, 25, 6, 50);
    }
    // A key made without a click, such as minus and plus, gets no click handler and no click
    // sound; those two work by press and hold instead.
    if (click) {
        b->RegisterCallback<ClickEvent>([this, click](ClickEvent& e) {
            e.StopPropagation();
            Play(FishSound::Click, 0.7f);
            click();
        });
    }
    // The painter runs at each repaint and reads the state of that moment, so a change in skin,
    // automatic fire or mute must be followed by MarkDirtyRepaint to be seen.
    b->SetPaint([this, b](Painter2D& painter) { PaintKey(b, painter); });
    return b;
}

// Returns the label inside the chip, not the chip, since callers only change the text. The chip
// has no place yet: HangChip finds it by its name "count" and sets its rect.
HudLabel* FishingScreen::CountChip(Element* button) {
    Element* chip = button->Add(Box("count"));
    chip->SetPickingMode(PickingMode::Ignore);
    auto& s = chip->Style();
    s.position = Position::Absolute;
    // What it shows must fit it whole: a longer word is a fault to see, not a spill over the key.
    s.overflow = Overflow::Hidden;
    s.alignItems = Align::Center;
    s.justifyContent = Justify::Center;
    s.backgroundColor = {0.08f, 0.05f, 0.2f, 0.92f};
    s.SetBorderWidth(1.5f);
    s.SetBorderColor({1, 0.8f, 0.35f, 1});
    s.SetBorderRadius(Length::Percent(50));
    Texture(chip, "Table/ui_tag");
    HudLabel* label = chip->Add(SeaText("0", 18, {1, 0.92f, 0.55f, 1}));
    label->Style().whiteSpace = WhiteSpace::NoWrap;
    return label;
}

// Against the key's edge, not on it: a key's word may fill it to the rim.
Kit::Rect FishingScreen::ChipRect(const Kit::Rect& key, Kit::Vector2 side) {
    // The chip overlaps the key by 2% of its size, so it looks attached. For a key of 100 by 100
    // at 0, 0 the right side gives x 98 to 186 and y 28 to 72, the left side x -86 to 2, the lower
    // side y 98 to 138 and the upper side y -38 to 2.
    if (side.x != 0)
        return {key.x + (side.x > 0 ? 0.98f : -0.86f) * key.width, key.y + 0.28f * key.height,
                0.88f * key.width, 0.44f * key.height};
    return {key.x + 0.11f * key.width, key.y + (side.y > 0 ? 0.98f : -0.38f) * key.height, 0.78f * key.width,
            0.4f * key.height};
}

// Needs _placedKeys complete: a key missing from the list gets no chip place, and one placed
// afterwards isn't seen by the overlap test below. Hidden keys and keys without a chip are left as
// they are.
void FishingScreen::HangChip(Element* key, Kit::Vector2 towards) {
    if (!key || key->Style().display == Display::None) return;
    Element* chip = nullptr;
    for (const auto& child : key->HierarchyChildren())
        if (child->Name() == "count") chip = child.get();
    const auto placed =
        std::find_if(_placedKeys.begin(), _placedKeys.end(), [key](const auto& p) { return p.first == key; });
    if (!chip || placed == _placedKeys.end()) return;
    // Off the key's side towards the sea if that is free, else the first free side: over the rim
    // only, clear of the key's word, of the other keys and of the frame.
    const Kit::Rect& rect = placed->second;
    // The longer axis of `towards` decides the first side. {-300, 120} gives the left side; a tie
    // counts as across, and {0, 0} ends on the left as well.
    const bool across = std::fabs(towards.x) >= std::fabs(towards.y);
    const Kit::Vector2 first = across ? Kit::Vector2{towards.x > 0 ? 1.0f : -1.0f, 0}
                                      : Kit::Vector2{0, towards.y > 0 ? 1.0f : -1.0f};
    // After the first side come the two at right angles to it, then the opposite one. Starting
    // from left {-1, 0} the order is left, up {0, -1}, down {0, 1}, right {1, 0}.
    const Kit::Vector2 sides[] = {first, {first.y, first.x}, {-first.y, -first.x}, {-first.x, -first.y}};
    Kit::Vector2 side = first;
    for (const Kit::Vector2 s : sides) {
        const Kit::Rect r = ChipRect(rect, s);
        const bool inside =
            r.x >= _fit.hx0 && r.y >= _fit.hy0 && r.x + r.width <= _fit.hx1 && r.y + r.height <= _fit.hy1;
        // The key itself is left out of the test because its own chip overlaps it by design. If no
        // side is both inside and clear, `side` keeps its starting value and the chip hangs on the
        // first side regardless.
        const bool clear = std::none_of(_placedKeys.begin(), _placedKeys.end(), [&](const auto& p) {
            return p.first != key && TableLayout::Overlaps(r, p.second);
        });
        if (inside && clear) {
            side = s;
            break;
        }
    }
    // The chip is a child of the key, so its place is given in percent of the key. A key rect of
    // 100 by 100 makes ChipRect return exactly those percentages, while the search above used the
    // real rect.
    const Kit::Rect r = ChipRect({0, 0, 100, 100}, side);
    auto& s = chip->Style();
    s.left = Length::Percent(r.x);
    s.top = Length::Percent(r.y);
    s.width = Length::Percent(r.width);
    s.height = Length::Percent(r.height);
}

// The order of the Add calls is the order of drawing: glass, banner and hint lie inside the field,
// and the frame comes after it on the stage and covers its edge. Glass and frame ignore picking so
// that touches still reach the field.
void FishingScreen::BuildTable() {
    _field = _stage->Add(Box("fs-field"));
    _field->Style().position = Position::Absolute;
    _field->Style().overflow = Overflow::Hidden;
    _field->RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
        if (!_session->Connected()) return;
        // Before the player has a seat, a touch is only passed on: the pointer isn't captured and
        // the event travels further up the tree.
        if (!_session->Seated()) {
            _session->OnDown(SeaPoint(e.position));
            return;
        }
        // Capturing the pointer keeps move and up events coming here when the finger slides off
        // the field; without it the session could miss the OnUp that ends the press.
        _field->CapturePointer(e.pointerId);
        _session->OnDown(SeaPoint(e.position));
        e.StopPropagation();
    });
    _field->RegisterCallback<PointerMoveEvent>(
        [this](PointerMoveEvent& e) { _session->OnMove(SeaPoint(e.position)); });
    _field->RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) {
        if (_field->HasPointerCapture(e.pointerId)) _field->ReleasePointer(e.pointerId);
        _session->OnUp();
    });
    _field->RegisterCallback<PointerCancelEvent>([this](PointerCancelEvent&) { _session->OnUp(); });
    _field->RegisterCallback<PointerLeaveEvent>([this](PointerLeaveEvent&) { _session->OnLeaveField(); });

    _glass = _field->Add(Box("fs-glass"));
    _glass->SetPickingMode(PickingMode::Ignore);
    _glass->Style().position = Position::Absolute;
    _glass->Style().SetInset(0, 0, 0, 0);
    _glass->Style().opacity = 0.18f;
    Texture(_glass, "Table/glass");

    _banner = _field->Add(Text("", 56, {1, 0.9f, 0.45f, 1}));
    _banner->SetName("fs-banner");
    _banner->AddClass("fs-banner");
    {
        auto& s = _banner->Style();
        s.position = Position::Absolute;
        s.left = 0;
        s.right = 0;
        // Below the status line with room between, however large the banner's letters.
        s.top = Length::Percent(34);
        s.opacity = 0;
        s.textShadow = TextShadow{{0, 4}, 10, {0.35f, 0.05f, 0, 1}};
        s.textOutlineWidth = 0.18f;
        s.textOutlineColor = {0.45f, 0.08f, 0.02f, 1};
        s.letterSpacing = 3;
    }
    _hintLabel = _field->Add(Text("", 24, {1, 1, 1, 0.9f}));
    _hintLabel->SetName("fs-hint");
    _hintLabel->Style().position = Position::Absolute;
    _hintLabel->Style().left = 0;
    _hintLabel->Style().right = 0;
    _hintLabel->Style().bottom = Length::Percent(31);

    _bezel = _stage->Add(Box("fs-bezel", "fs-bezel"));
    _bezel->SetPickingMode(PickingMode::Ignore);
    _bezel->Style().position = Position::Absolute;
    Texture(_bezel, "Table/ui_frame");
}

// Runs once the stage, the field and the session are there. The callbacks hold the bare session
// pointer `s` and don't keep the session alive, so these elements must not outlive it.
void FishingScreen::BuildHud() {
    _hud = _stage->Add(Box("fs-hud"));
    _hud->SetPickingMode(PickingMode::Ignore);
    _hud->Style().position = Position::Absolute;
    // Any fixed-seed generator will do: only the rule of placement along the edges matters.
    uint32_t seed = 3;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2 to the 24th gives a value from 0 up
        // to but not including 1 that a float holds exactly. The unsigned arithmetic wraps, as
        // intended.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 16; ++i) {
        const float r = next();
        // The remainder of i picks the edge: top, right, bottom, left, so 16 rounds give four to
        // each. The centre lies 6 units inside the edge and r slides it along.
        const Kit::Vector2 at = i % 4 == 0   ? Kit::Vector2{r * 1600, 6}
                                : i % 4 == 1 ? Kit::Vector2{1594, r * 900}
                                : i % 4 == 2 ? Kit::Vector2{r * 1600, 894}
                                             : Kit::Vector2{6, r * 900};
        Element* t = _hud->Add(Box("twinkle"));
        // A glint on the frame that flashes over whatever lies at the edge, by design.
        t->AddClass("decoration");
        t->SetPickingMode(PickingMode::Ignore);
        Place(t, at.x, at.y, 46, 46);
        Texture(t, "Fx/flare");
        t->Style().backgroundTint = {1, 0.92f, 0.6f, 1};
        t->Style().opacity = 0;
        const float phase = next() * 10;
        _twinkles.push_back({t, phase, next() * 0.9f + 0.6f});
    }
    auto* s = _session.get();
    Dome("exit", "red", "EXIT", 54, 50, 64, 17, [s] { s->Leave(true); });
    Dome("sound", "blue", "SOUND", 1546, 50, 64, 17, [this] {
        FishingAudio::SetMuted(!FishingAudio::Muted());
        if (_audio) _audio->Refresh();
        RefreshSoundButton();
    });
    _guideButton = Dome("guide", "gold", "FISH GUIDE", 54, 470, 66, 17, [this] { OpenGuide(); });
    const char* colours[] = {"", "red", "cyan", "purple", "red"};
    const char* words[] = {"", "SAME TYPE", "STOP SEA", "SUPER", "POWER"};
    // The index is shared by _weaponButtons, _weaponCounts, OnWeapon and the session's WeaponIds,
    // so the order can't change in one place alone. These four stand at y 636, 706, 776 and 846;
    // slot 0 is the lock key, filled in below.
    for (int i = 1; i <= 4; ++i) {
        _weaponButtons[static_cast<size_t>(i)] =
            Dome("w" + std::to_string(i), colours[i], words[i], 54, 636 + 70.0f * static_cast<float>(i - 1),
                 62, 16, [s, i] { s->OnWeapon(i); });
        _weaponCounts[static_cast<size_t>(i)] = CountChip(_weaponButtons[static_cast<size_t>(i)]);
    }
    if (HudLabel* w = Word(_weaponButtons[4])) {
        w->Style().color = Kit::Color::White();
        w->Style().fontSize = 13;
    }
    // Starts the session's hold on press and ends it on release, on cancel and when the capture is
    // lost, so that a hold never outlasts its press. The press is taken on the way down the tree,
    // before the key's children see it, and is ignored while the session has no config.
    const auto hold = [s](Element* key, int dir) {
        key->RegisterCallback<PointerDownEvent>(
            [s, key, dir](PointerDownEvent& e) {
                if (!s->Config()) return;
                key->CapturePointer(e.pointerId);
                s->HoldStart(dir);
                e.StopPropagation();
            },
            TrickleDown::Yes);
        key->RegisterCallback<PointerUpEvent>([s, key](PointerUpEvent& e) {
            if (key->HasPointerCapture(e.pointerId)) key->ReleasePointer(e.pointerId);
            s->HoldStop();
        });
        key->RegisterCallback<PointerCancelEvent>([s](PointerCancelEvent&) { s->HoldStop(); });
        key->RegisterCallback<PointerCaptureOutEvent>([s](PointerCaptureOutEvent&) { s->HoldStop(); });
    };
    _minusKey = Dome("minus", "purple", "CANNON -", 1546, 566, 52, 15, nullptr);
    hold(_minusKey, -1);
    _plusKey = Dome("plus", "green", "CANNON +", 1546, 636, 52, 15, nullptr);
    hold(_plusKey, 1);
    // _stepKeys is filled in the order of StepValues because RefreshSteps matches key and value by
    // index. The 0, 0 passed here is a mere starting point, unlike the real places given to the
    // other keys.
    for (const int32_t v : TableSession::StepValues) {
        Element* k = Dome("step" + std::to_string(v), "red", "+" + std::to_string(v), 0, 0, 58, 22,
                          [s, v] { s->PickStep(v); });
        if (HudLabel* w = Word(k)) {
            w->Style().fontSize = v == 100 ? 19 : 23;
            w->Style().color = Kit::Color::White();
        }
        _stepKeys.push_back(k);
    }
    _stepButton =
        Dome("stepbtn", "red", "+" + std::to_string(s->Step()), 0, 0, 58, 22, [s] { s->ToggleStepMenu(); });
    // The element is named "w0" while skins call it "lock"; KeyOf joins the two. It also takes
    // slot 0 of the weapon arrays, so RefreshHud treats it along with the others.
    _lockButton = Dome("w0", "cyan", "LOCK", 1546, 712, 70, 19, [s] { s->OnWeapon(0); });
    _weaponButtons[0] = _lockButton;
    _lockCount = CountChip(_lockButton);
    _weaponCounts[0] = _lockCount;
    _autoButton = Dome("auto", "red", "AUTO", 1542, 812, 112, 25, [s] { s->ToggleAuto(); });
    _fireLabel = Word(_autoButton);
    for (Element* k : {_lockButton, _autoButton}) {
        if (HudLabel* w = Word(k)) w->Style().whiteSpace = WhiteSpace::NoWrap;
    }

    _balanceLabel = _hud->Add(SeaText("0", 36, {1, 0.9f, 0.3f, 1}));
    _balanceLabel->Style().display = Display::None;
    _cannonLabel = _hud->Add(Text("1", 1, {0, 0, 0, 0}));
    _cannonLabel->Style().display = Display::None;

    _statusPill = _hud->Add(SeaText("", 22, {0.8f, 0.95f, 1, 1}));
    _statusPill->SetName("fs-status");
    {
        auto& st = _statusPill->Style();
        st.position = Position::Absolute;
        st.left = Length::Percent(30);
        st.right = Length::Percent(30);
        st.top = Length::Percent(25);
        st.display = Display::None;
        st.backgroundColor = {0.02f, 0.06f, 0.18f, 0.55f};
        st.SetBorderRadius(Length::Px(14));
        st.paddingTop = st.paddingBottom = 4;
    }

    // The toast goes on the stage after the HUD and so draws over the keys. It starts invisible
    // through opacity; its box is there all the time.
    _toast = _stage->Add(Text("", 26, Kit::Color::White()));
    _toast->SetName("fs-toast");
    {
        auto& st = _toast->Style();
        st.position = Position::Absolute;
        st.left = Length::Percent(30);
        st.right = Length::Percent(30);
        st.top = Length::Percent(44);
        st.backgroundColor = {0.05f, 0.03f, 0.12f, 0.86f};
        st.SetBorderWidth(2);
        st.SetBorderColor({1, 0.78f, 0.3f, 1});
        st.paddingTop = st.paddingBottom = 10;
        st.paddingLeft = st.paddingRight = 14;
        st.SetBorderRadius(Length::Px(16));
        st.opacity = 0;
    }
    // Added after field, HUD and toast, so the opaque panel covers them all.
    BuildLoading();

    // Gives the keys the built-in look before a table's own HUD is applied. It is forced because
    // the begin count and seat may already equal the stored ones, which would make SkinAll return
    // early.
    SkinAll(FishingHud::Defaults({}), true);
    RefreshSoundButton();
    PlaceCannonKeys();
    RefreshFire();
}

void FishingScreen::BuildLoading() {
    _loading = _stage->Add(Box("fs-loading"));
    auto& s = _loading->Style();
    s.position = Position::Absolute;
    s.SetInset(0, 0, 0, 0);
    s.backgroundColor = {0.02f, 0.05f, 0.14f, 1};
    s.alignItems = Align::Center;
    s.justifyContent = Justify::Center;
    // Without the picture the plain dark colour set above remains as the background.
    if (auto picture = FishingAssets::Texture("Sea/seabed_land")) {
        s.backgroundImage = BackgroundImage{picture, {}, "Sea/seabed_land"};
        s.backgroundScaleMode = ScaleMode::ScaleAndCrop;
        s.backgroundTint = {0.42f, 0.5f, 0.6f, 1};
    }
    // The loading message is an error text, translated its own way (RefreshLanguage).
    _loadingText = _loading->Add(Text("", 32, {1, 0.88f, 0.5f, 1}));
    _loadingText->SetName("fs-loading-text");
    _loadingText->SetText(FishingText::Error(_session->LoadingMessage()));
    _loadingText->Style().maxWidth = Length::Percent(80);
    _retryButton = _loading->AddNew<Button>(FishingText::T("TRY AGAIN"));
    _retryButton->SetName("fs-retry");
    _retryButton->AddClass("fs-action");
    _retryButton->Style().display = Display::None;
    _retryButton->Style().marginTop = 24;
    _retryButton->Style().fontSize = 24;
    _retryButton->Style().paddingLeft = _retryButton->Style().paddingRight = 28;
    _retryButton->OnClicked([this] {
        // The key is hidden before Enter, not after it: should Enter report back at once through
        // ShowLoading, a retry key shown there must stay visible.
        _retryButton->Style().display = Display::None;
        _session->Enter();
    });
    _backButton = _loading->AddNew<Button>(FishingText::T("BACK"));
    _backButton->SetName("fs-back");
    _backButton->AddClass("fs-action");
    _backButton->AddClass("fs-action--quiet");
    _backButton->Style().marginTop = 12;
    _backButton->Style().fontSize = 20;
    _backButton->OnClicked([this] { _session->Leave(true); });
}

// ---- skins --------------------------------------------------------------------------------------

Element* FishingScreen::KeyOf(const std::string& id) const {
    if (id == "exit" || id == "sound") {
        for (const auto& c : _hud->HierarchyChildren()) {
            if (c->Name() == id) return c.get();
        }
        return nullptr;
    }
    if (id == "guide") return _guideButton;
    // The digit in the id is the array index: "w2" gives '2' - '0' = 2.
    if (id == "w1" || id == "w2" || id == "w3") return _weaponButtons[static_cast<size_t>(id[1] - '0')];
    if (id == "minus") return _minusKey;
    if (id == "plus") return _plusKey;
    if (id == "auto") return _autoButton;
    if (id == "lock") return _lockButton;
    if (id == "step") return _stepButton;
    if (id == "power") return _weaponButtons[4];
    return nullptr;
}

// Applies a HUD's looks to the keys it mentions; a key whose entry is empty keeps the look it had.
// Unless forced, it does nothing while the session's begin count and the seat are those of the
// last run, so it is cheap to call often.
void FishingScreen::SkinAll(const HudDto& hud, bool force) {
    // The table's HUD changes only with a new session; the seat picks its entry.
    const int seat = _session->Seat();
    if (!force && _skinnedBegin == _session->Begins() && seat == _skinnedSeat) return;
    _skinnedBegin = _session->Begins();
    _skinnedSeat = seat;
    if (hud.screen) {
        const auto& sc = *hud.screen;
        const std::pair<const char*, const std::optional<HudKeyDto>*> screenKeys[] = {
            {"exit", &sc.exit}, {"sound", &sc.sound}, {"guide", &sc.guide},
            {"w1", &sc.w1},     {"w2", &sc.w2},       {"w3", &sc.w3}};
        for (const auto& [id, k] : screenKeys) {
            if (*k) SkinKey(KeyOf(id), id, **k);
        }
    }
    // A negative seat, before the player sits down, uses the entry of seat 0.
    if (const HudSeatDto* entry = FishingHud::Seat(&hud, std::max(0, seat))) {
        const std::pair<const char*, const std::optional<HudKeyDto>*> seatKeys[] = {
            {"minus", &entry->minus}, {"plus", &entry->plus}, {"auto", &entry->autoFire},
            {"lock", &entry->lock},   {"step", &entry->step}, {"power", &entry->power}};
        for (const auto& [id, k] : seatKeys) {
            if (*k) SkinKey(KeyOf(id), id, **k);
        }
        // The step entry styles the step button, through KeyOf above, and here also every key of
        // its menu.
        if (entry->step) {
            for (Element* k : _stepKeys) SkinKey(k, "step", *entry->step);
        }
    }
    // SkinKey resets tints and opacity and leaves the words of the auto and step keys alone, so
    // both refreshes must follow it to bring back STOP or AUTO and the mark on the current step.
    RefreshFire();
    RefreshSteps();
}

void FishingScreen::SkinKey(Element* b, const std::string& id, const HudKeyDto& k) {
    if (!b) return;
    // A copy is stored, since PaintKey and RefreshFire read the skin long after the caller's HUD
    // record may have changed.
    _skins[b] = Skin{id, k};
    const bool screenKey = id == "exit" || id == "sound" || id == "guide";
    auto it = std::find(_domes.begin(), _domes.end(), b);
    // _domes is the list AnimateHud scales, so exit, sound and guide stand still once skinned
    // while the other keys move. After the erase `it` is no longer valid; the next test reads it
    // only for keys that aren't screen keys.
    if (screenKey && it != _domes.end()) _domes.erase(it);
    if (!screenKey && it == _domes.end()) _domes.push_back(b);
    auto& s = b->Style();
    if (k.shape == "dome") {
        const bool green = id == "auto" && _session->AutoFire();
        const bool named = FishingHud::IsNamed(k.colour);
        // Cleared first because Texture keeps the old picture when the new one is missing. An
        // empty background is also PaintKey's sign to draw the dome itself.
        s.backgroundImage = BackgroundImage{};
        // Running automatic fire turns the auto key green whatever its skin says. Otherwise a
        // named colour has its own picture, and any other colour is put as a tint over the white
        // dome. RefreshFire makes the same choice, so the two must change together.
        Texture(b, "Cabinet/dome_" + (green   ? std::string("green")
                                      : named ? k.colour
                                              : std::string("white")));
        s.backgroundTint = !green && !named ? Named(k.colour, Kit::Color::White()) : Kit::Color::White();
    } else {
        s.backgroundImage = BackgroundImage{};
        s.backgroundTint = Kit::Color::White();
    }
    s.backgroundColor = Kit::Color::Clear();
    s.opacity = k.opacity;
    s.rotate = k.rot;
    // Just five keys have an icon: exit, sound and guide get theirs from PaintKey, minus and plus
    // from their bars. For any other key the flag is ignored and the word stays visible.
    const bool icon = k.icon && (screenKey || id == "minus" || id == "plus");
    for (const auto& child : b->HierarchyChildren()) {
        if (child->Name() == "bar")
            child->Style().display = icon && (id == "minus" || id == "plus") ? Display::Flex : Display::None;
    }
    if (HudLabel* word = Word(b)) {
        word->Style().display = icon ? Display::None : Display::Flex;
        // The words of the step and auto keys change during play and are written by RefreshSteps
        // and RefreshFire.
        if (id != "step" && id != "auto") {
            for (const auto& kw : KeyWords) {
                if (id != kw[0]) continue;
                // With no text in the skin, "w2" shows STOP SEA from KeyWords and follows the
                // language; minus and plus keep the sign they were built with. A skin's own text
                // is shown as given, and its English source is cleared so that a language change
                // won't overwrite it.
                if (k.text.empty()) {
                    const bool bars = id == "minus" || id == "plus";
                    if (!bars) {
                        word->SetText(FishingText::T(kw[1]));
                        word->english = kw[1];
                    }
                } else {
                    word->SetText(k.text);
                    word->english.clear();
                }
            }
        }
        word->Style().color = Named(k.textColour, Kit::Color::White());
        word->Style().rotate = k.textRot;
        word->Style().textAlign = TextAnchor::MiddleCenter;
    }
    b->MarkDirtyRepaint();
}

// Draws what the background picture doesn't supply: shapes other than a dome, a dome without a
// picture, and the icons of the screen keys. A key without a stored skin is drawn from a default
// record under its element name. Areas under 2 units in either direction are skipped.
void FishingScreen::PaintKey(Element* b, Painter2D& painter) {
    auto it = _skins.find(b);
    const Kit::Rect r = b->ContentRect();
    if (r.width < 2 || r.height < 2) return;
    static const HudKeyDto unskinned{};
    const HudKeyDto& k = it != _skins.end() ? it->second.k : unskinned;
    const std::string& id = it != _skins.end() ? it->second.id : b->Name();
    const bool green = id == "auto" && _session && _session->AutoFire();
    const Kit::Color base =
        green ? Kit::Color{0.18f, 0.75f, 0.3f, 1} : Named(k.colour, {0.8f, 0.2f, 0.2f, 1});
    if (k.shape == "dome") {
        // Without the dome picture the dome is drawn here.
        if (b->Resolved().backgroundImage.Empty()) KeyShapes::PaintDome(painter, r.width, r.height, base);
    } else if (k.shape != "none") {
        KeyShapes::PaintShape(painter, k.shape, r.width, r.height, base);
    }
    const bool icon = k.icon && (id == "exit" || id == "sound" || id == "guide");
    if (icon)
        KeyShapes::PaintIcon(painter, id, k.shape, r.width, r.height, k.textSize, FishingAudio::Muted());
}

// ---- refreshing ---------------------------------------------------------------------------------

void FishingScreen::RefreshHud() {
    if (!_hud) return;
    const TableSession& s = *_session;
    _cannonLabel->SetText(Kit::Text::N0(int64_t{s.CannonValue()}));
    // Slots without a key or a count are passed over. The chip shows a state, a price hint or a
    // number, depending on the case.
    for (int i = 0; i < 5; ++i) {
        Element* key = _weaponButtons[static_cast<size_t>(i)];
        HudLabel* count = _weaponCounts[static_cast<size_t>(i)];
        if (!key || !count) continue;
        const WeaponDto* w = s.Weapon(TableSession::WeaponIds[i]);
        const int32_t held = s.Items().Get(TableSession::WeaponIds[i]);
        // A free lock has nothing to count, so its chip tells whether it is on. Off, the key is
        // greyed to 0.8 with opacity 0.85; on, the 1.25 is cut to 1 and the picture shows at full
        // brightness.
        if (i == 0 && s.LockFree()) {
            count->SetText(FishingText::T(s.LockMode() ? "ON" : "OFF"));
            key->RemoveClass("fs-dim");
            const float grey = s.LockMode() ? 1.25f : 0.8f;
            key->Style().backgroundTint = {std::min(1.0f, grey), std::min(1.0f, grey), std::min(1.0f, grey),
                                           1};
            key->Style().opacity = s.LockMode() ? 1.0f : 0.85f;
        } else {
            const bool buyable = w && w->shopPrice > 0;
            // With none held and a shop price of 50 the chip says BUY and the key stays bright;
            // with none held and no price it says 0 and the key is dimmed; with 3 held it says 3.
            // A weapon the session doesn't know counts as not for sale.
            count->SetText(held <= 0 && buyable ? FishingText::T("BUY") : std::to_string(held));
            key->EnableClass("fs-dim", held <= 0 && !buyable);
        }
    }
    // While the shown balance differs from the real one the label is left alone, so this refresh
    // doesn't jump ahead of the figure being shown.
    if (s.ShownBalance() == s.BalanceValue()) _balanceLabel->SetText(Kit::Text::N0(s.BalanceValue()));
    PlaceCannonKeys();
}

// Marks the menu key whose value equals the session's step with full brightness and a ring of 3;
// the others are darkened and lose their ring. It sets each property both ways, so it can run
// again at any time.
void FishingScreen::RefreshSteps() {
    if (HudLabel* w = Word(_stepButton)) w->SetText("+" + std::to_string(_session->Step()));
    for (size_t j = 0; j < _stepKeys.size(); ++j) {
        Element* k = _stepKeys[j];
        const bool current = TableSession::StepValues[j] == _session->Step();
        const float grey = current ? 1.0f : 0.55f;
        k->Style().backgroundTint = {grey, grey, grey, 1};
        k->Style().opacity = current ? 1.0f : 0.8f;
        k->Style().SetBorderWidth(current ? 3.0f : 0.0f);
        k->Style().SetBorderColor({1, 0.92f, 0.4f, 1});
        k->Style().SetBorderRadius(Length::Percent(50));
    }
}

void FishingScreen::RefreshFire() {
    // May be called before the auto key is built, and then does nothing.
    if (!_autoButton) return;
    const bool on = _session->AutoFire();
    auto it = _skins.find(_autoButton);
    if (it != _skins.end()) {
        const HudKeyDto& k = it->second.k;
        if (k.shape == "dome") {
            const bool named = FishingHud::IsNamed(k.colour);
            _autoButton->Style().backgroundImage = BackgroundImage{};
            Texture(_autoButton, "Cabinet/dome_" + (on      ? std::string("green")
                                                    : named ? k.colour
                                                            : std::string("white")));
            _autoButton->Style().backgroundTint =
                !on && !named ? Named(k.colour, Kit::Color::White()) : Kit::Color::White();
        }
        // Running fire always reads STOP. When it is off, a text from the skin wins over the
        // translated AUTO.
        if (_fireLabel)
            _fireLabel->SetText(on               ? FishingText::T("STOP")
                                : k.text.empty() ? FishingText::T("AUTO")
                                                 : k.text);
    } else if (_fireLabel) {
        _fireLabel->SetText(FishingText::T(on ? "STOP" : "AUTO"));
    }
    // A key that isn't a picture dome gets its green from PaintKey, so it changes colour only
    // through this repaint.
    _autoButton->MarkDirtyRepaint();
}

// The dim class changes the key at once; the repaint is needed because the icon is drawn with the
// mute state read while painting.
void FishingScreen::RefreshSoundButton() {
    if (Element* sound = KeyOf("sound")) {
        sound->EnableClass("fs-dim", FishingAudio::Muted());
        sound->MarkDirtyRepaint();
    }
}

void FishingScreen::AnimateHud() {
    if (!_hud) return;
    // Unscaled time keeps the keys and glints moving when game time is slowed or stopped.
    const float t = static_cast<float>(Kit::Time::UnscaledTime());
    for (size_t i = 0; i < _domes.size(); ++i) {
        Element* d = _domes[i];
        const bool pulse =
            (d == _autoButton && _session->AutoFire()) || (d == _lockButton && _session->LockMode());
        // An active auto or lock key beats between 1 and 1.08, about every 0.8 seconds. The rest
        // breathe between 0.97 and 1.03 over about 2.9 seconds, each 0.9 radians after the one
        // before it in the list, so they don't move as one.
        const float k = pulse ? 1 + std::fabs(std::sin(4 * t)) * 0.08f
                              : 1 + std::sin(2.2f * t + 0.9f * static_cast<float>(i)) * 0.03f;
        d->Style().scale = ScaleXY{k, k};
    }
    for (const auto& tw : _twinkles) {
        // The high power turns a smooth wave into a brief flash: a sine of 0.9 gives about 0.23
        // and one of 0.5 almost nothing. Negative values are cut to 0 first, since an even power
        // would make a second flash of them.
        const float h = std::pow(std::max(0.0f, std::sin(t * tw.speed + tw.phase)), 14.0f);
        tw.e->Style().opacity = h;
        tw.e->Style().scale = ScaleXY{h + 0.4f, h + 0.4f};
        tw.e->Style().rotate = t * 60 + tw.phase * 30;
    }
}

// Called often but acts only after a language notice, and then only if the language really differs
// from the one last shown. The notice is cleared before that test, so a change there and back
// costs nothing further.
void FishingScreen::RefreshLanguage() {
    if (!_hud || !_languageMoved) return;
    _languageMoved = false;
    if (Loc::IsChinese() == _lastChinese) return;
    _lastChinese = Loc::IsChinese();
    EachHudLabel([](HudLabel& label) {
        if (!label.english.empty()) label.SetText(FishingText::T(label.english));
    });
    // The walk above can't serve these: the buttons aren't HudLabels, and hint, toast and loading
    // text were built empty and so have no English source. Their text comes from the session or
    // from _toastText.
    _retryButton->SetText(FishingText::T("TRY AGAIN"));
    _backButton->SetText(FishingText::T("BACK"));
    _hintLabel->SetText(FishingText::T(_session->HintText()));
    _toast->SetText(FishingText::T(_toastText));
    _loadingText->SetText(FishingText::Error(_session->LoadingMessage()));
    _tagsKey.clear();
    BuildSeatTags();
    // These must come after the walk, which has just put back AUTO and the step the button was
    // built with. They restore the current words, and RefreshHud writes ON, OFF and BUY in the new
    // language.
    RefreshFire();
    RefreshSteps();
    RefreshHud();
    if (_guide) {
        if (_guideTitle) _guideTitle->SetText(FishingText::T("FISH GUIDE"));
        FillGuide();
    }
}

// Chooses between no frame, the picture frame and a line drawn as a border. It may be called
// before the frame element exists.
void FishingScreen::ApplyFrame(const HudFrameDto& frame, float width) {
    if (!_bezel) return;
    auto& s = _bezel->Style();
    s.display = frame.style == "none" ? Display::None : Display::Flex;
    if (frame.style == "none") return;
    if (frame.style != "line" && FishingAssets::Texture("Table/ui_frame")) {
        Texture(_bezel, "Table/ui_frame");
        s.backgroundTint =
            frame.colour.empty() ? Kit::Color::White() : Named(frame.colour, Kit::Color::White());
        // Removes the border a line frame may have left, which would otherwise show around the
        // picture.
        s.SetBorderWidth(0);
        return;
    }
    // A line frame, and the picture frame's own look while its picture is absent.
    s.SetBorderColor(Named(frame.colour, {0.85f, 0.69f, 0.29f, 1}));
    // A width of zero or less leaves the border as it was and changes the colour alone.
    if (width > 0) s.SetBorderWidth(width);
}

// Turns a panel point into world units by its share of the field. With a field of 800 by 450 and a
// world of 1600 by 900, the local point 200, 225 becomes 400, 450. The result isn't clamped, so a
// captured pointer outside the field gives a point outside the world.
Kit::Vector2 FishingScreen::SeaPoint(Kit::Vector2 panel) const {
    const auto& cfg = _session->Config();
    // Without a config or before the first layout there is nothing to scale by, and a zero size
    // would mean a division by zero. Returning the present aim leaves the cannon's direction
    // unchanged.
    if (!_field || !cfg || _field->Layout().width <= 0 || _field->Layout().height <= 0)
        return _session->AimPoint();
    const Kit::Vector2 local = _field->WorldToLocal(panel);
    // A world size that is missing or not positive falls back to the design size, each axis on its
    // own.
    const float w = cfg->world.w > 0 ? cfg->world.w : SeaW, h = cfg->world.h > 0 ? cfg->world.h : SeaH;
    return {local.x / _field->Layout().width * w, local.y / _field->Layout().height * h};
}

}  // namespace Games::Fishing

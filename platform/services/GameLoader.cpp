/*
 * Covers the screen with one overlay, loads a scene beneath it and takes itself away when the game
 * is ready. Launch creates the object that outlives the scene change, builds the element tree and
 * starts LoadRoutine. After that the routine and the static calls change only a target, flags and
 * texts, and Update turns these into the moving bar, ring, tips and fade each frame. Closing runs
 * one way: Close sets closing_ and closeAt_, and Update waits for that moment, warms the GPU,
 * fades and destroys the owner. Build has to come before Status or Update, which use the element
 * pointers unchecked.
 */
#include "platform/services/GameLoader.h"

#include <algorithm>
#include <cmath>

#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Texture.h"
#include "kit/text/Utf8.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Painter2D.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/DrawnArt.h"
#include "platform/services/Loc.h"
#include "platform/services/OrientationLock.h"

// Sections: static state and the interface; the shade picture and the tips; building the tree;
// the load routine; the per-frame work; fitting.

namespace Korvessa::Services {

using Kit::UI::Align;
using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Justify;
using Kit::UI::Label;
using Kit::UI::Length;
using Kit::UI::PickingMode;
using Kit::UI::Position;

namespace {

// Process-wide state behind the static functions. The overlay is held weakly because its scene
// object owns it.
struct LoaderState {
    Kit::Weak<GameLoader> current;
    GameLoader::DecorateHook decorate;
    std::vector<std::shared_ptr<const GameDefinition>> preparing;  // pictures still being read
    Kit::Subscription pump;
    // Set by the first Prepare and cleared only by Reset, so the frame hook is subscribed once
    // however many games are prepared.
    bool pumping = false;
};

// Built on first use, so code that runs during static initialisation can reach it whatever the
// order of the source files.
LoaderState& S() {
    static LoaderState s;
    return s;
}

constexpr ColorF Gold{0.98f, 0.82f, 0.45f, 1.0f};

// Every deadline here (openedAt_, loadedAt_, closeAt_, fadeFrom_, tipSince_) comes from this one
// clock, which is why they can be subtracted from each other.
double Now() { return Kit::Time::RealTimeSinceStartup(); }

void FillParent(Kit::UI::StyleDeclarations& s) {
    s.position = Position::Absolute;
    s.SetInset(0.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<Label> MakeLabel(std::string text, float fontSize, ColorF color) {
    auto label = std::make_unique<Label>(std::move(text));
    auto& s = label->Style();
    s.fontSize = fontSize;
    s.color = color;
    s.textAlign = Kit::UI::TextAnchor::MiddleCenter;
    label->SetPickingMode(PickingMode::Ignore);
    return label;
}

// The overlay's tree is made in code, yet UiDocument is constructed from a layout, so one empty
// layout is parsed and shared.
const std::shared_ptr<const Kit::UI::LayoutDocument>& EmptyDocument() {
    static const std::shared_ptr<const Kit::UI::LayoutDocument> empty =
        Kit::UI::LayoutDocument::Parse("<Layout/>");
    return empty;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// ---- static state and the interface ---------------------------------------------------------

GameLoader* GameLoader::Current() { return S().current.Get(); }

void GameLoader::SetDecorate(DecorateHook hook) { S().decorate = std::move(hook); }
const GameLoader::DecorateHook& GameLoader::Decorate() { return S().decorate; }

// Drops the decorate hook and the preparing list along with the rest, so SetDecorate must be
// called again afterwards. An overlay still on screen is forgotten here, not destroyed.
void GameLoader::Reset() { S() = LoaderState{}; }

KIT_STATIC_RESET(GameLoader::Reset);

// All checks come before anything is created, so a false result leaves no object and no
// orientation lock behind. Current still returns an overlay that is fading, so a second launch is
// refused until the first has finished.
bool GameLoader::Launch(const std::shared_ptr<const GameDefinition>& game, const std::string& scene) {
    if (!game || Current()) return false;
    Kit::UI::UiDocument* found = nullptr;
    for (Kit::SceneObject* root : Kit::SceneObject::Roots()) {
        Kit::UI::UiDocument* doc = root->GetComponentInChildren<Kit::UI::UiDocument>();
        if (doc && doc->GetPanel()) {
            found = doc;
            break;
        }
    }
    if (!found) return false;

    Kit::SceneObject& object = Kit::SceneObject::Create(ObjectName);
    // Has to happen before LoadRoutine starts the load, or the overlay would go away with the
    // scene it was opened from.
    object.KeepAcrossLoads();
    GameLoader& loader = object.AddComponent<GameLoader>(game, scene);
    // Set before Build and the routine: the decorate hook may ask for Current, and LoadRoutine
    // ends a failed load through the static Ready, which does nothing without it.
    S().current = &loader;
    if (game->LandscapeOnly()) OrientationLock::Landscape();
    Kit::UI::PanelSettings settings = found->Settings();
    // Settings are a copy, so the document they came from keeps its own order. A document at 5
    // puts the overlay at 105.
    settings.sortOrder += 100;
    loader.Build(settings);
    loader.StartRoutine(loader.LoadRoutine());
    return true;
}

void GameLoader::Prepare(const std::shared_ptr<const GameDefinition>& game) {
    if (!game) return;
    // The stage's size in pixels, as FitStage will make it.
    auto w = static_cast<float>(Kit::Gfx::Graphics::ScreenWidth());
    auto h = static_cast<float>(Kit::Gfx::Graphics::ScreenHeight());
    // Must stay the same test as in FitStage, or the picture read ahead is chosen for other
    // proportions than the stage gets. A 1080 x 2340 screen with a landscape-only game asks for
    // 2340 x 1080.
    if (game->LandscapeOnly() && h > 1.05f * w) std::swap(w, h);
    game->PrepareArt(w, h, GameDefinition::ArtUse::FullScreen);
    LoaderState& state = S();
    // Compared by pointer, so a game waits in the list once, while two separately loaded
    // definitions with the same id count as two.
    if (std::find(state.preparing.begin(), state.preparing.end(), game) == state.preparing.end())
        state.preparing.push_back(game);
    if (!state.pumping) {
        state.pumping = true;
        // One decoded picture a frame is made and sent to the GPU, so none lands on the press.
        state.pump = Kit::FrameHooks::At(Kit::FrameStage::EndOfFrame).Subscribe([] {
            // Only the front game is served, so a slow decode there holds back those behind it. A
            // game leaves the list once it reports no prepared pictures remaining.
            auto& list = S().preparing;
            if (!list.empty() && !list.front()->FinishPreparedArt()) list.erase(list.begin());
        });
    }
}

bool GameLoader::Active() {
    const GameLoader* loader = Current();
    return loader && !loader->closing_;
}

// Update reads this flag only while the overlay is not closing, so a hold that arrives after the
// grace period has run out changes nothing. The 30 s limit applies to a held overlay too.
void GameLoader::Hold() {
    if (GameLoader* loader = Current()) loader->held_ = true;
}

// Text and progress are independent: an empty text with 0.8 moves only the bar, and a text alone
// leaves the bar where it is. Setting gameStatus_ stops LoadRoutine from later writing its own
// line over the game's.
void GameLoader::Status(const std::string& text, float progress) {
    GameLoader* loader = Current();
    if (!loader || loader->closing_) return;
    if (!text.empty()) {
        loader->status_->SetText(text);
        loader->gameStatus_ = true;
    }
    if (progress >= 0) loader->Raise(std::clamp(progress, 0.0f, 1.0f));
}

// A repeated call is ignored, since running Close again would push closeAt_ further back.
void GameLoader::Ready() {
    GameLoader* loader = Current();
    if (!loader || loader->closing_) return;
    loader->Close();
}

// The game must not be null. The class declares game_ first, so it is already filled when scene_
// and tips_ read from it, and the parameter has been moved from by then. The 30 s limit counts
// from here.
GameLoader::GameLoader(std::shared_ptr<const GameDefinition> game, std::string scene)
    : game_(std::move(game)),
      scene_(scene.empty() ? game_->EntrySceneName().value_or(std::string()) : std::move(scene)),
      tips_(TipsFor(game_->Id())),
      openedAt_(Now()) {}

GameLoader::~GameLoader() = default;

// Update clears current before it destroys the owner, so a new overlay may already be registered
// when this runs; the comparison keeps that one in place.
void GameLoader::OnDestroy() {
    if (S().current.Get() == this) S().current.Reset();
}

// Keeping the larger value lets LoadRoutine and the game report in any order: with the target at
// 0.65, a late 0.3 leaves it at 0.65.
void GameLoader::Raise(float target) { target_ = std::max(target_, target); }

// Has no guard of its own against a second call; Ready and Update both test closing_ first.
void GameLoader::Close() {
    Raise(1.0f);
    closing_ = true;
    closeAt_ = Now() + CloseDelaySeconds;
}

// ---- the shade picture and the tips ----------------------------------------------------------

const std::shared_ptr<Kit::Gfx::Texture>& GameLoader::ShadePicture() {
    static const std::shared_ptr<Kit::Gfx::Texture> shade = [] {
        constexpr int height = 128;
        std::vector<uint8_t> pixels;
        pixels.reserve(height * 4);
        for (int i = 0; i < height; ++i) {  // row 0 is the bottom row
            // The ramp starts 12 % up from the bottom and ends at 72 %. Row 0 gives -0.2, clamped
            // to 0, hence alpha 0.96; row 127 gives about 1.47, clamped to 1, hence alpha 0.12.
            const float a = std::clamp((static_cast<float>(i) / 127.0f - 0.12f) / 0.6f, 0.0f, 1.0f);
            // Smoothstep is flat at both ends, so the gradient shows no edge where the clamped
            // parts begin. Halfway, 0.5 stays 0.5 and alpha is 0.54.
            const float smooth = 3 * a * a - 2 * a * a * a;
            pixels.insert(pixels.end(),
                          {ToByte(0.02f), ToByte(0.03f), ToByte(0.06f), ToByte(0.96f - 0.84f * smooth)});
        }
        Kit::Gfx::TextureOptions options;
        // The picture is stretched over the whole stage; with repeating, filtering could mix the
        // dark bottom row into the top edge.
        options.wrap = Kit::Gfx::WrapMode::Clamp;
        options.name = "LoaderShade";
        return Kit::Gfx::Texture::FromPixels(1, height, pixels, options);
    }();
    return shade;
}

// The id is matched exactly, and an unknown one still gets a tip, so the list is not empty.
// ShowNextTip passes these strings to Loc::T, so rewording one also changes what is looked up.
std::vector<std::string> GameLoader::TipsFor(const std::string& gameId) {
    if (gameId == "poker")
        return {"Tick CHECK/FOLD before your turn and it acts by itself.",
                "All-in and ahead? Insurance pays you if the other player catches up.",
                "Sitting out? Tap the table to come back.", "The number on the rail is your table's number."};
    if (gameId == "fishing")
        return {"Bigger cannons catch bigger fish.", "Lock on to a fish to keep firing at it.",
                "Special weapons catch many fish at once."};
    return {"Good luck!"};
}

float GameLoader::TitleFontSize(float stageWidth, std::size_t titleLength) {
    // Shares 80 % of the stage among the characters, each counted as 0.68 of the font size. On a
    // 1280 stage, 20 characters give 1024 / 13.6 = 75; 5 characters use the floor of 6, give 171
    // and are clamped to 92. The floor also prevents a division by zero for an empty title.
    const float size = stageWidth * 0.8f / std::max(6.0f, static_cast<float>(titleLength) * 0.68f);
    return std::clamp(size, 30.0f, 92.0f);
}

// ---- building the tree -----------------------------------------------------------------------

void GameLoader::Build(const Kit::UI::PanelSettings& settings) {
    // From here on Add moves each element into its parent and returns a plain pointer. The tree
    // owns the elements; the fields only refer to them.
    document_ = &Owner().AddComponent<Kit::UI::UiDocument>(EmptyDocument(), settings);
    Element* container = document_->RootElement();

    auto root = std::make_unique<Element>();
    root->SetName("game-loader");
    FillParent(root->Style());
    root->Style().backgroundColor = ColorF{0.03f, 0.04f, 0.07f, 1.0f};
    // Refits as soon as the root changes size. The callback is stored in the element tree, so it
    // holds the component weakly rather than through a bare this.
    root->RegisterCallback<Kit::UI::GeometryChangedEvent>([weak = Kit::Weak<GameLoader>(this)](auto&) {
        if (weak) weak->FitStage();
    });
    root_ = container->Add(std::move(root));

    auto stage = std::make_unique<Element>();
    stage->SetName("game-loader-stage");
    {
        auto& s = stage->Style();
        s.position = Position::Absolute;
        s.overflow = Kit::UI::Overflow::Hidden;
        s.left = 0.0f;
        s.top = 0.0f;
        s.SetSize(Length::Percent(100), Length::Percent(100));
        // FitStage centres the stage and then turns it, which covers the screen only if the
        // rotation is about the middle.
        s.transformOrigin = Kit::UI::TransformOrigin{Length::Percent(50), Length::Percent(50)};
    }
    stage_ = root_->Add(std::move(stage));

    auto art = std::make_unique<Element>();
    art->SetName("game-loader-art");
    {
        auto& s = art->Style();
        FillParent(s);
        std::shared_ptr<Kit::Gfx::Texture> picture = game_->WideIcon();
        if (!picture) picture = game_->Icon();
        if (picture) s.backgroundImage = Kit::UI::BackgroundImage{picture, std::nullopt, picture->Name()};
        s.backgroundScaleMode = Kit::UI::ScaleMode::ScaleAndCrop;
        s.opacity = 0.85f;
        art->SetPickingMode(PickingMode::Ignore);
        DrawnArt::Follow(*art, game_, picture, GameDefinition::ArtUse::FullScreen);
    }
    // Runs after the picture and styles are set, so the hook can override them, but before the
    // element is added, so it has no parent yet.
    if (S().decorate) S().decorate(*art, game_->Id());
    art_ = stage_->Add(std::move(art));

    // Placed between the art and the column, so that it darkens the picture but not the texts.
    auto shade = std::make_unique<Element>();
    shade->SetName("game-loader-shade");
    FillParent(shade->Style());
    shade->Style().backgroundImage = Kit::UI::BackgroundImage{ShadePicture(), std::nullopt, "LoaderShade"};
    shade->Style().backgroundScaleMode = Kit::UI::ScaleMode::StretchToFill;
    shade->SetPickingMode(PickingMode::Ignore);
    stage_->Add(std::move(shade));

    auto column = std::make_unique<Element>();
    column->SetName("game-loader-column");
    {
        auto& s = column->Style();
        FillParent(s);
        s.alignItems = Align::Center;
        s.justifyContent = Justify::FlexEnd;
        s.paddingBottom = Length::Percent(7);
        column->SetPickingMode(PickingMode::Ignore);
    }
    Element* col = stage_->Add(std::move(column));

    auto ring = std::make_unique<Element>();
    ring->SetName("game-loader-ring");
    ring->Style().SetSize(96.0f, 96.0f);
    ring->Style().marginBottom = 16.0f;
    ring->SetPickingMode(PickingMode::Ignore);
    // The paint function belongs to the element it points to, and moving the unique_ptr into the
    // tree does not change the address.
    Element* ringRaw = ring.get();
    ring->SetPaint([ringRaw](Kit::UI::Painter2D& p) {
        const Kit::UI::RectF box = ringRaw->ContentRect();
        const Kit::UI::Vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
        // The 6 leaves room for the stroke: a 96 box gives radius 42, and half of the 8 wide line
        // reaches 46 of the 48 available. An empty box gives a negative radius and draws nothing.
        const float radius = std::min(box.width, box.height) / 2 - 6;
        if (radius <= 0) return;
        p.lineWidth = 8;
        p.lineCap = Kit::UI::LineCap::Round;
        const auto arc = [&](float from, float to, ColorF colour) {
            p.strokeColor = colour;
            p.BeginPath();
            p.Arc(centre, radius, from, to, Kit::UI::ArcDirection::Clockwise);
            p.Stroke();
        };
        // A faint full circle goes down first, then a bright arc of 130 degrees and a dim one of
        // 60 over it. The uneven arcs are what make the rotation set in Update visible.
        arc(0, 360, ColorF{1, 1, 1, 0.12f});
        arc(-90, 40, Gold);
        arc(60, 120, ColorF{Gold.r, Gold.g, Gold.b, 0.35f});
    });
    ring_ = col->Add(std::move(ring));

    // Translated before it is upper-cased, so the lookup uses the name as the record spells it.
    auto title = MakeLabel(Kit::Text::ToUpperInvariant(Core::Loc::T(game_->DisplayName())), 80, Gold);
    title->SetName("game-loader-title");
    {
        auto& s = title->Style();
        s.fontStyle = Kit::UI::FontStyle::Bold;
        s.letterSpacing = 8.0f;
        s.textOutlineColor = ColorF{0.25f, 0.12f, 0.02f, 1.0f};
        s.textOutlineWidth = 0.12f;
        s.textShadow = Kit::UI::TextShadow{{0, 5}, 12, ColorF{0, 0, 0, 0.9f}};
    }
    title_ = col->Add(std::move(title));

    // Without a tagline the label is not made and tagline_ stays null, so callers of Tagline have
    // to check it.
    if (game_->HeroTagline() && !game_->HeroTagline()->empty()) {
        auto tagline = MakeLabel(Kit::Text::ToUpperInvariant(Core::Loc::T(*game_->HeroTagline())), 28,
                                 ColorF{0.95f, 0.93f, 0.86f, 0.9f});
        tagline->SetName("game-loader-tagline");
        tagline->Style().letterSpacing = 6.0f;
        tagline->Style().marginTop = 2.0f;
        tagline_ = col->Add(std::move(tagline));
    }

    auto row = std::make_unique<Element>();
    row->SetName("game-loader-progress");
    {
        auto& s = row->Style();
        s.flexDirection = Kit::UI::FlexDirection::Row;
        s.alignItems = Align::Center;
        s.marginTop = 26.0f;
        s.width = Length::Percent(52);
        // Caps the 52 %: a 1280 wide stage gives about 666, while 1600 would give 832 and is held
        // at 760.
        s.maxWidth = 760.0f;
        row->SetPickingMode(PickingMode::Ignore);
    }
    Element* rowRaw = col->Add(std::move(row));

    auto track = std::make_unique<Element>();
    track->SetName("game-loader-track");
    {
        auto& s = track->Style();
        s.flexGrow = 1.0f;
        s.height = 20.0f;
        s.backgroundColor = ColorF{0, 0, 0, 0.45f};
        s.SetBorderRadius(8.0f);
        s.overflow = Kit::UI::Overflow::Hidden;
        s.SetBorderWidth(1.0f);
        s.SetBorderColor(ColorF{0.86f, 0.66f, 0.3f, 0.6f});
        track->SetPickingMode(PickingMode::Ignore);
    }
    Element* trackRaw = rowRaw->Add(std::move(track));

    auto fill = std::make_unique<Element>();
    fill->SetName("game-loader-fill");
    {
        auto& s = fill->Style();
        s.height = Length::Percent(100);
        s.width = Length::Percent(0);
        s.overflow = Kit::UI::Overflow::Hidden;
        s.backgroundColor = ColorF{0.96f, 0.74f, 0.3f, 1.0f};
        s.SetBorderRadius(8.0f);
        fill->SetPickingMode(PickingMode::Ignore);
    }
    fill_ = trackRaw->Add(std::move(fill));

    auto highlight = std::make_unique<Element>();
    {
        auto& s = highlight->Style();
        s.position = Position::Absolute;
        s.left = 0.0f;
        s.right = 0.0f;
        s.top = 0.0f;
        s.height = Length::Percent(45);
        s.backgroundColor = ColorF{1, 0.95f, 0.75f, 0.45f};
        highlight->SetPickingMode(PickingMode::Ignore);
    }
    fill_->Add(std::move(highlight));

    auto glow = std::make_unique<Element>();
    glow->SetName("game-loader-glow");
    {
        auto& s = glow->Style();
        s.position = Position::Absolute;
        s.top = 0.0f;
        s.bottom = 0.0f;
        s.width = Length::Percent(18);
        // Starts at -30 % and ends at -12 %, wholly left of the fill, whose hidden overflow cuts
        // it off until Update slides it in.
        s.left = Length::Percent(-30);
        s.backgroundColor = ColorF{1, 1, 1, 0.35f};
        s.SetBorderRadius(8.0f);
        glow->SetPickingMode(PickingMode::Ignore);
    }
    glow_ = fill_->Add(std::move(glow));

    auto percent = MakeLabel("0%", 30, Gold);
    percent->SetName("game-loader-percent");
    percent->Style().fontStyle = Kit::UI::FontStyle::Bold;
    // A fixed width keeps the track, which grows into the remaining space, from changing length as
    // the text goes from "0%" to "100%".
    percent->Style().width = 86.0f;
    percent->Style().textAlign = Kit::UI::TextAnchor::MiddleRight;
    percent_ = rowRaw->Add(std::move(percent));

    auto status = MakeLabel(Core::Loc::T("Loading..."), 28, ColorF{0.9f, 0.92f, 0.96f, 0.95f});
    status->SetName("game-loader-status");
    status->Style().marginTop = 12.0f;
    status_ = col->Add(std::move(status));

    // Left empty because the first Update sees tipAt_ below 0 and fills it.
    auto tip = MakeLabel("", 24, ColorF{0.98f, 0.82f, 0.45f, 0.85f});
    tip->SetName("game-loader-tip");
    tip->Style().marginTop = 18.0f;
    tip->Style().whiteSpace = Kit::UI::WhiteSpace::Normal;
    tip->Style().maxWidth = Length::Percent(80);
    tip_ = col->Add(std::move(tip));
}

// ---- the load routine ------------------------------------------------------------------------

Kit::Routine GameLoader::LoadRoutine() {
    // Two frames first, so that the overlay is on screen before the heavy load starts.
    co_await Kit::NextFrame();
    co_await Kit::NextFrame();
    load_ = Kit::Scenes::LoadAsync(scene_);
    // With no load to wait for, loadedAt_ would stay unset and the overlay would remain until the
    // 30 s limit, so it closes now.
    if (!load_) {
        Ready();
        co_return;
    }
    while (!load_->Done()) {
        if (load_->Superseded()) {  // another scene was asked for: this load never completes
            Ready();
            co_return;
        }
        // Maps the load onto 5 % to 60 % of the bar, taking 0.9 as a full load: 0 gives 0.05, 0.45
        // gives 0.325, and 0.9 or more gives 0.60. The rest is left for the game's own progress.
        Raise(0.05f + 0.55f * std::clamp(load_->Progress() / 0.9f, 0.0f, 1.0f));
        co_await Kit::NextFrame();
    }
    Raise(0.65f);
    // Starts the grace period in which the game must call Hold, and allows the slow creep in
    // Update.
    loadedAt_ = Now();
    // The game's screen may already have said what it is doing while its scene was built.
    if (!gameStatus_) status_->SetText(Core::Loc::T("Preparing the table..."));
}

// ---- the per-frame work ----------------------------------------------------------------------

void GameLoader::Update() {
    const double now = Now();
    const float dt = Kit::Time::UnscaledDeltaTime();
    // Once loaded, the target creeps by 0.02 a second so that the bar does not look stuck: 0.65 to
    // 0.95 takes 15 s. The outer max matters when the game has reported more than 0.95, which the
    // inner min would otherwise pull back.
    if (!closing_) {
        if (loadedAt_ >= 0 && !held_ && now - loadedAt_ > HoldGraceSeconds)
            Close();
        else if (now - openedAt_ > MaxOpenSeconds)
            Close();
        else if (loadedAt_ >= 0)
            target_ = std::max(target_, std::min(0.95f, target_ + 0.02f * dt));
    }

    // At 3.0 a second the bar gets from 0.65 to 1 in about 0.12 s, inside the 0.25 s before the
    // fade may start.
    const float step = (closing_ ? 3.0f : 0.9f) * dt;
    // Within one step of the target the bar lands on it exactly; stepping on would make it swing
    // around the target.
    if (std::abs(target_ - shown_) < step)
        shown_ = target_;
    else
        shown_ += shown_ < target_ ? step : -step;

    fill_->Style().width = Length::Percent(shown_ * 100.0f);
    const std::string percent = std::to_string(static_cast<int>(std::nearbyint(shown_ * 100.0f))) + "%";
    if (percent_->Text() != percent) percent_->SetText(percent);

    // One turn takes 1.2 s. The remainder is taken in double before narrowing, so the motion stays
    // smooth after a long uptime.
    ring_->Style().rotate = static_cast<float>(std::fmod(now * 300.0, 360.0));
    // Runs from 0 to 1.4 in about 2.3 s, moving the glow from -30 % to 110 % of the fill, so it is
    // out of sight at both ends when it jumps back.
    const double p = std::fmod(now * 0.6, 1.4);
    glow_->Style().left = Length::Percent(static_cast<float>(p * 100.0 - 30.0));

    if (tipAt_ < 0 || now - tipSince_ > TipSeconds) ShowNextTip(now);
    FitStage();
    FitTitle();

    // Entered every frame until the fade begins; the return inside keeps the overlay opaque during
    // warming, and fadeFrom_ below 0 lets the fade start only once.
    if (closing_ && now >= closeAt_ && fadeFrom_ < 0) {
        // The game's scene is readied for the GPU a slice a frame while still hidden, so its
        // first uncovered frame compiles nothing; then the fade starts.
        if (now - closeAt_ < MaxWarmSeconds && Kit::Gfx::Graphics::WarmUp(WarmSliceMs) > 0) return;
        fadeFrom_ = now;
    }
    if (fadeFrom_ >= 0) {
        const double f = std::clamp((now - fadeFrom_) / FadeSeconds, 0.0, 1.0);
        root_->Style().opacity = static_cast<float>(1.0 - f);
        if (f >= 1.0) {
            // Cleared before the destruction, so Launch can succeed again even if the object
            // lingers.
            if (S().current.Get() == this) S().current.Reset();
            Owner().Destroy();
        }
    }
}

void GameLoader::ShowNextTip(double now) {
    if (tips_.empty()) return;
    // The index starts at -1, so the first call shows tip 0; with four tips, 3 wraps to 0. The
    // empty check above also avoids a remainder by zero.
    tipAt_ = (tipAt_ + 1) % static_cast<int>(tips_.size());
    tipSince_ = now;
    tip_->SetText(Core::Loc::T(tips_[static_cast<std::size_t>(tipAt_)]));
}

// ---- fitting ---------------------------------------------------------------------------------

void GameLoader::FitStage() {
    const Kit::UI::RectF& box = root_->Layout();
    const float w = box.width, h = box.height;
    // Written as a negated comparison so that a NaN size is rejected as well as zero.
    if (!(w > 0) || !(h > 0)) return;
    // Turns the stage when a landscape-only game is on an upright screen; the 5 % margin leaves a
    // nearly square one alone. At 1080 x 2340 the stage becomes 2340 x 1080 at left -630, top 630,
    // and a quarter turn about its centre covers the screen exactly.
    const bool turn = game_->LandscapeOnly() && h > 1.05f * w;
    const float stageW = turn ? h : w, stageH = turn ? w : h;
    const Kit::UI::RectF& now = stage_->Layout();
    // Runs every frame and on geometry changes, so styles are written only for a difference above
    // half a pixel.
    if (std::abs(now.width - stageW) > 0.5f || std::abs(now.height - stageH) > 0.5f) {
        auto& s = stage_->Style();
        s.SetSize(stageW, stageH);
        s.left = (w - stageW) / 2;
        s.top = (h - stageH) / 2;
    }
    const float rotation = turn ? 90.0f : 0.0f;
    if (stage_->InlineStyle().rotate != rotation) stage_->Style().rotate = rotation;
}

void GameLoader::FitTitle() {
    const float width = stage_->Layout().width;
    if (!(width > 0)) return;
    // Counts code points rather than bytes, so a letter that takes several bytes in UTF-8 does not
    // shrink the title.
    const float size = TitleFontSize(width, Kit::Text::CodePointCount(title_->Text()));
    // The fallback matches the size Build gives the title.
    const float current = title_->InlineStyle().fontSize.value_or(80.0f);
    if (std::abs(size - current) > 0.5f) title_->Style().fontSize = size;
}

}  // namespace Korvessa::Services

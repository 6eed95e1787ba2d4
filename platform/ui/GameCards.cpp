/*
 * Builds the backdrop and the game cards, hero cards and tiles as trees of styled elements.
 * Constructors read the game once and create the parts, whose classes carry the layout; later
 * calls change only tone, motion, live text or refusal text. Clicks leave through events that pass
 * the game on, so starting it is left to the subscriber. Pictures come from GameArt first and can
 * be replaced by drawn or remote art.
 */
#include "platform/ui/GameCards.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit/core/Time.h"
#include "kit/text/Utf8.h"
#include "kit/ui/Events.h"
#include "platform/services/DrawnArt.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/AppTheme.h"
#include "platform/ui/GameArt.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Services::DrawnArt;
using Korvessa::Services::RemoteArt;
using Korvessa::Services::RemoteConfig;

namespace {

// A child with one class that lets the pointer through.
Element* AddPart(Element& parent, const char* cls) {
    auto* e = parent.AddNew<Element>();
    e->AddClass(cls);
    e->SetPickingMode(PickingMode::Ignore);
    return e;
}

Label* AddLabel(Element& parent, const char* cls, std::string text) {
    auto* label = parent.AddNew<Label>(std::move(text));
    label->AddClass(cls);
    label->SetPickingMode(PickingMode::Ignore);
    return label;
}

// Replaces the inline background image as a whole. SetTone reads the same inline style back to
// find out which picture is shown.
void SetPicture(Element& e, std::shared_ptr<Kit::Gfx::Texture> texture) {
    BackgroundImage image;
    image.texture = std::move(texture);
    e.Style().backgroundImage = image;
}

ColorF ToColorF(Kit::Color c) { return ColorF(c.r, c.g, c.b, c.a); }

std::string Title(const Korvessa::Services::GameDefinition& game) {
    return Kit::Text::ToUpperInvariant(game.DisplayName());
}

// The hero tagline if it has text, else the description. A tagline that is present but empty
// counts as absent.
std::string Tagline(const Korvessa::Services::GameDefinition& game) {
    const std::string tagline = game.HeroTagline().value_or(std::string());
    return tagline.empty() ? game.Description().value_or(std::string()) : tagline;
}

bool IsNight(const Korvessa::Services::GameDefinition& game) { return game.ArtStyle() == "night"; }

// The colour theme tones every backdrop of a screen through this hook.
[[maybe_unused]] const bool kTonerHooked =
    (AppTheme::SetBackgroundToner([](Element& e, const std::string& tone) {
         // The hook takes a plain Element, so elements of other types are passed over here.
         if (auto* bg = dynamic_cast<GameBackground*>(&e)) bg->SetTone(tone);
     }),
     true);

}  // namespace

// ---- GameBackground -----------------------------------------------------------------------------

GameBackground::GameBackground() {
    AddClass("kv-bg");
    SetPickingMode(PickingMode::Ignore);
    glowA_ = AddPart(*this, "kv-bg__glow");
    SetPicture(*glowA_, GameArt::Glow());
    glowB_ = AddPart(*this, "kv-bg__glow");
    SetPicture(*glowB_, GameArt::Glow());
    glowA_->AddClass("kv-bg__glow--a");
    glowB_->AddClass("kv-bg__glow--b");
    // Each streak is a little brighter and longer than the one before: opacity goes from 0.022 to
    // 0.058 and width from 220 to 490.
    for (int k = 0; k < 4; ++k) {
        Element* streak = AddPart(*this, "kv-bg__streak");
        SetPicture(*streak, GameArt::Streak());
        streak->Style().opacity = 0.022f + 0.012f * static_cast<float>(k);
        streak->Style().width = Length(220.0f + 90.0f * static_cast<float>(k));
        streaks_[static_cast<size_t>(k)] = streak;
    }
    // Must come last, because SetVariant shows or hides the streaks and needs all four pointers
    // set.
    SetVariant("home");
}

std::shared_ptr<Kit::Gfx::Texture> GameBackground::Base() const {
    return variant_ == "hall" ? GameArt::HallBackground() : GameArt::Background(variant_);
}

// An empty variant means "home". The current tone is applied again, so changing the variant does
// not lose it, and the streaks are visible in the hall only.
void GameBackground::SetVariant(std::string_view variant) {
    variant_ = variant.empty() ? "home" : std::string(variant);
    SetPicture(*this, GameArt::Toned(Base(), tone_));
    EnableClass("kv-bg--night", variant_ == "night");
    EnableClass("kv-bg--hall", variant_ == "hall");
    for (Element* streak : streaks_) SetShown(*streak, variant_ == "hall");
}

void GameBackground::SetTone(std::string_view tone) {
    const std::string next = tone.empty() ? "midnight" : std::string(tone);
    if (next == tone_) return;
    const auto base = Base();
    const auto& current = InlineStyle().backgroundImage;
    const auto shown = current ? current->texture : nullptr;
    // Changes the picture only if it is this class's own, plain or in the current tone. A picture
    // set from elsewhere stays, and tone_ then keeps its old value. The pointer comparison works
    // because GameArt returns the cached texture for the same request.
    if (!shown || (shown != base && shown != GameArt::Toned(base, tone_))) return;
    tone_ = next;
    SetPicture(*this, GameArt::Toned(base, tone_));
}

void GameBackground::StartMotion() {
    // Stops the earlier schedule, so calling this twice does not leave two running.
    if (drift_) drift_.Pause();
    // The glows and the hall's streaks are soft, dim and slow: a step every few seconds looks the
    // same as a smooth drift, and a still screen sleeps between steps instead of redrawing whole.
    drift_ = Schedule([this] { Drift(); }).Every(DriftStepMs);
    // Places everything at once instead of waiting for the first interval.
    Drift();
}

void GameBackground::OnDetachFromPanel() {
    if (drift_) drift_.Pause();
}

// Positions are computed from the clock and not from the previous step, so missed or late steps
// add no error. The different sine and cosine speeds keep the two glows from moving in unison.
void GameBackground::Drift() {
    MoveStreaks();
    const float t = static_cast<float>(Kit::Time::RealTimeSinceStartup());
    glowA_->Style().translate = Translate{Length(40 * std::sin(0.18f * t)), Length(30 * std::cos(0.13f * t))};
    glowB_->Style().translate = Translate{Length(36 * std::cos(0.15f * t)), Length(44 * std::sin(0.11f * t))};
}

void GameBackground::MoveStreaks() {
    if (variant_ != "hall") return;
    const float t = static_cast<float>(Kit::Time::RealTimeSinceStartup());
    for (int k = 0; k < 4; ++k) {
        float p = 0.27f * static_cast<float>(k) + t * (0.018f + 0.007f * static_cast<float>(k));
        // Wraps p into 0..1.3, which becomes a left edge from -15 to 115 percent, so a streak
        // enters and leaves beyond the sides. Streak 1 after 100 seconds: 0.27 + 2.5 = 2.77, less
        // 2.6 leaves 0.17, so left is 2 percent. The clamp absorbs rounding at the ends.
        p = std::clamp(p - std::floor(p / 1.3f) * 1.3f, 0.0f, 1.3f);
        streaks_[static_cast<size_t>(k)]->Style().left = Length::Percent((p - 0.15f) * 100);
    }
}

// ---- GameCard -----------------------------------------------------------------------------------

GameCard::GameCard(GameRef game) : game_(std::move(game)) {
    // Rejected here because the lines below and Activate use the game without a null test.
    if (!game_) throw std::invalid_argument("game");
    const auto& g = *game_;
    AddClass("kv-card");
    EnableClass("kv-card--disabled", !g.IsAvailable());
    EnableClass("kv-card--night", IsNight(g));

    Element* art = AddPart(*this, "kv-card__art");
    SetPicture(*art, GameArt::ForGame(g));
    // The same painted picture is handed over together with the element and the game, after it has
    // been set as the first background.
    DrawnArt::Follow(*art, game_, GameArt::ForGame(g));
    SetPicture(*AddPart(*art, "kv-card__scrim"), GameArt::Scrim());
    AddPart(*art, "kv-card__accent")->Style().backgroundColor = ToColorF(g.AccentColor());
    AddLabel(*art, "kv-card__title", Title(g));
    status_ = art->AddNew<StatusPill>();
    status_->AddClass("kv-card__status");
    status_->SetKind(g.IsAvailable() ? PillKind::Active : PillKind::ComingSoon);
    if (!g.IsAvailable()) art->AddNew<GameIcon>("lock")->AddClass("kv-card__lock");

    auto* body = AddNew<Element>();
    body->AddClass("kv-card__body");
    AddLabel(*body, "kv-card__description", g.Description().value_or(std::string()));
    play_ = body->AddNew<PlatformButton>(g.IsAvailable() ? "PLAY" : "COMING SOON",
                                         g.IsAvailable() ? ButtonVariant::Primary : ButtonVariant::Secondary);
    play_->AddClass("kv-card__play");
    play_->SetName("card-play-" + g.Id());
    play_->SetEnabled(g.IsAvailable());
    SetName("card-" + g.Id());
    // The handler sits on the whole card, and Activate does the checking, so a click on an
    // unavailable card raises nothing.
    RegisterCallback<ClickEvent>([this](ClickEvent&) { Activate(); });
}

void GameCard::Activate() {
    if (game_->IsAvailable() && Selected.HasSubscribers()) Selected.Raise(game_);
}

// ---- GameHeroCard -------------------------------------------------------------------------------

GameHeroCard::GameHeroCard(GameRef game) : game_(std::move(game)) {
    if (!game_) throw std::invalid_argument("game");
    const auto& g = *game_;
    AddClass("kv-hero");
    EnableClass("kv-hero--night", IsNight(g));
    Element* art = AddPart(*this, "kv-hero__art");
    SetPicture(*art, GameArt::ForGame(g));
    DrawnArt::Follow(*art, game_, GameArt::ForGame(g));
    SetPicture(*AddPart(*this, "kv-hero__scrim"), GameArt::Scrim());
    // The text lies on the card, not inside the art element as it does in GameCard, so it follows
    // the scrim in the child order.
    Element* content = AddPart(*this, "kv-hero__content");
    AddLabel(*content, "kv-hero__kicker", IsNight(g) ? "NIGHT RACING" : "FEATURED GAME");
    AddLabel(*content, "kv-hero__title", Title(g));
    AddLabel(*content, "kv-hero__tagline", Tagline(g));
    // The line is left out completely when there is no text, so no empty label takes up space.
    if (const std::string info = g.HeroInfo().value_or(std::string()); !info.empty())
        AddLabel(*content, "kv-hero__info", info);
    auto* actions = content->AddNew<Element>();
    actions->AddClass("kv-hero__actions");
    const std::string call = g.HeroCallToAction().value_or(std::string());
    play_ = actions->AddNew<PlatformButton>(call.empty() ? "PLAY NOW" : call, ButtonVariant::Primary);
    play_->AddClass("kv-hero__play");
    play_->SetName("hero-play-" + g.Id());
    play_->SetEnabled(g.IsAvailable());
    // The two buttons raise separate events. View stays enabled for a game that is not available,
    // while play is disabled.
    play_->OnClicked([this] { PlayClicked.Raise(game_); });
    view_ = actions->AddNew<PlatformButton>("VIEW", ButtonVariant::Secondary);
    view_->AddClass("kv-hero__view");
    view_->SetName("hero-view-" + g.Id());
    view_->OnClicked([this] { ViewClicked.Raise(game_); });
}

// ---- GameTile -----------------------------------------------------------------------------------

GameTile::GameTile(GameRef game, bool big, bool placeholder, std::optional<std::string> placeholderTitle,
                   bool wide)
    : game_(std::move(game)), placeholder_(placeholder) {
    // A null game is allowed and makes a teaser. live means the game is available; paused means it
    // is live but switched off in the remote configuration, so a paused tile is always live as
    // well.
    const bool live = game_ && game_->IsAvailable();
    const bool paused = live && !RemoteConfig::IsEnabled(game_->Id());
    AddClass("hl-tile");
    EnableClass("hl-tile--big", big);
    EnableClass("hl-tile--small", !big && !wide);
    EnableClass("hl-tile--wide", wide);
    EnableClass("hl-tile--off", !live);
    EnableClass("hl-tile--paused", paused);
    EnableClass("hl-tile--night", game_ && IsNight(*game_));
    if (game_) SetName("game-" + game_->Id());

    Element* art = AddPart(*this, "hl-tile__art");
    std::shared_ptr<Kit::Gfx::Texture> fallback;
    if (wide && game_) fallback = game_->WideIcon();
    // Order of choice: the wide icon for wide tiles, then the game's usual picture, and the violet
    // painting when there is no game.
    if (!fallback) fallback = game_ ? GameArt::ForGame(*game_) : GameArt::TileSoon(1);
    // The fallback is not set when a remote picture is already cached; that picture is applied
    // once the tile has a size.
    if (!game_ || !RemoteArt::HasCached(game_->Id())) SetPicture(*art, fallback);
    if (game_) {
        DrawnArt::Follow(*art, game_, fallback);
        const std::string id = game_->Id();
        // Remote art is fitted to the element's shape, which is known only after layout and may
        // change again. The callback belongs to art itself, so the captured pointer is valid
        // whenever it runs.
        art->RegisterCallback<GeometryChangedEvent>([art, id](GeometryChangedEvent& e) {
            RemoteArt::ApplyShaped(art, id, e.newRect.width, e.newRect.height);
        });
    }

    SetPicture(*AddPart(*this, "hl-tile__scrim"), GameArt::Scrim());
    if (wide) {
        SetPicture(*AddPart(*this, "hl-tile__sidescrim"), GameArt::ScrimSide());
        AddPart(*this, "hl-tile__frame");
    }

    Element* text = AddPart(*this, "hl-tile__text");
    // Labels hidden by the remote configuration are still created and only switched off.
    auto shown = [](Label* label, const char* key) { SetShown(*label, ShowText(key)); };
    shown(AddLabel(*text, "hl-tile__title",
                   Kit::Text::ToUpperInvariant(game_ ? game_->DisplayName() : placeholderTitle.value_or(""))),
          "title");
    if (live) {
        shown(AddLabel(*text, "hl-tile__sub", Tagline(*game_)), "tagline");
        if (const std::string info = game_->HeroInfo().value_or(std::string()); !info.empty())
            shown(AddLabel(*text, "hl-tile__info", info), "info");
    } else {
        shown(AddLabel(*text, "hl-tile__soon", "COMING SOON"), "soon");
    }

    if (live) {
        const std::string call = game_->HeroCallToAction().value_or(std::string());
        play_ = AddNew<PlatformButton>(paused ? "TEMPORARILY OFF" : (call.empty() ? "PLAY" : call));
        play_->AddClass("hl-tile__play");
        play_->SetName("play-" + game_->Id());
        if (paused) play_->AddClass("hl-tile__play--off");
        // A paused wide tile hides its button and shows a badge with the same words instead; other
        // paused tiles put them on the button.
        SetShown(*play_, ShowText("button") && !(paused && wide));
        if (paused && wide) AddLabel(*this, "hl-tile__badge", "TEMPORARILY OFF");
        // Created empty and hidden, for SetLive to fill later.
        live_ = AddLabel(*this, "hl-tile__live", "");
        SetShown(*live_, false);
    } else {
        AddNew<GameIcon>("lock")->AddClass("hl-tile__lock");
    }

    AddPart(*this, "hl-tile__accent")->Style().backgroundColor =
        game_ ? ToColorF(game_->AccentColor()) : ColorF(0.55f, 0.6f, 0.8f, 1);
    // A paused tile is registered too and still raises Selected, so the subscriber decides what to
    // answer.
    if (live) RegisterCallback<ClickEvent>([this](ClickEvent&) { Activate(); });
}

// Tiles made here are neither big nor small, as the wide class replaces both.
std::unique_ptr<GameTile> GameTile::Wide(GameRef game) {
    return std::make_unique<GameTile>(std::move(game), false, false, std::nullopt, true);
}

std::unique_ptr<GameTile> GameTile::Teaser(std::string title) {
    return std::make_unique<GameTile>(nullptr, false, true, std::move(title), false);
}

// Does nothing on a tile that was not live when built, as it has no such label. Missing or empty
// text hides the label, and the text is set only when it differs.
void GameTile::SetLive(const std::optional<std::string>& text, bool hot) {
    if (!live_) return;
    const std::string value = text.value_or(std::string());
    SetShown(*live_, !value.empty());
    if (live_->Text() != value) live_->SetText(value);
    live_->EnableClass("hl-tile__live--hot", hot);
}

void GameTile::ShowRefusal(const std::string& text, int64_t ms) {
    if (!game_) return;
    // The label is made on the first refusal and reused after that.
    if (!refusal_) {
        refusal_ = AddLabel(*this, "hl-tile__refusal", "");
        refusal_->SetName("refusal-" + game_->Id());
        refusal_->SetPickingMode(PickingMode::Ignore);
    }
    refusal_->SetText(text);
    SetShown(*refusal_, !text.empty());
    // Stops the previous countdown; otherwise a second message shown shortly after the first would
    // be hidden when the first one's time ran out.
    refusalTimer_.Pause();
    // The timer holds a weak reference, so it does nothing if the label is gone by then.
    Kit::Weak<Label> label(refusal_);
    refusalTimer_ = refusal_
                        ->Schedule([label] {
                            if (Label* l = label.Get()) SetShown(*l, false);
                        })
                        .StartingIn(ms);
}

// Availability is read again at the click, and not taken from the state the tile was built with.
void GameTile::Activate() {
    if (game_ && game_->IsAvailable() && Selected.HasSubscribers()) Selected.Raise(game_);
}

// The configuration lists the texts to hide, so a key that is not listed is shown, and an empty
// list shows them all.
bool GameTile::ShowText(std::string_view key) {
    const auto& hidden = RemoteConfig::HomeHiddenText();
    return std::find(hidden.begin(), hidden.end(), key) == hidden.end();
}

}  // namespace Korvessa::UI

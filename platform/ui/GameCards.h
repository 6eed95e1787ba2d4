#pragma once
// The elements that present games and dress the platform's screens:
//  - GameBackground: the animated backdrop placed behind a screen's content (a painted
//    backdrop, two drifting glows and, in the hall, four light streaks).
//  - GameCard: art, title, status pill, description and play button.
//  - GameHeroCard: a featured game with kicker, tagline and two buttons.
//  - GameTile: a game's tile in the home hall (big, small or wide; a coming-soon teaser) with a
//    live badge the hall updates.
// Looks come only from "kv-" (cards, backdrop) and "hl-" (tiles) classes; texts are English and
// are translated with the screen's tree.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/core/Event.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/services/GameDefinition.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

using GameRef = std::shared_ptr<const Korvessa::Services::GameDefinition>;

class GameBackground : public Kit::UI::Element {
public:
    GameBackground();
    std::string_view TypeName() const override { return "GameBackground"; }

    const std::string& Variant() const { return variant_; }
    // "home" (also for an empty value), "hall", "night", "lobby", "results", "login".
    void SetVariant(std::string_view variant);
    const std::string& Tone() const { return tone_; }
    // Tones the painted backdrop; leaves one that the screen replaced alone.
    void SetTone(std::string_view tone);

    // How often the glows and streaks take a step.
    static constexpr int64_t DriftStepMs = 4000;

    Kit::UI::Element* GlowA() const { return glowA_; }
    Kit::UI::Element* GlowB() const { return glowB_; }
    const std::array<Kit::UI::Element*, 4>& Streaks() const { return streaks_; }

protected:
    void OnAttachToPanel() override { StartMotion(); }
    void OnDetachFromPanel() override;

private:
    void StartMotion();
    void Drift();
    void MoveStreaks();
    std::shared_ptr<Kit::Gfx::Texture> Base() const;

    Kit::UI::Element* glowA_ = nullptr;
    Kit::UI::Element* glowB_ = nullptr;
    std::array<Kit::UI::Element*, 4> streaks_{};
    std::string variant_ = "home";
    std::string tone_ = "midnight";
    Kit::UI::ScheduledItem drift_;
};

class GameCard : public Kit::UI::Element {
public:
    // Throws std::invalid_argument("game") for a null game.
    explicit GameCard(GameRef game);
    std::string_view TypeName() const override { return "GameCard"; }

    const GameRef& Game() const { return game_; }
    StatusPill* Status() const { return status_; }
    PlatformButton* PlayButton() const { return play_; }
    // Raises Selected for an available game (a click anywhere on the card calls it).
    void Activate();
    Kit::Event<const GameRef&> Selected;

private:
    GameRef game_;
    StatusPill* status_ = nullptr;
    PlatformButton* play_ = nullptr;
};

class GameHeroCard : public Kit::UI::Element {
public:
    explicit GameHeroCard(GameRef game);
    std::string_view TypeName() const override { return "GameHeroCard"; }

    const GameRef& Game() const { return game_; }
    PlatformButton* PlayButton() const { return play_; }
    PlatformButton* ViewButton() const { return view_; }
    Kit::Event<const GameRef&> PlayClicked;
    Kit::Event<const GameRef&> ViewClicked;

private:
    GameRef game_;
    PlatformButton* play_ = nullptr;
    PlatformButton* view_ = nullptr;
};

class GameTile : public Kit::UI::Element {
public:
    GameTile(GameRef game, bool big, bool placeholder = false,
             std::optional<std::string> placeholderTitle = {}, bool wide = false);
    static std::unique_ptr<GameTile> Wide(GameRef game);
    static std::unique_ptr<GameTile> Teaser(std::string title);
    std::string_view TypeName() const override { return "GameTile"; }

    const GameRef& Game() const { return game_; }
    PlatformButton* PlayButton() const { return play_; }
    bool IsPlaceholder() const { return placeholder_; }
    // The live badge's text (hidden when empty) and its "hot" look; nothing on a coming-soon tile.
    void SetLive(const std::optional<std::string>& text, bool hot);
    Kit::UI::Label* LiveBadge() const { return live_; }
    // Raises Selected for an available game, paused or not (the handler decides).
    void Activate();
    // Why a tap was refused, across the tile the player tapped, for `ms` milliseconds.
    void ShowRefusal(const std::string& text, int64_t ms = 5000);
    Kit::UI::Label* Refusal() const { return refusal_; }
    Kit::Event<const GameRef&> Selected;

    // False when the operator hid that text ("title", "tagline", "info", "soon", "button").
    static bool ShowText(std::string_view key);

private:
    GameRef game_;
    bool placeholder_ = false;
    PlatformButton* play_ = nullptr;
    Kit::UI::Label* live_ = nullptr;
    Kit::UI::Label* refusal_ = nullptr;
    Kit::UI::ScheduledItem refusalTimer_;
};

}  // namespace Korvessa::UI

#pragma once
// GameLoader: the full-screen overlay under which a slow game (poker, fishing) loads. Launched
// from the home scene, it is kept across the scene change, loads the game's entry scene in the
// background and shows the game's art, name, a spinning ring, a progress bar, a status line and
// tips. The game's screen takes hold (Hold), reports progress (Status) and lets go (Ready); a game
// that never takes hold sees it close 0.4 s after its scene loaded, and none stays past 30 s.
// Before it fades, the 3D scene under it is readied for the GPU a slice a frame (Graphics::WarmUp).
//
// Index: the static interface; the overlay's state for tests; the component's internals.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/Component.h"
#include "kit/core/Scenes.h"
#include "kit/ui/Panel.h"
#include "platform/services/GameDefinition.h"

namespace Kit::Gfx {
class Texture;
}
namespace Kit::UI {
class Element;
class Label;
class UiDocument;
}  // namespace Kit::UI

namespace Korvessa::Services {

class GameLoader : public Kit::Component {
public:
    // Called once while the overlay is built, with the art element and the game id.
    using DecorateHook = std::function<void(Kit::UI::Element& art, const std::string& gameId)>;

    static constexpr const char* ObjectName = "GameLoader";
    static constexpr double HoldGraceSeconds = 0.4;    // close this long after the load when not held
    static constexpr double MaxOpenSeconds = 30.0;     // close this long after opening, whatever happens
    static constexpr double CloseDelaySeconds = 0.25;  // from Ready to the fade
    static constexpr double FadeSeconds = 0.35;
    static constexpr double WarmSliceMs = 30;       // GPU readying a frame before the fade
    static constexpr double MaxWarmSeconds = 10.0;  // the fade starts by then, warm or not
    static constexpr double TipSeconds = 4.0;

    // Starts the overlay for `game`; false when it is null, an overlay exists, or the current scene
    // has no element document to copy the panel settings from (the caller then loads the scene).
    // `scene` loads in place of the game's entry scene when given (a game's later scene that is slow
    // to build, such as a race).
    static bool Launch(const std::shared_ptr<const GameDefinition>& game, const std::string& scene = {});
    // Starts reading, off the frame, the picture an overlay for `game` would show on this screen,
    // so that the press that opens it does not pay for it. For screens that can launch the game.
    static void Prepare(const std::shared_ptr<const GameDefinition>& game);
    // An overlay exists and is not closing.
    static bool Active();
    // The game has taken hold: no automatic close after the scene load.
    static void Hold();
    // A non-empty text replaces the status line as it is; a progress of 0 or more raises the bar's
    // target to it (clamped to 0..1; the target never goes back).
    static void Status(const std::string& text, float progress = -1.0f);
    // The bar runs to 100 %, and the overlay fades out 0.25 s later.
    static void Ready();

    static void SetDecorate(DecorateHook hook);
    static const DecorateHook& Decorate();
    // The overlay that exists now (null when none).
    static GameLoader* Current();
    // The 1 x 128 shade picture behind the texts, made once for the process.
    static const std::shared_ptr<Kit::Gfx::Texture>& ShadePicture();
    // The tips shown for a game, in English.
    static std::vector<std::string> TipsFor(const std::string& gameId);
    // The title's font size for a stage width and a title length in characters.
    static float TitleFontSize(float stageWidth, std::size_t titleLength);

    static void Reset();

    explicit GameLoader(std::shared_ptr<const GameDefinition> game, std::string scene = {});
    ~GameLoader() override;

    // ---- state, for tests and tools ------------------------------------------------------------
    const GameDefinition& Game() const { return *game_; }
    float Shown() const { return shown_; }
    float Target() const { return target_; }
    bool Held() const { return held_; }
    bool Closing() const { return closing_; }
    bool SceneLoaded() const { return loadedAt_ >= 0; }
    Kit::UI::UiDocument* Document() const { return document_; }
    Kit::UI::Element* RootElement() const { return root_; }
    Kit::UI::Element* Stage() const { return stage_; }
    Kit::UI::Element* Art() const { return art_; }
    Kit::UI::Element* Ring() const { return ring_; }
    Kit::UI::Element* Fill() const { return fill_; }
    Kit::UI::Element* Glow() const { return glow_; }
    Kit::UI::Label* Title() const { return title_; }
    Kit::UI::Label* Tagline() const { return tagline_; }
    Kit::UI::Label* StatusLabel() const { return status_; }
    Kit::UI::Label* Percent() const { return percent_; }
    Kit::UI::Label* Tip() const { return tip_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Build(const Kit::UI::PanelSettings& settings);
    Kit::Routine LoadRoutine();
    void Raise(float target);
    void Close();
    void FitStage();
    void ShowNextTip(double now);
    void FitTitle();

    std::shared_ptr<const GameDefinition> game_;
    std::string scene_;
    std::shared_ptr<Kit::SceneLoad> load_;
    Kit::UI::UiDocument* document_ = nullptr;
    Kit::UI::Element* root_ = nullptr;
    Kit::UI::Element* stage_ = nullptr;
    Kit::UI::Element* art_ = nullptr;
    Kit::UI::Element* ring_ = nullptr;
    Kit::UI::Element* fill_ = nullptr;
    Kit::UI::Element* glow_ = nullptr;
    Kit::UI::Label* title_ = nullptr;
    Kit::UI::Label* tagline_ = nullptr;
    Kit::UI::Label* status_ = nullptr;
    Kit::UI::Label* percent_ = nullptr;
    Kit::UI::Label* tip_ = nullptr;
    std::vector<std::string> tips_;
    int tipAt_ = -1;
    double tipSince_ = 0;
    float shown_ = 0;
    float target_ = 0;
    double loadedAt_ = -1;
    double closeAt_ = -1;
    double fadeFrom_ = -1;  // the fade's start, once the scene under it is warm
    double openedAt_ = 0;
    bool held_ = false;
    bool closing_ = false;
    bool gameStatus_ = false;  // the game has set the status line
};

}  // namespace Korvessa::Services

/*
 * Builds plain screens in code and registers them as scenes. Registration only stores a builder;
 * the elements are made when the scene is built, so the player, the balance and the game list are
 * read at that moment. The Home buttons lead through SceneFlow into a game or out to the login,
 * and a placeholder leads back to Home. Register skips names already taken, so it gives way to
 * scenes registered before it.
 */
#include "platform/services/StandInScenes.h"

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Template.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"

namespace Korvessa::Services {

namespace {

using Kit::UI::ColorF;

Kit::UI::PanelSettings StandInPanel() {
    Kit::UI::PanelSettings settings;
    settings.scaleMode = Kit::UI::PanelScaleMode::ScaleWithScreenSize;
    settings.referenceResolution = {1920, 1080};
    settings.match = 0.5f;
    return settings;
}

// A document of its own holding a centred column; answers the column.
Kit::UI::Element& MakeScreen(const char* objectName) {
    Kit::SceneObject::Create("Main Camera");
    Kit::SceneObject& object = Kit::SceneObject::Create(objectName);
    // The layout is empty, so its root itself serves as the column that callers fill.
    auto& doc =
        object.AddComponent<Kit::UI::UiDocument>(Kit::UI::LayoutDocument::Parse("<Layout/>"), StandInPanel());
    Kit::UI::Element* root = doc.RootElement();
    auto& s = root->Style();
    s.backgroundColor = ColorF{0.05f, 0.06f, 0.1f, 1.0f};
    s.alignItems = Kit::UI::Align::Center;
    s.justifyContent = Kit::UI::Justify::Center;
    s.color = ColorF{0.95f, 0.95f, 0.97f, 1.0f};
    s.fontSize = 36.0f;
    return *root;
}

Kit::UI::Label& AddLabel(Kit::UI::Element& parent, const char* name, std::string text) {
    auto* label = parent.AddNew<Kit::UI::Label>(std::move(text));
    label->SetName(name);
    label->Style().marginBottom = 16.0f;
    return *label;
}

Kit::UI::Button& AddButton(Kit::UI::Element& parent, std::string name, std::string text) {
    auto* button = parent.AddNew<Kit::UI::Button>(std::move(text));
    button->SetName(std::move(name));
    auto& s = button->Style();
    s.width = 520.0f;
    s.marginBottom = 12.0f;
    s.SetPadding(14.0f);
    s.backgroundColor = ColorF{0.16f, 0.2f, 0.32f, 1.0f};
    s.SetBorderRadius(10.0f);
    s.textAlign = Kit::UI::TextAnchor::MiddleCenter;
    return *button;
}

// Keeps the balance line in step with the wallet while the home scene lives.
class BalanceLine : public Kit::Component {
public:
    // Shows the balance at once, so that the line is filled before any change is reported.
    explicit BalanceLine(Kit::UI::Label& label) : label_(&label) {
        Show(PlatformServices::Wallet().Balance());
        changed_ =
            PlatformServices::Wallet().BalanceChanged().Subscribe([this](int64_t balance) { Show(balance); });
    }

private:
    void Show(int64_t balance) {
        if (label_) label_->SetText(Kit::Text::Format(Core::Loc::T("Balance {0}"), Kit::Text::N0(balance)));
    }
    // Weak, as the label may be gone when a change arrives; Show then does nothing.
    Kit::Weak<Kit::UI::Label> label_;
    // The callback holds this, so the subscription is a member and is destroyed with the
    // component.
    Kit::Subscription changed_;
};

// Without a signed-in player the name is empty, and without a registry there are no game buttons;
// sign-out is there either way.
void BuildHome(const std::shared_ptr<const GameRegistry>& registry) {
    Kit::UI::Element& column = MakeScreen(StandInScenes::HomeObject);
    IAuthService& auth = PlatformServices::Auth();
    const PlayerProfile* player = auth.Current();
    AddLabel(column, "player-name", player ? player->DisplayName() : std::string());
    Kit::UI::Label& balance = AddLabel(column, "balance", "");
    // MakeScreen has just created the object of this name but answers only its root element, hence
    // the lookup.
    Kit::SceneObject::Find(StandInScenes::HomeObject)->AddComponent<BalanceLine>(balance);
    Kit::UI::Label& notice = AddLabel(column, "notice", "");
    Kit::Weak<Kit::UI::Label> noticeRef(&notice);

    for (const GameDefinitionRef& game : registry ? registry->GetGames() : std::vector<GameDefinitionRef>{}) {
        Kit::UI::Button& button = AddButton(column, "game-" + game->Id(), Core::Loc::T(game->DisplayName()));
        button.SetEnabled(game->IsAvailable());
        button.OnClicked([game, noticeRef] {
            if (SceneFlow::LaunchGame(game) || !noticeRef) return;
            // Reached only when the launch was refused and the label still exists. Without a
            // backend no block reason is asked for and the notice is cleared.
            noticeRef->SetText(Backend::Enabled() ? RemoteConfig::BlockedReason(game->Id()) : std::string());
        });
    }

    AddButton(column, "sign-out", Core::Loc::T("SIGN OUT")).OnClicked([] {
        // Signing out comes before the scene change, so the next scene is not built for this
        // player. Home is the fallback when GoToLogin answers false.
        PlatformServices::Auth().SignOut();
        if (!SceneFlow::GoToLogin()) SceneFlow::GoToHome();
    });
}

void BuildPlaceholder(const GameDefinitionRef& game) {
    Kit::UI::Element& column = MakeScreen(StandInScenes::PlaceholderObject);
    AddLabel(column, "placeholder-title", Core::Loc::T(game->DisplayName()));
    AddButton(column, "home-button", Core::Loc::T("BACK TO HOME")).OnClicked([] { SceneFlow::GoToHome(); });
}

}  // namespace

void StandInScenes::Register(std::shared_ptr<const GameRegistry> registry) {
    // Uses the registry before the next line moves it away.
    if (registry) RegisterPlaceholders(*registry);
    if (!Kit::Scenes::Exists(SceneFlow::Home)) RegisterHome(std::move(registry));
}

void StandInScenes::RegisterHome(std::shared_ptr<const GameRegistry> registry) {
    // The builder shares ownership of the registry, which keeps it alive for each later building
    // of Home.
    Kit::Scenes::Register(SceneFlow::Home, [registry = std::move(registry)] { BuildHome(registry); });
}

void StandInScenes::RegisterPlaceholders(const GameRegistry& registry) {
    for (const GameDefinitionRef& game : registry.GetGames()) {
        const std::string entry = game->EntrySceneName().value_or(std::string());
        // A game without an entry scene gets no placeholder, and of two games naming the same
        // scene the first keeps it.
        if (entry.empty() || Kit::Scenes::Exists(entry)) continue;
        Kit::Scenes::Register(entry, [game] { BuildPlaceholder(game); });
    }
}

}  // namespace Korvessa::Services

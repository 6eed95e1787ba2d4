#pragma once
// ScreenController: the base of every screen component. Enabling binds the screen: the subclass
// builds and wires its tree in OnBind, the tree is translated, the screen element ("kv-screen"
// or "kv-layout") gets its entrance, layout classes and safe-area borders, the theme classes are
// applied and the text-entry comfort installed. Disabling unbinds it in the reverse sense.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/ui/Element.h"
#include "kit/ui/Query.h"
#include "platform/services/IWalletService.h"

namespace Kit::UI {
class UiDocument;
}

namespace Korvessa::UI {

class PointsBadge;

class ScreenController : public Kit::Component {
public:
    ScreenController();
    ~ScreenController() override;

    Kit::UI::Element* Root() const { return root_; }
    Kit::UI::Element* ScreenElement() const { return screenElement_.Get(); }
    // The screen class's short name, for log lines.
    std::string ShortName() const;
    // The scene that holds the screen (the current scene unless set).
    std::string SceneName() const;
    void SetSceneName(std::string scene) { sceneName_ = std::move(scene); }

    // Re-instantiates the document and binds the new tree; nothing while unbound.
    void Rebuild();
    // Runs the layout pass now (also run on every geometry change of the screen element).
    void ApplyLayoutClasses();
    std::array<float, 4> Inset() const { return inset_; }

protected:
    // Every language change while bound. Default: translate the tree again.
    virtual void OnLanguageChanged();
    // The subclass looks up its elements, builds its parts and wires its handlers.
    virtual void OnBind(Kit::UI::Element* root) = 0;
    virtual void OnUnbind() {}

    // The first T named name in the tree of Root; logs an error and returns null when missing.
    template <typename T>
    T* Require(std::string_view name) {
        if (root_) {
            Kit::UI::Element* found = Kit::UI::Query::First(*root_, [name](Kit::UI::Element& e) {
                if constexpr (std::is_same_v<T, Kit::UI::Element>)
                    return e.Name() == name;
                else
                    return e.Name() == name && dynamic_cast<T*>(&e) != nullptr;
            });
            if (found) return static_cast<T*>(found);
        }
        LogMissing(ShortTypeName(typeid(T)), name);
        return nullptr;
    }
    // Shows the wallet balance on badge now and follows its changes with a count.
    void BindBalance(PointsBadge* badge);

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::string ShortTypeName(const std::type_info& type);
    void LogMissing(const std::string& type, std::string_view name) const;
    void Unbind();
    void ClearBalanceBindings();
    void ApplyScreenPolish();
    Kit::UI::UiDocument* Document() const;

    struct BalanceBinding {
        Korvessa::Services::IWalletService* wallet;
        Kit::Subscription subscription;
    };
    std::vector<BalanceBinding> balanceBindings_;
    Kit::UI::Element* root_ = nullptr;
    std::array<float, 4> inset_{-1, -1, -1, -1};
    Kit::Weak<Kit::UI::Element> screenElement_;
    Kit::UI::CallbackId geometryCallback_ = 0;
    Kit::Subscription languageSub_, configSub_;
    std::string sceneName_;
};

// Runs once before the first scene: phones and tablets rotate freely except upside down.
class OrientationPolicy {
public:
    static void Apply();
};

// Clears the simulated screen (runs as the process loads).
class SimulatedScreenReset {
public:
    static void Reset();
};

class ClipboardText {
public:
    // Puts a non-empty text on the clipboard; an empty one changes nothing.
    static void Copy(const std::string& text);
};

}  // namespace Korvessa::UI

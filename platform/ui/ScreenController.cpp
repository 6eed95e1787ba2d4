/*
 * Runs the life of a screen from enabling to disabling. OnEnable takes the document's root, lets
 * the subclass build on it in OnBind, then translates, polishes, themes and subscribes; Unbind
 * undoes the bindings, and Rebuild swaps in a fresh tree while the screen stays enabled. A
 * non-null root_ is the sign of being bound, and the event handlers test it before touching the
 * tree. Layout classes and safe-area borders are computed in ApplyLayoutClasses, once on binding
 * and again on each geometry change of the screen element.
 */
#include "platform/ui/ScreenController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/device/Clipboard.h"
#include "kit/device/Screen.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/AppTheme.h"
#include "platform/ui/Elements.h"
#include "platform/ui/InputComfort.h"
#include "platform/ui/ResponsiveLayout.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;

ScreenController::ScreenController() { RegisterElements(); }

ScreenController::~ScreenController() = default;

std::string ScreenController::ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the buffer must be released with free
    // rather than delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Keeps what follows the last "::", so "Korvessa::UI::HomeScreen" becomes "HomeScreen".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// typeid on the object itself yields the class of the actual screen, not ScreenController, because
// the class is polymorphic.
std::string ScreenController::ShortName() const { return ShortTypeName(typeid(*this)); }

std::string ScreenController::SceneName() const {
    return sceneName_.empty() ? Kit::Scenes::Current() : sceneName_;
}

void ScreenController::LogMissing(const std::string& type, std::string_view name) const {
    Kit::Log::Error(ShortName() + ": The layout document is missing an element " + type + " named '" +
                    std::string(name) + "'.");
}

UiDocument* ScreenController::Document() const { return GetComponent<UiDocument>(); }

// ---- binding ------------------------------------------------------------------------------------

void ScreenController::OnEnable() {
    UiDocument* document = Document();
    root_ = document ? document->RootElement() : nullptr;
    if (!root_) {
        Kit::Log::Error(ShortName() +
                        ": The document has no root element. Is a layout document assigned to the document "
                        "component?");
        return;
    }
    // Enabling the screen a second time finds the panel component from the first time and adds no
    // other.
    if (!GetComponent<ResponsivePanel>()) Owner().AddComponent<ResponsivePanel>();
    // The subclass builds first, so that the translation pass and the search for the screen
    // element below also cover what OnBind added.
    OnBind(root_);
    Loc::Apply(root_);
    // The handlers hold a weak reference, so an event that arrives after the screen is gone does
    // nothing.
    Kit::Weak<ScreenController> self(this);
    languageSub_ = Loc::Changed().Subscribe([self] {
        if (ScreenController* s = self.Get(); s && s->root_) s->OnLanguageChanged();
    });
    ApplyScreenPolish();
    AppTheme::Apply(root_, SceneName());
    // New remote configuration only reapplies the theme; the tree and its bindings stay as they
    // are.
    configSub_ = Korvessa::Services::RemoteConfig::Changed().Subscribe([self] {
        if (ScreenController* s = self.Get(); s && s->root_) AppTheme::Apply(s->root_, s->SceneName());
    });
    InputComfort::Install(root_);
}

void ScreenController::OnDisable() { Unbind(); }

// Subscriptions end first, so no language or configuration event reaches a half-unbound screen.
// OnUnbind runs while root_ is still set, which lets the subclass use the tree, and is skipped if
// binding never got a root.
void ScreenController::Unbind() {
    languageSub_.Reset();
    configSub_.Reset();
    if (root_) OnUnbind();
    ClearBalanceBindings();
    if (Element* screen = screenElement_.Get(); screen && geometryCallback_)
        screen->UnregisterCallback(geometryCallback_);
    geometryCallback_ = 0;
    root_ = nullptr;
}

void ScreenController::OnLanguageChanged() { Loc::Apply(root_); }

void ScreenController::BindBalance(PointsBadge* badge) {
    if (!badge) return;
    Korvessa::Services::IWalletService& wallet = Korvessa::Services::PlatformServices::Wallet();
    badge->SetPoints(wallet.Balance());
    // The badge belongs to the tree and can go away before the wallet does, so the handler checks
    // it on each change.
    Kit::Weak<PointsBadge> weak(badge);
    balanceBindings_.push_back({&wallet, wallet.BalanceChanged().Subscribe([weak](int64_t balance) {
                                    if (PointsBadge* b = weak.Get()) b->AnimateTo(balance);
                                })});
}

void ScreenController::ClearBalanceBindings() {
    for (BalanceBinding& binding : balanceBindings_) binding.subscription.Reset();
    balanceBindings_.clear();
}

// Detaches from the old tree before it is replaced: the subclass, the balance bindings and the
// geometry callback all refer to its elements. The language and configuration subscriptions stay,
// because they reach the tree through root_ and so follow the new one.
void ScreenController::Rebuild() {
    if (!root_) return;
    OnUnbind();
    ClearBalanceBindings();
    if (Element* screen = screenElement_.Get(); screen && geometryCallback_)
        screen->UnregisterCallback(geometryCallback_);
    geometryCallback_ = 0;
    UiDocument* document = Document();
    // The layout document is kept here because the next line clears it from the component.
    auto doc = document->Document();
    document->SetDocument(nullptr);
    document->SetDocument(doc);
    root_ = document->RootElement();
    // Without a new root the screen stays unbound, and further Rebuild calls return at once.
    if (!root_) return;
    OnBind(root_);
    Loc::Apply(root_);
    ApplyScreenPolish();
}

// ---- screen polish and layout classes -----------------------------------------------------------

void ScreenController::ApplyScreenPolish() {
    screenElement_ = nullptr;
    // No real inset is -1, so the first layout pass writes the borders even when all insets are 0:
    // the squared differences add up to 4, above the 0.25 limit.
    inset_ = {-1, -1, -1, -1};
    Element* screen = nullptr;
    // Looks only at direct children of the root and takes the first match; without one the screen
    // gets no entrance, layout classes or insets.
    for (int k = 0; k < root_->ChildCount(); ++k) {
        Element* child = root_->ChildAt(k);
        if (child->HasClass("kv-screen") || child->HasClass("kv-layout")) {
            screen = child;
            break;
        }
    }
    if (!screen) return;
    screenElement_ = screen;
    if (screen->HasClass("kv-screen")) {
        // The class is on for the first 40 ms and then removed, so styles can animate from the
        // entering state to the normal one.
        screen->AddClass("kv-enter");
        screen->Schedule([screen] { screen->RemoveClass("kv-enter"); }).StartingIn(40);
    }
    Kit::Weak<ScreenController> self(this);
    geometryCallback_ = screen->RegisterCallback<GeometryChangedEvent>([self](GeometryChangedEvent&) {
        if (ScreenController* s = self.Get()) s->ApplyLayoutClasses();
    });
    // Covers a tree that already has a size; if it has none yet, this call returns early and the
    // geometry callback does the work later.
    ApplyLayoutClasses();
}

void ScreenController::ApplyLayoutClasses() {
    Element* screen = screenElement_.Get();
    if (!screen || !screen->GetPanel() || !root_) return;
    const float w = root_->Layout().width, h = root_->Layout().height;
    if (w <= 0 || h <= 0) return;
    const float aspect = w / h;
    const bool landscape = aspect >= ResponsiveLayout::LandscapeMinAspect;
    const bool portrait = !landscape;
    // Measured in points because canvas units cannot tell a phone: PointsPerUnit keeps the short
    // side of the canvas between 600 and 1210 units on any normal screen.
    const bool phone =
        portrait && ResponsiveLayout::LogicalSize().first < ResponsiveLayout::PhoneMaxWidthPoints;
    screen->EnableClass("kv-landscape", landscape);
    screen->EnableClass("kv-portrait", portrait);
    // Several classes can hold at once. A landscape canvas of 1333 by 600 is low and tight, and
    // its aspect of 2.22 is below ultra; one of 2151 by 1210 is only wide. Landscape widths from
    // 1650 up to 1700 are neither tight nor wide. A portrait canvas of 600 by 1333 on a phone 360
    // points wide is tall and phone, but not phone-short.
    screen->EnableClass("kv-lowh", landscape && h < 940);
    screen->EnableClass("kv-midh", landscape && h >= 940 && h < 1100);
    screen->EnableClass("kv-tight", landscape && w < 1650);
    screen->EnableClass("kv-wide", landscape && w >= 1700);
    screen->EnableClass("kv-ultra", landscape && aspect >= 2.3f);
    screen->EnableClass("kv-tall", portrait && h / w >= 2.04f);
    screen->EnableClass("kv-short", portrait && h / w < 1.57f);
    screen->EnableClass("kv-phone", phone);
    screen->EnableClass("kv-phone-short", phone && h < 1100);

    // Safe-area insets, in panel units, as transparent borders.
    std::array<float, 4> inset{0, 0, 0, 0};  // left, top, right, bottom
    const int sw = Kit::Device::Screen::Width(), sh = Kit::Device::Screen::Height();
    // With a simulated size the insets stay 0, since the device's safe area describes a different
    // screen.
    if (sw >= 1 && sh >= 1 && !ResponsiveLayout::Simulated()) {
        const float scale = w / static_cast<float>(sw);
        const Kit::Rect safe = Kit::Device::Screen::SafeArea();
        inset[0] = safe.x * scale;
        inset[2] = (static_cast<float>(sw) - (safe.x + safe.width)) * scale;
        // The safe area's y counts from the bottom of the screen. With a height of 2400, y 60 and
        // a safe height of 2220, the top inset is 120 pixels and the bottom 60; at 600 units over
        // 1080 pixels they become about 66.7 and 33.3.
        inset[1] = (static_cast<float>(sh) - (safe.y + safe.height)) * scale;
        inset[3] = safe.y * scale;
    }
    float moved = 0;
    for (int k = 0; k < 4; ++k) moved += (inset[k] - inset_[k]) * (inset[k] - inset_[k]);
    // Ignores a combined move under half a unit (0.5 squared is 0.25). inset_ keeps the last
    // written values, so small moves add up until they pass the limit.
    if (moved < 0.25f) return;
    inset_ = inset;
    auto& style = screen->Style();
    style.borderLeftWidth = inset[0];
    style.borderTopWidth = inset[1];
    style.borderRightWidth = inset[2];
    style.borderBottomWidth = inset[3];
    style.SetBorderColor(ColorF(0, 0, 0, 0));
}

// ---- orientation, simulated screen, clipboard ---------------------------------------------------

void OrientationPolicy::Apply() {
    using Kit::Device::Screen;
    if (!Screen::Handheld()) return;
    // The allowed directions are set before automatic rotation is switched on, so it starts with
    // upside down already excluded.
    Screen::SetAutorotateToPortrait(true);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetOrientation(Kit::Device::ScreenOrientation::AutoRotation);
}

void SimulatedScreenReset::Reset() { ResponsiveLayout::SetSimulated(std::nullopt); }

void ClipboardText::Copy(const std::string& text) {
    if (!text.empty()) Kit::Device::Clipboard::SetText(text);
}

}  // namespace Korvessa::UI

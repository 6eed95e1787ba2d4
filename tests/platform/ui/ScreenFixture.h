#pragma once
// Screens under test: a scene object with the document component and a screen, on a device
// profile, driven headless with the scheduler on the manual clock.

#include <functional>
#include <memory>
#include <string>

#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/device/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/IWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Elements.h"
#include "platform/ui/ScreenController.h"

namespace PlatformUiTest {

// A wallet whose balance the test sets; only the balance and its event matter here.
class FakeWallet : public Korvessa::Services::IWalletService {
public:
    int64_t balance = 0;
    Kit::Event<int64_t> changed;
    int64_t Balance() override { return balance; }
    std::vector<Korvessa::Services::WalletTransaction> History() override { return {}; }
    Kit::Event<int64_t>& BalanceChanged() override { return changed; }
    bool CanAfford(int64_t amount) override { return amount <= balance; }
    Korvessa::Services::WalletResult TrySpend(int64_t, std::string_view, std::string_view) override {
        return {};
    }
    Korvessa::Services::WalletResult Credit(int64_t, std::string_view, std::string_view) override {
        return {};
    }
    void Set(int64_t value) {
        balance = value;
        changed.Raise(value);
    }
};

// Runs the element scheduler on the kit's (manual) unscaled clock.
inline void UseFrameClock() {
    Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
}

inline void UseProfile(const std::string& name, bool landscape = false) {
    auto profile = *Kit::Device::DeviceProfile::Named(name);
    if (landscape && profile.height > profile.width) std::swap(profile.width, profile.height);
    Kit::Device::Screen::SetProfile(profile);
    Kit::UI::Panels::SetScreenSize(static_cast<float>(Kit::Device::Screen::Width()),
                                   static_cast<float>(Kit::Device::Screen::Height()));
}

// A screen object: the document component with the document, then the screen T.
template <typename T>
T& MakeScreen(const std::shared_ptr<const Kit::UI::LayoutDocument>& doc, const std::string& scene = "Home") {
    Korvessa::UI::RegisterElements();
    Kit::SceneObject& obj = Kit::SceneObject::Create("Screen");
    obj.SetActive(false);
    obj.AddComponent<Kit::UI::UiDocument>(doc);
    T& screen = obj.AddComponent<T>();
    screen.SetSceneName(scene);
    obj.SetActive(true);
    return screen;
}

}  // namespace PlatformUiTest

#pragma once
// Dialogs and overlays under test: a bare platform screen to lay them over, driven headless, offline
// or against a real FakeGameServer with a signed-in server account. Set KORVESSA_WRITE_FRAMES to a
// folder to draw with the real renderer and keep the pictures that Keep takes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/ScreenController.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/platform/ui/ScreenFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace PlatformUiTest {

// A platform screen with nothing on it but its header bar, for dialogs to open over.
class HostScreen : public Korvessa::UI::ScreenController {
protected:
    void OnBind(Kit::UI::Element*) override {}
};

inline const char* kHostDocument = R"(
<Layout>
  <Style src="Platform.style"/>
  <Element name="screen" class="kv-screen">
    <Korvessa.UI.ScreenHeader name="header" title="KORVESSA"/>
    <Element name="body" class="kv-body"/>
  </Element>
</Layout>)";

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        UseFrameClock();
        Korvessa::Services::PlatformServices::Override(store);
        ui.UseDevice("desktop");
    }

    // A server at the fake's address, signed in as a server account with the token "tok-7".
    void GoOnline(
        const std::string& userJson = R"({"id":7,"username":"ann","playerId":"P7","balance":500})") {
        server = std::make_unique<TestSupport::FakeGameServer>();
        Korvessa::Services::ServerSettings::ForceForTests(server->BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        server->On("POST", "/api/login",
                   {.status = 200, .body = R"({"token":"tok-7","user":)" + userJson + "}"});
        server->On("GET", "/api/wallet", {.status = 200, .body = R"({"balance":500,"history":[]})"});
        auto* auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(
            &Korvessa::Services::PlatformServices::Auth());
        ASSERT_NE(auth, nullptr);
        bool done = false;
        auth->Login("ann", "pw", [&](bool ok, std::optional<std::string>) { done = ok; });
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
        server->ClearRequests();
    }

    // Binds the bare screen on the current profile and lets it settle.
    Kit::UI::Element* Bind() {
        auto doc = Kit::UI::LayoutDocument::Parse(kHostDocument, "UI/DialogHost.layout");
        EXPECT_TRUE(doc);
        screen = &MakeScreen<HostScreen>(doc, "Home");
        driver.RunFor(0.5);
        return Host();
    }
    Kit::UI::Element* Host() const { return screen ? screen->ScreenElement() : nullptr; }

    bool Until(const std::function<bool()>& condition) { return ServicesTest::StepUntil(condition); }
    void Settle(double seconds = 0.3) { driver.RunFor(seconds); }

    // The texts of the labels with a class under an element, in tree order.
    static std::vector<std::string> Texts(Kit::UI::Element* under, std::string_view cls) {
        std::vector<std::string> out;
        if (!under) return out;
        for (Kit::UI::Element* e : Kit::UI::Query::ByClass(*under, cls))
            if (auto* label = dynamic_cast<Kit::UI::TextElement*>(e)) out.push_back(label->Text());
        return out;
    }
    std::optional<std::string> TextOf(std::string_view name) const { return ui.Text(name); }

    // Keeps a picture of the current frame when pictures are asked for.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            ui.SaveScreenshot(std::string(dir) + "/" + name);
    }

    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    std::unique_ptr<TestSupport::FakeGameServer> server;
    Kit::Testing::Driver driver;
    // The real GL renderer only when pictures are kept.
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
    HostScreen* screen = nullptr;
};

}  // namespace PlatformUiTest

// Every test starts from the process-start state of every static service, with a fresh, empty
// data folder of its own (the stores never touch the user's real files) and the file backend for
// secrets (no test depends on a desktop Secret Service).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "kit/core/StaticResets.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Secrets.h"
#include "tests/support/TempDataFolder.h"

namespace {

class StaticResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        Kit::StaticResets::RunAll();
        folder_ = std::make_unique<TestSupport::TempDataFolder>();
        TestSupport::SetCurrentTestDataFolder(folder_->Path());
        Kit::Store::DataFolder::Set(folder_->Path());
        Kit::Store::Secrets::UseBackend(Kit::Store::SecretBackend::File);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        Kit::StaticResets::RunAll();
        folder_.reset();
    }

    std::unique_ptr<TestSupport::TempDataFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Even the default data folder (after a DataFolder reset inside a test) is a temporary one.
    TestSupport::TempDataFolder processHome;
    setenv("XDG_DATA_HOME", processHome.Text().c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // FakeGameServer is on this machine: never ask a configured proxy for it.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    testing::UnitTest::GetInstance()->listeners().Append(new StaticResetListener);
    return RUN_ALL_TESTS();
}

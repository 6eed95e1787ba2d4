// Every test starts from the process-start state of every static service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/core/StaticResets.h"

namespace {

class StaticResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Kit::StaticResets::RunAll(); }
    void OnTestEnd(const testing::TestInfo&) override { Kit::StaticResets::RunAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new StaticResetListener);
    return RUN_ALL_TESTS();
}

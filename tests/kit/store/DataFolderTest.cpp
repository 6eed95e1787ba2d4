/*
 * Checks that the data folder defaults to a place under XDG_DATA_HOME, gives way to a path that is
 * set, and is created with access for its owner alone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "kit/store/DataFolder.h"
#include "tests/support/TempDataFolder.h"

namespace {

TEST(DataFolderTest, DefaultsToXdgDataHomeAndIsMadeForTheUserOnly) {
    Kit::Store::DataFolder::Reset();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(Kit::Store::DataFolder::Path(), std::filesystem::path(xdg) / "korvessa");

    const auto chosen = TestSupport::CurrentTestDataFolder() / "given" / "data";
    Kit::Store::DataFolder::Set(chosen);
    EXPECT_EQ(Kit::Store::DataFolder::Path(), chosen);
    ASSERT_TRUE(Kit::Store::DataFolder::Ensure());
    struct stat info {};
    ASSERT_EQ(stat(chosen.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace

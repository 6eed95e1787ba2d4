/*
 * Checks sign-in by name and as a guest, both kept on the device. A typed name is trimmed,
 * measured and turned into an id, and then becomes the current profile and the last used name; a
 * refused name changes neither. Guests get a random id and name and leave the last used name as it
 * was.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/services/LocalAuthService.h"

using namespace Korvessa::Services;

TEST(LocalAuthServiceTest, NameRules) {
    struct Case {
        const char* typed;
        bool ok;
        const char* idOrError;
        const char* shown;
    };
    // Length is measured after trimming and in UTF-16 units, so " A " counts as one and 16 letters
    // just fit. For the id the name is lowercased, letters such as Ä included, and a run of spaces
    // becomes one hyphen. "Lucky   Star" and "lucky star" therefore share an id, while the shown
    // name keeps its inner spaces. The wide space U+3000 is trimmed as well.
    const Case cases[] = {
        {" A ", false, "Name must be at least 2 characters.", ""},
        {"", false, "Name must be at least 2 characters.", ""},
        {"abcdefghijklmnopq", false, "Name must be at most 16 characters.", ""},
        {"abcdefghijklmnop", true, "local-abcdefghijklmnop", "abcdefghijklmnop"},
        {"  Lucky   Star ", true, "local-lucky-star", "Lucky   Star"},
        {"lucky star", true, "local-lucky-star", "lucky star"},
        {"Al", true, "local-al", "Al"},
        {"Ärger Über", true, "local-ärger-über", "Ärger Über"},
        {"\u3000Ann\u3000", true, "local-ann", "Ann"},
        {"幸运星", true, "local-幸运星", "幸运星"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "\xF0\x9F\x98\x80"
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         false, "Name must be at most 16 characters.", ""},  // nine emoji are 18 UTF-16 units
    };
    for (const Case& c : cases) {
        // A new store for each case keeps a name saved by an earlier one from answering the checks
        // on the last used name.
        auto store = std::make_shared<MemoryKeyValueStore>();
        LocalAuthService auth(store);
        std::optional<PlayerProfile> profile;
        std::optional<std::string> error;
        EXPECT_EQ(auth.TrySignIn(c.typed, profile, error), c.ok) << c.typed;
        if (c.ok) {
            ASSERT_TRUE(profile) << c.typed;
            EXPECT_EQ(profile->Id(), c.idOrError);
            EXPECT_EQ(profile->DisplayName(), c.shown);
            EXPECT_FALSE(profile->IsGuest());
            EXPECT_EQ(profile->PlayerId(), "");
            EXPECT_FALSE(error);
            EXPECT_EQ(auth.LastUsedName(), c.shown);
            EXPECT_EQ(auth.Current()->Id(), c.idOrError);
        } else {
            EXPECT_FALSE(profile) << c.typed;
            EXPECT_EQ(error, c.idOrError) << c.typed;
            EXPECT_FALSE(auth.IsSignedIn());
            EXPECT_FALSE(store->HasKey("auth.lastName"));
        }
    }
}

TEST(LocalAuthServiceTest, GuestsGetNewIdsAndLeaveTheLastNameAlone) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    LocalAuthService auth(store);
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    ASSERT_TRUE(auth.TrySignIn("Ann", profile, error));
    std::set<std::string> ids;
    // The number runs from 1000 to 9999, so guest names can repeat. Only the ids are tested for
    // being different.
    const std::regex name("Guest[1-9][0-9]{3}");
    const std::regex id("guest-[0-9a-f]{32}");
    for (int i = 0; i < 20; ++i) {
        const std::optional<PlayerProfile> guest = auth.SignInAsGuest();
        ASSERT_TRUE(guest);
        EXPECT_TRUE(guest->IsGuest());
        EXPECT_TRUE(std::regex_match(guest->DisplayName(), name)) << guest->DisplayName();
        EXPECT_TRUE(std::regex_match(guest->Id(), id)) << guest->Id();
        ids.insert(guest->Id());
        // Each guest replaces the profile before it, with no sign-out in between.
        EXPECT_EQ(auth.Current()->Id(), guest->Id());
    }
    // A set drops repeats, so a size of 20 means that no id came twice.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(auth.LastUsedName(), "Ann");
    auth.SignOut();
    EXPECT_FALSE(auth.IsSignedIn());
    // A missing store is refused in the constructor, before anyone can sign in.
    EXPECT_THROW(LocalAuthService(nullptr), std::invalid_argument);
}

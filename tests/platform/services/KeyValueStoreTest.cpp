/*
 * Checks the strict integer parser, then two stores that hold numbers as text and read them back
 * through the same kind of parsing. A value written as a number can be read as text, and text that
 * is no number gives the caller's default.
 */
#include <gtest/gtest.h>

#include "platform/services/KeyValueStore.h"

using namespace Korvessa::Services;

TEST(KeyValueStoreTest, ParseLongAcceptsSignedDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // The two 64-bit limits are accepted and one past the maximum is refused, not clamped. Space
    // is allowed around the number but not inside it.
    const Case cases[] = {
        {"42", 42},
        {"  -5\t", -5},
        {"+7", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1,000", std::nullopt},
        {"+-3", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(KeyValueStoreTest, MemoryStoreKeepsEveryValueAsText) {
    MemoryKeyValueStore store;
    store.SetLong("a.n", -5);
    EXPECT_EQ(store.GetString("a.n", ""), "-5");
    store.SetString("a.t", "lucky");
    // The 9 is the default passed in, returned because "lucky" does not parse.
    EXPECT_EQ(store.GetLong("a.t", 9), 9);
    EXPECT_EQ(store.GetString("a.t", ""), "lucky");  // the unreadable text stays
    store.SetString("a.d", " 12 ");
    EXPECT_EQ(store.GetLong("a.d", 0), 12);
    EXPECT_EQ(store.GetLong("a.none", 3), 3);
    EXPECT_TRUE(store.HasKey("a.t"));
    store.Delete("a.t");
    EXPECT_FALSE(store.HasKey("a.t"));
    EXPECT_EQ(store.GetString("a.t", "gone"), "gone");
}

TEST(KeyValueStoreTest, PreferenceStoreKeepsIntegersAsTextToo) {
    PreferencesKeyValueStore store;
    // The lowest value has no positive counterpart in 64 bits, so writing it by negating first
    // would overflow.
    store.SetLong("a.n", INT64_MIN);
    EXPECT_EQ(store.GetString("a.n", ""), "-9223372036854775808");
    EXPECT_EQ(store.GetLong("a.n", 0), INT64_MIN);
    store.SetString("a.t", "lucky");
    EXPECT_EQ(store.GetLong("a.t", 9), 9);
    EXPECT_EQ(store.GetLong("a.none", 3), 3);
}

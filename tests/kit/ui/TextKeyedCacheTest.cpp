#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/ui/TextKeyedCache.h"

namespace {

using Kit::UI::TextKeyedCache;

// A value made from its key, so that a slot answering for the wrong key shows.
std::string Made(std::string_view key) { return "made:" + std::string(key); }

// Keys far past the slots, short and long (past the small-string room), and keys that begin
// another: every answer is its own key's value, and a key asked again at once is a hit.
TEST(TextKeyedCacheTest, EveryAnswerIsItsKeysValueWhileSlotsAreRefilled) {
    TextKeyedCache<std::string> cache(8);
    std::map<std::string, int> fills;
    auto get = [&](const std::string& key) -> const std::string& {
        return cache.Get(key, [&](std::string& out) {
            ++fills[key];
            out = Made(key);
        });
    };
    for (int i = 0; i < 200; ++i) {
        const std::string key = i % 3 == 0 ? std::to_string(i)
                                : i % 3 == 1
                                    ? "a fairly long key past any small-string room " + std::to_string(i)
                                    : std::to_string(i / 3);  // "1" after "10": one begins another
        EXPECT_EQ(get(key), Made(key)) << key;
        const int once = fills[key];
        EXPECT_EQ(get(key), Made(key)) << key;
        EXPECT_EQ(fills[key], once) << key;
        EXPECT_LE(cache.Size(), cache.Capacity());
    }
}

// The clock spares a key asked for between misses: it is made once however many others come.
TEST(TextKeyedCacheTest, AKeyInUseOutlivesAStreamOfNewOnes) {
    TextKeyedCache<std::string> cache(4);
    int hotFills = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(cache.Get("hot", [&](std::string& out) { out = Made("hot"), ++hotFills; }), Made("hot"));
        const std::string key = "cold " + std::to_string(i);
        EXPECT_EQ(cache.Get(key, [&](std::string& out) { out = Made(key); }), Made(key));
    }
    EXPECT_EQ(hotFills, 1);
}

}  // namespace

/*
 * Parses text into a document looked up by key, and expects an empty optional for truncated or
 * empty text.
 */
#include <gtest/gtest.h>

#include "kit/json/Dynamic.h"

namespace {

TEST(JsonDynamicTest, ParsesJsonAndAnswersNothingForBrokenText) {
    const auto doc = Kit::Json::Parse(R"({"kind":"deal","cards":[1,2]})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ((*doc)["kind"], "deal");
    EXPECT_EQ((*doc)["cards"].size(), 2u);
    EXPECT_FALSE(Kit::Json::Parse("{").has_value());
    EXPECT_FALSE(Kit::Json::Parse("").has_value());
}

}  // namespace

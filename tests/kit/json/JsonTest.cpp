/*
 * Reads and writes C++ structs as JSON, each struct made known by a macro that lists its members.
 * Read answers an optional, which is empty when the text is broken or a value does not fit its
 * member, and Write gives compact text. A table of texts covers the read rules, and the tests
 * after it cover the written form and the way back. The last part keeps a member as raw text, to
 * be read into its own type once the kind beside it is known.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kit/json/Json.h"

namespace {

struct Inner {
    int32_t n = 0;
    std::string s;
};
// The listed names are the JSON keys, and their order here is the order they are written in.
KIT_JSON_RECORD(Inner, n, s)

struct Sample {
    // This default and the one of s are not zero or empty, so a test can tell a default that was
    // kept from a value that was cleared.
    int32_t i = 7;
    int64_t l = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    std::string s = "default";
    // Unset means absent or null, while an empty string in the text gives a set, empty value.
    std::optional<std::string> o;
    std::vector<int32_t> v;
    std::optional<std::vector<Inner>> ov;
    Inner inner;
    std::map<std::string, int64_t> m;
};
KIT_JSON_DECLARE(Sample);  // as a header would
KIT_JSON_RECORD(Sample, i, l, d, f, b, s, o, v, ov, inner, m)

struct ReadCase {
    const char* name;
    const char* text;
    // Whether Read should give a record at all.
    bool reads;
    // Runs only on a record that was read, so the refused cases leave it at this empty default.
    std::function<void(const Sample&)> check = [](const Sample&) {};
};

TEST(JsonTest, ReadRulesTable) {
    // Absent, null and unknown members do no harm, but one value of the wrong kind or range
    // refuses the whole record, however deep it sits. Keys are matched by case: "I":99 does not
    // touch i.
    const ReadCase cases[] = {
        {"empty object keeps defaults", "{}", true,
         [](const Sample& r) {
             EXPECT_EQ(r.i, 7);
             EXPECT_EQ(r.s, "default");
             EXPECT_FALSE(r.o.has_value());
             EXPECT_FALSE(r.ov.has_value());
             EXPECT_TRUE(r.v.empty());
         }},
        {"null members keep defaults", R"({"i":null,"s":null,"v":null,"inner":null,"m":null,"o":null})", true,
         [](const Sample& r) {
             EXPECT_EQ(r.i, 7);
             EXPECT_EQ(r.s, "default");
             EXPECT_FALSE(r.o.has_value());
         }},
        {"unknown members ignored", R"({"zzz":{"deep":[1,2]},"i":3,"I":99})", true,
         [](const Sample& r) { EXPECT_EQ(r.i, 3); }},
        {"every kind read",
         R"({"i":-5,"l":9007199254740993,"d":0.25,"f":1.5,"b":true,"s":"é\n","o":"x","v":[1,2,3],)"
         R"("ov":[{"n":1,"s":"a"},{"n":2}],"inner":{"n":4,"s":"in"},"m":{"a":1,"b":-2}})",
         true,
         [](const Sample& r) {
             EXPECT_EQ(r.i, -5);
             // This is 2^53 + 1, which a double cannot hold: a reader going through double would
             // give 9007199254740992.
             EXPECT_EQ(r.l, 9007199254740993);
             EXPECT_EQ(r.d, 0.25);
             EXPECT_EQ(r.f, 1.5f);
             EXPECT_TRUE(r.b);
             EXPECT_EQ(r.s, "é\n");
             EXPECT_EQ(r.o, "x");
             EXPECT_EQ(r.v, (std::vector<int32_t>{1, 2, 3}));
             // A failed ASSERT returns from this lambda only, in time to avoid using an empty
             // optional, and the loop goes on with the next case.
             ASSERT_TRUE(r.ov.has_value());
             ASSERT_EQ(r.ov->size(), 2u);
             EXPECT_EQ((*r.ov)[1].n, 2);
             // The second element has no "s", so it keeps the default of Inner.
             EXPECT_EQ((*r.ov)[1].s, "");
             EXPECT_EQ(r.inner.s, "in");
             EXPECT_EQ(r.m, (std::map<std::string, int64_t>{{"a", 1}, {"b", -2}}));
         }},
        {"optional tells empty from absent", R"({"o":"","ov":[]})", true,
         [](const Sample& r) {
             EXPECT_EQ(r.o, std::optional<std::string>(""));
             ASSERT_TRUE(r.ov.has_value());
             EXPECT_TRUE(r.ov->empty());
         }},
        {"integral float counts as integer", R"({"i":2.0,"l":1e3})", true,
         [](const Sample& r) {
             // What counts is the value and not the spelling: 2.0 and 1e3 have no fraction and fit
             // an integer, while 1.5 is refused further down.
             EXPECT_EQ(r.i, 2);
             EXPECT_EQ(r.l, 1000);
         }},
        {"int32 bounds", R"({"i":-2147483648})", true, [](const Sample& r) { EXPECT_EQ(r.i, INT32_MIN); }},
        {"int64 bounds", R"({"l":9223372036854775807})", true,
         [](const Sample& r) { EXPECT_EQ(r.l, INT64_MAX); }},
        {"int32 above range", R"({"i":2147483648})", false},
        {"int32 below range", R"({"i":-2147483649})", false},
        {"int64 above range", R"({"l":9223372036854775808})", false},
        {"int64 far above range", R"({"l":1e30})", false},
        {"fraction in integer", R"({"i":1.5})", false},
        {"float out of range", R"({"f":1e300})", false},
        {"string for integer", R"({"i":"5"})", false},
        {"number for string", R"({"s":5})", false},
        {"number for bool", R"({"b":1})", false},
        {"object for array", R"({"v":{}})", false},
        {"wrong kind inside array", R"({"v":[1,"2"]})", false},
        {"wrong kind inside nested record", R"({"inner":{"n":"x"}})", false},
        {"wrong kind inside map", R"({"m":{"a":"x"}})", false},
        {"array for record", R"({"inner":[]})", false},
        {"top level array", "[]", false},
        {"top level null", "null", false},
        {"empty text", "", false},
        {"not JSON", "<html>502</html>", false},
        {"truncated", R"({"i":1)", false},
        {"trailing garbage", R"({"i":1} x)", false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Sample> read = Kit::Json::Read<Sample>(c.text);
        // In the test body a failed ASSERT ends the whole table, so the cases after it do not run.
        ASSERT_EQ(read.has_value(), c.reads);
        if (read) c.check(*read);
    }
}

TEST(JsonTest, WriteIsCompactInDeclaredOrder) {
    Sample r;
    r.i = 1;
    r.l = -9000000000;
    r.d = 0.5;
    // Must be written as 0.1, the shortest digits that give this float back. Widened to double
    // first, it would come out as 0.10000000149011612.
    r.f = 0.1f;
    r.s = "a\"b";
    r.v = {3, 1};
    r.inner = {2, "z"};
    r.m = {{"k", 5}};
    // Unset optionals are written as null and not left out, so every listed member appears.
    EXPECT_EQ(Kit::Json::Write(r),
              R"({"i":1,"l":-9000000000,"d":0.5,"f":0.1,"b":false,"s":"a\"b","o":null,"v":[3,1],)"
              R"("ov":null,"inner":{"n":2,"s":"z"},"m":{"k":5}})");
}

TEST(JsonTest, WriteThenReadGivesTheSameRecord) {
    Sample r;
    // Set but empty, the value that would be lost if it were written as null.
    r.o = "";
    r.ov = std::vector<Inner>{{1, "x"}};
    r.f = 3.25f;
    const auto back = Kit::Json::Read<Sample>(Kit::Json::Write(r));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->o, std::optional<std::string>(""));
    ASSERT_TRUE(back->ov.has_value());
    EXPECT_EQ((*back->ov)[0].s, "x");
    EXPECT_EQ(back->f, 3.25f);
    // Comparing the two texts also covers the members not checked one by one.
    EXPECT_EQ(Kit::Json::Write(*back), Kit::Json::Write(r));
}

TEST(JsonTest, InvalidUtf8IsReplacedNotThrown) {
    // The byte 0xFF never occurs in UTF-8. It is written as the replacement character U+FFFD,
    // bytes EF BF BD, so the original byte does not come back on a read.
    Inner r{1, std::string("a\xff", 2)};
    EXPECT_EQ(Kit::Json::Write(r), "{\"n\":1,\"s\":\"a\xEF\xBF\xBD\"}");
}

TEST(JsonTest, TopLevelArrayOfRecords) {
    // An array at the top is fine when the target is a list; the table above refuses one only
    // because it asks for a record.
    const auto list = Kit::Json::Read<std::vector<Inner>>(R"([{"n":1},{"n":2,"s":"b"}])");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].s, "b");
    EXPECT_EQ(Kit::Json::Write(*list), R"([{"n":1,"s":""},{"n":2,"s":"b"}])");
}

}  // namespace

namespace {

struct Event {
    std::string kind;
    // Holds the JSON text of the member as it stood, so its type can be chosen after kind has been
    // read.
    Kit::Json::Raw data;
};
KIT_JSON_RECORD(Event, kind, data)

struct Deal {
    std::vector<int32_t> cards;
    // A std::vector<bool> packs its flags and hands out proxies instead of bool references, so it
    // needs a test apart from the other lists.
    std::vector<bool> shown;
};
KIT_JSON_RECORD(Deal, cards, shown)

TEST(JsonTest, RawMemberKeepsItsTextForALaterRead) {
    const auto events = Kit::Json::Read<std::vector<Event>>(
        R"([{"kind":"deal","data":{ "cards" : [1,2] }},{"kind":"fold","data":null},{"kind":"x"}])");
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 3u);
    // The spaces inside the braces stay, because the text is kept and not parsed and written anew.
    EXPECT_EQ((*events)[0].data.text, R"({ "cards" : [1,2] })");
    const auto deal = Kit::Json::Read<Deal>((*events)[0].data.text);
    ASSERT_TRUE(deal.has_value());
    EXPECT_EQ(deal->cards, (std::vector<int32_t>{1, 2}));
    // Null leaves the text empty, just as an absent member does, and an empty text is written as
    // null again below.
    EXPECT_TRUE((*events)[1].data.text.empty());
    EXPECT_EQ(Kit::Json::Write((*events)[0]), R"({"kind":"deal","data":{ "cards" : [1,2] }})");
    EXPECT_EQ(Kit::Json::Write((*events)[2]), R"({"kind":"x","data":null})");
    // Raw text is still checked for syntax, so a broken member fails the read of the whole event
    // and not just the later one.
    EXPECT_FALSE(Kit::Json::Read<Event>(R"({"data":{"cards":[1,}})").has_value());
}

TEST(JsonTest, RepeatedKeyCountsOnceTheLastOneAndFlagListsRead) {
    const auto read =
        Kit::Json::Read<Deal>(R"({"cards":[1,2,3],"cards":[4],"shown":[true,null,false,true]})");
    ASSERT_TRUE(read.has_value());
    // The second list replaces the first and is not appended to it, which would give 1, 2, 3, 4.
    EXPECT_EQ(read->cards, (std::vector<int32_t>{4}));
    // A null in the list becomes false and keeps its place, so the flags after it do not move up.
    EXPECT_EQ(read->shown, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Kit::Json::Write(*read), R"({"cards":[4],"shown":[true,false,false,true]})");
    EXPECT_FALSE(Kit::Json::Read<Deal>(R"({"shown":[1]})").has_value());
}

}  // namespace

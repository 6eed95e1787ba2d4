// The record reader's parser against nlohmann-json's on the same texts: they must agree on what
// is JSON and on the texts they read. Cases come from a fixed seed.
#include <gtest/gtest.h>

#include <random>

#include "kit/json/Dynamic.h"
#include "kit/json/Json.h"

namespace {

// Every seed is valid JSON, so a few edits leave a text close to the border between accepted and
// refused. The one that opens with a UTF-8 byte order mark is here because nlohmann skips that
// mark, and the reader has to do the same.
const char* const kSeeds[] = {
    R"({"a":[1,-2.5e3,true,false,null,{"b":"x\"y\\z\u00e9\ud83c\udfb2"}],"c":{},"d":[],"e":0})",
    R"([{"id":"r-1","order":[3,1,4],"bets":[{"pick":1,"amount":100}]},{"id":"r-2","note":null}])",
    R"(  {"s":"tab\there","n":-0,"f":0.000001,"big":123456789012345678,"u":"\u0041\u00DF\u6771"}  )",
    "\xEF\xBB\xBF{\"bom\":1}",
    "{\"utf8\":\"\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x8E\xB2\"}",
};

// Characters that break JSON in interesting ways.
const char kAlphabet[] = "{}[]\":,\\/ntfrue0123456789-+.eEa \t\n\x01\x7f\xC3\xA9\xED\xA0\x80\xF4\x90";

// Makes one to three random edits, each replacing, inserting or erasing at a random place. The
// generator is passed by reference so that its sequence runs on from round to round. Its output is
// fixed by the C++ standard, and plain remainders are used on it, so a seed gives the same edits
// with any standard library.
std::string Mutate(std::string text, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 3);
    // An erase can empty the text, and the remainder by its size below would then divide by zero.
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        // The size less one leaves out the terminating zero of the array.
        const char c = kAlphabet[random() % (sizeof kAlphabet - 1)];
        switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                // Takes one to three characters; erase stops at the end of the text if fewer are
                // left.
                text.erase(at, 1 + random() % 3);
        }
    }
    return text;
}

// Whether the first value of the text is null (our reader refuses a top-level null by rule).
bool StartsWithNull(const std::string& text) {
    // These four are the only characters JSON counts as white space.
    const auto first = text.find_first_not_of(" \t\n\r");
    // Only the prefix is compared, so a text such as "nullx" counts as well.
    return first != std::string::npos && text.compare(first, 4, "null") == 0;
}

TEST(JsonAgreementTest, AcceptsExactlyWhatNlohmannAccepts) {
    std::mt19937 random(20261227);
    int compared = 0;
    for (int round = 0; round < 40000; ++round) {
        const std::string text = Mutate(kSeeds[round % std::size(kSeeds)], random);
        if (StartsWithNull(text)) continue;
        const bool theirs = nlohmann::json::accept(text);
        const auto ours = Kit::Json::Read<Kit::Json::Raw>(text);
        // Stops at the first disagreement and prints the text that caused it.
        ASSERT_EQ(ours.has_value(), theirs) << text;
        if (ours) {
            // The kept text is the same document.
            ASSERT_EQ(nlohmann::json::parse(ours->text), nlohmann::json::parse(text)) << text;
        }
        ++compared;
    }
    // Guards against the skip above quietly swallowing most of the rounds.
    EXPECT_GT(compared, 30000);
}

TEST(JsonAgreementTest, StringsReadAndWrittenAsNlohmannDoes) {
    std::mt19937 random(7);
    // The samples cover UTF-8 lengths of one to four bytes, the characters JSON must escape, and
    // the highest code point, 0x10FFFF.
    const char32_t samples[] = {U'a', U'"', U'\\',  U'/',   0x01,    0x1F,
                                0x7F, 0xE9, 0x6771, 0xFFFD, 0x1F3B2, 0x10FFFF};
    for (int round = 0; round < 5000; ++round) {
        nlohmann::json value = std::string();
        // A reference into the JSON value: appending to s below changes what value.dump() writes.
        std::string& s = value.get_ref<std::string&>();
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            // The first byte carries the length mark and the top bits, and each later byte six
            // more bits. For 0xE9 that is 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            const char32_t cp = samples[random() % std::size(samples)];
            // UTF-8 of one code point.
            if (cp < 0x80)
                s += static_cast<char>(cp);
            else if (cp < 0x800)
                s += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
            else if (cp < 0x10000)
                s += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                      static_cast<char>(0x80 | (cp & 0x3F))};
            else
                s += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                      static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        }
        const std::string theirs = value.dump();
        ASSERT_EQ(Kit::Json::Write(s), theirs);
        ASSERT_EQ(Kit::Json::Read<std::string>(theirs), s);
        // nlohmann escapes nothing but what it must; \u forms must read the same too.
        const std::string ascii = value.dump(-1, ' ', true);
        ASSERT_EQ(Kit::Json::Read<std::string>(ascii), s) << ascii;
    }
}

TEST(JsonAgreementTest, NumbersReadAsNlohmannReadsThem) {
    const char* const texts[] = {"0",
                                 "-0",
                                 "1e-400",
                                 "2.5e-3",
                                 "123456789.125",
                                 "1.7976931348623157e308",
                                 "4.9e-324",
                                 "0.1",
                                 "-9007199254740993",
                                 "1E+2"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto ours = Kit::Json::Read<double>(text);
        ASSERT_TRUE(ours.has_value());
        // Compared without tolerance, so both must round to the same double: -9007199254740993 has
        // none of its own and becomes -9007199254740992. For "-0" the sign goes unchecked, because
        // -0.0 equals 0.0.
        EXPECT_EQ(*ours, nlohmann::json::parse(text).get<double>());
    }
    // Too large for a double is refused, while 1e-400 above is too small and still reads. The four
    // texts after this one break the JSON grammar itself.
    EXPECT_FALSE(Kit::Json::Read<double>("1e400").has_value());
    EXPECT_FALSE(Kit::Json::Read<double>("01").has_value());
    EXPECT_FALSE(Kit::Json::Read<double>(".5").has_value());
    EXPECT_FALSE(Kit::Json::Read<double>("1.").has_value());
    EXPECT_FALSE(Kit::Json::Read<double>("+1").has_value());
}

TEST(JsonAgreementTest, DeepNestingInAnUnknownMemberIsSkippedWithoutRecursion) {
    // A parser that called itself for each bracket would need 200000 nested calls here and could
    // run out of stack.
    std::string deep = R"({"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_TRUE(Kit::Json::Read<Kit::Json::Raw>(deep).has_value());
    // Every bracket still has its partner, and only the outer object is left open, so the fault
    // shows at the very end.
    deep.pop_back();
    EXPECT_FALSE(Kit::Json::Read<Kit::Json::Raw>(deep).has_value());
}

}  // namespace

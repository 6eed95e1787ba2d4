/*
 * Checks the text helpers against fixed inputs and outputs: UTF-8 and UTF-16 conversion, case
 * mapping, trimming, templates, strict number parsing, regular expressions and UTC dates. The
 * tests share no state. Much of the weight is on input at the edges, where a helper has to keep
 * bad bytes, leave a placeholder standing or return no value instead of guessing.
 */
#include <gtest/gtest.h>

#include "kit/text/DateFormat.h"
#include "kit/text/Parse.h"
#include "kit/text/Regex.h"
#include "kit/text/Template.h"
#include "kit/text/Utf8.h"

namespace {

namespace T = Kit::Text;

// A byte that is not part of a valid sequence counts as one character, so the cut-off pair e4 b8
// counts as two. Characters above U+FFFF take two UTF-16 units, which makes the emoji and x two
// code points but three units.
TEST(Utf8Test, CountsCodePointsAndUtf16Units) {
    struct Case {
        std::string text;
        size_t codePoints, utf16;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"金币", 2, 2},
        {"é", 1, 1},
        {"😀x", 2, 3},
        {"\xff"
         "a",
         2, 2},
        {"\xe4\xb8", 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::CodePointCount(c.text), c.codePoints) << c.text;
        EXPECT_EQ(T::Utf16Length(c.text), c.utf16) << c.text;
    }
    EXPECT_EQ(T::Decode("a金😀"), (std::u32string{U'a', U'金', U'😀'}));
    EXPECT_EQ(T::Encode(std::u32string{U'a', U'金', U'😀'}), "a金😀");
    // Half of a surrogate pair is no character, so U+D800 is written as the replacement character
    // U+FFFD.
    EXPECT_EQ(T::Encode(char32_t(0xD800)), "\xEF\xBF\xBD");
    EXPECT_TRUE(T::IsValidUtf8("a金😀\xEF\xBF\xBD"));
    // In order: an overlong form of zero, an encoded surrogate, a value above U+10FFFF, a
    // continuation byte on its own, and a character cut short.
    for (const char* bad : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "a\xe4\xb8"})
        EXPECT_FALSE(T::IsValidUtf8(bad)) << bad;
    EXPECT_EQ(T::ToUtf16("a金😀"), (std::u16string{u'a', u'金', char16_t(0xD83D), char16_t(0xDE00)}));
    EXPECT_EQ(T::FromUtf16(T::ToUtf16("a金😀")), "a金😀");
    EXPECT_EQ(T::FromUtf16(std::u16string{char16_t(0xD83D), u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(T::LeftCodePoints("金币abc", 3), "金币a");
    // The letter takes one unit and the emoji two, so a limit of 2 has no room for the emoji and 3
    // has just enough.
    EXPECT_EQ(T::LeftUtf16("a😀b", 2), "a");  // never half a pair
    EXPECT_EQ(T::LeftUtf16("a😀b", 3), "a😀");
}

TEST(Utf8Test, InvariantCaseMapping) {
    struct Case {
        const char *text, *mapped;
    };
    const Case upper[] = {
        {"ab12cd", "AB12CD"},     {"Straße", "STRAßE"},  // no one-to-one upper case for ß
        {"éàçñ ÿ", "ÉÀÇÑ Ÿ"},     {"ıi", "II"},         {"αβγ σς ά", "ΑΒΓ ΣΣ Ά"},
        {"привет ё", "ПРИВЕТ Ё"}, {"ōő ĳ", "ŌŐ Ĳ"},     {"ｑ金币", "Ｑ金币"},
    };
    for (const auto& c : upper) EXPECT_EQ(T::ToUpperInvariant(c.text), c.mapped) << c.text;
    // Lower-casing is not the reverse of the table above: a capital sigma becomes σ even at the
    // end of a word, so ς does not come back.
    const Case lower[] = {
        {"AB12CD", "ab12cd"},     {"ÉÀÇÑ Ÿ", "éàçñ ÿ"}, {"Iİ", "ii"},         {"ΑΒΓ ΣΣ Ά", "αβγ σσ ά"},
        {"ПРИВЕТ Ё", "привет ё"}, {"ŌŐ Ĳ", "ōő ĳ"},     {"Ｑ金币", "ｑ金币"},
    };
    for (const auto& c : lower) EXPECT_EQ(T::ToLowerInvariant(c.text), c.mapped) << c.text;
    EXPECT_TRUE(T::EqualsIgnoreCase("Points", "POINTS"));
    // These match through their upper case: ſ maps to S and ς to Σ. Comparing lower-cased texts
    // would miss the first, as ſ is already lower case and differs from s.
    EXPECT_TRUE(T::EqualsIgnoreCase("ſ ς", "S Σ"));
    EXPECT_FALSE(T::EqualsIgnoreCase("Point", "Points"));
    EXPECT_TRUE(T::ContainsIgnoreCase("Ten COINS back", "oin"));
    EXPECT_FALSE(T::ContainsIgnoreCase("Ten pts", "oin"));
    EXPECT_TRUE(T::ContainsIgnoreCase("金币 POINTS", "oint"));
    EXPECT_FALSE(T::ContainsIgnoreCase("金币 PTS", "oint"));
    EXPECT_EQ(T::ToUpperInvariant("a\xff"
                                  "b"),
              "A\xff"
              "B");  // bad bytes kept as they were
}

TEST(Utf8Test, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(T::Trim(" \t ab12cd \n"), "ab12cd");
    EXPECT_EQ(T::Trim("\u3000金币\u00a0"), "金币");
    EXPECT_EQ(T::Trim("   "), "");
    EXPECT_EQ(T::TrimEnd("x\xe3\x80"), "x\xe3\x80");  // a cut-off character is not white space
    // The replacement contains the search text, so the search must go on after what was inserted
    // or it would never end.
    EXPECT_EQ(T::ReplaceAll("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(T::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
}

// A positive width pads on the left and a negative one on the right, so "ab" in width 4 gives two
// spaces before or after it. Doubled braces stand for single ones. What cannot be filled, such as
// {x} or an unclosed {0, stays in the text as written.
TEST(TemplateTest, FillsPlaceholdersInAnyOrder) {
    EXPECT_EQ(T::Format("{0} of {1}", 3, "ten"), "3 of ten");
    EXPECT_EQ(T::Format("{1} before {0}, {1} again", "a", "b"), "b before a, b again");
    EXPECT_EQ(T::Format("{0}", int64_t(-12345678901)), "-12345678901");
    EXPECT_EQ(T::Format("0x{0:X16}", uint64_t(255)), "0x00000000000000FF");
    EXPECT_EQ(T::Format("0x{0:X16}", UINT64_MAX), "0xFFFFFFFFFFFFFFFF");
    EXPECT_EQ(T::Format("({0:F2}, {1:F2})", 0.5f, 0.3f), "(0.50, 0.30)");
    EXPECT_EQ(T::Format("{0:N0} pts", 1500), "1,500 pts");
    EXPECT_EQ(T::Format("[{0,4}|{0,-4}]", "ab"), "[  ab|ab  ]");
    EXPECT_EQ(T::Format("{{0}} {0}", 7), "{0} 7");
    EXPECT_EQ(T::Format("{0} {1}", 1.5), "1.5 {1}");  // a missing argument stays visible
    EXPECT_EQ(T::Format("{x} {0", 1), "{x} {0");
    EXPECT_EQ(T::Format("{0}", true), "True");
    EXPECT_EQ(T::Format("{0}{1}", '#', static_cast<signed char>(7)), "#7");
    // The indices come back sorted and without repeats, and the escaped {{2}} is not counted.
    EXPECT_EQ(T::PlaceholderIndices("{1} {0} {1} {{2}} {3:N0}"), (std::vector<int>{0, 1, 3}));
}

// The whole text must be an optional minus and ASCII digits. The lowest value has a magnitude one
// above INT64_MAX, so a parser that reads the digits as a positive int64_t and negates them
// afterwards would refuse it.
TEST(ParseTest, StrictIntegers) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"٣", std::nullopt},  // non-ASCII digit
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(T::ParseInt64(c.text), c.value) << c.text;
    EXPECT_EQ(T::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(T::ParseInt32("2147483648"), std::nullopt);
    EXPECT_EQ(T::ParseDigits("-1"), std::nullopt);
    EXPECT_EQ(T::ParseDouble("-1.5e2"), -150.0);
    EXPECT_EQ(T::ParseDouble("inf"), std::nullopt);
    EXPECT_EQ(T::ParseDouble("1.5x"), std::nullopt);
    // Unlike the parsers above, this drops whatever is not a digit and keeps the rest.
    EXPECT_EQ(T::DigitsOnly("1,2a3"), "123");
}

TEST(RegexTest, WordBoundariesCaseAndGroups) {
    T::Regex points("\\b(points|Points|POINTS|point|Point|POINT|pts|PTS)\\b");
    // Digits and underscores are word characters, so there is no boundary inside 5pts or POINTS_x
    // and both stay as they are. The full stop after pts does give one.
    EXPECT_EQ(points.Replace("10 points, 1 point, 5pts, POINTS_x, pts.", "<$1>"),
              "10 <points>, 1 <point>, 5pts, POINTS_x, <pts>.");
    EXPECT_TRUE(points.IsMatch("赢得points"));  // a CJK character is not a word character
    EXPECT_FALSE(points.IsMatch("Pts"));
    T::Regex place("^(\\d+)(?:st|nd|rd|th) #(\\d+)$", T::RegexOptions::IgnoreCase);
    auto m = place.Match("3RD #7");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Group(1), "3");
    EXPECT_EQ(m->Group(2), "7");
    EXPECT_FALSE(place.IsMatch("3rd #7 "));
    T::Regex optional("a(b)?c");
    auto o = optional.Match("xac");
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->index, 1u);
    // A group that took no part in the match has no value, which differs from one that matched an
    // empty text. The replace callback below uses this to tell abc from ac.
    EXPECT_FALSE(o->groups[1].has_value());
    EXPECT_EQ(optional.Replace("abc ac", [](const T::RegexMatch& mm) { return mm.groups[1] ? "B" : "-"; }),
              "B -");
    // The constructor throws on a bad pattern, while TryCreate returns no value.
    EXPECT_THROW(T::Regex("(unclosed"), std::invalid_argument);
    EXPECT_FALSE(T::Regex::TryCreate("[").has_value());
}

}  // namespace

namespace {

// The letter count picks the form: d is the bare day, dd has two digits, dddd is the weekday's
// name. Quotes or a backslash make letters literal, so the last pattern prints "day 14 d".
TEST(DateFormatTest, InvariantPatternsInUtc) {
    const int64_t at = 1700000000000;  // 2023-11-14 22:13:20 UTC, a Tuesday
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"d MMM yyyy, HH:mm", "14 Nov 2023, 22:13"},
        {"dd MMM HH:mm", "14 Nov 22:13"},
        {"d MMM, HH:mm", "14 Nov, 22:13"},
        {"HH:mm:ss.fff", "22:13:20.000"},
        {"dddd d MMMM yy", "Tuesday 14 November 23"},
        {"h:mm tt", "10:13 PM"},
        {"'day' d \\d", "day 14 d"},
    };
    for (const auto& c : cases) EXPECT_EQ(Kit::Text::FormatUtc(at, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(Kit::Text::FormatUtc(1772672820000, "d MMM yyyy, HH:mm"),
              "5 Mar 2026, 01:07");  // no leading zero
    // One millisecond before 1970 must fall on the previous day. Dividing towards zero would give
    // day 0 and a negative time of day.
    EXPECT_EQ(Kit::Text::FormatUtc(-1, "yyyy-MM-dd HH:mm:ss.fff ddd"), "1969-12-31 23:59:59.999 Wed");
    // A century year is a leap year only if it divides by 400, as 2000 does.
    EXPECT_EQ(Kit::Text::FormatUtc(951782400000, "d MMM yyyy"), "29 Feb 2000");  // a leap day
}

// The values cover the epoch itself, a day 146,000 days before it, a time with odd milliseconds
// and the last millisecond of the year 9999.
TEST(DateFormatTest, CivilTimeRoundTrips) {
    for (int64_t ms :
         {int64_t(0), int64_t(-86400000LL * 400 * 365), int64_t(1700000000123), int64_t(253402300799999)}) {
        EXPECT_EQ(Kit::Text::UnixMsFromUtc(Kit::Text::UtcTime(ms)), ms) << ms;
    }
}

}  // namespace

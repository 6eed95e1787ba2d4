/*
 * Tests the text engine without a panel: line breaking, choice of font face, cutting with an
 * ellipsis and drawing glyphs into the atlas. The wrapping tests first measure a word or character
 * with MeasureWidth and derive the box width from it, so they hold for whatever font is loaded.
 * The Lines helper turns a layout back into strings through the byte range of each line, which
 * lets a test compare wrapped text directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/ui/Text.h"

namespace {

using namespace Kit::UI;

std::vector<std::string> Lines(const std::string& text, float width, float size = 20) {
    TextStyle style;
    style.size = size;
    const TextLayoutResult r = TextEngine::Layout(text, style, width);
    std::vector<std::string> out;
    for (const TextLine& l : r.lines) {
        // The range counts bytes, not characters, so it cuts UTF-8 text correctly. Spaces at a
        // break can fall inside it and are trimmed, so that callers compare only the words.
        std::string s = text.substr(l.byteBegin, l.byteEnd - l.byteBegin);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

TEST(TextTest, EnglishWrapsAtSpacesOnly) {
    TextStyle style;
    style.size = 20;
    const float word = TextEngine::MeasureWidth("hello", style);
    const float two = TextEngine::MeasureWidth("hello hello", style);
    EXPECT_GT(word, 20);
    EXPECT_GT(two, 2 * word);
    // One pixel of slack lets exactly two words fit, so the third moves down.
    EXPECT_EQ(Lines("hello hello hello", two + 1), (std::vector<std::string>{"hello hello", "hello"}));
    EXPECT_EQ(Lines("hello hello hello", word + 1), (std::vector<std::string>{"hello", "hello", "hello"}));
    // A word longer than the line breaks between its letters rather than overflowing.
    EXPECT_GT(Lines("abcdefghijklmnop", word).size(), 1u);
}

TEST(TextTest, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    TextStyle style;
    style.size = 20;
    const float one = TextEngine::MeasureWidth("\xE4\xBD\xA0", style);  // 你
    EXPECT_NEAR(one, 20, 1);                                            // CJK ideographs are one em wide
    const auto lines = Lines("你好世界", one * 2 + 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"你好", "世界"}));
    // "。" may not start a line: it goes with the character before it.
    const auto punct = Lines("你好。世界", one * 2 + 1);
    EXPECT_EQ(punct[0], "你");
    EXPECT_EQ(punct[1], "好。");
}

TEST(TextTest, MixedTextUsesTheChineseFaceOnlyForChinese) {
    TextStyle style;
    const uint16_t latin = TextEngine::FaceFor(U'A', style);
    const uint16_t cjk = TextEngine::FaceFor(U'中', style);
    EXPECT_NE(latin, cjk);
    EXPECT_NE(TextEngine::FacePath(cjk).find("CJK"), std::string::npos);
    for (char32_t c : {U'½', U'¾', U'·', U'✓', U'…'})
        EXPECT_TRUE(TextEngine::HasGlyph(c)) << static_cast<int>(c);
}

TEST(TextTest, NewlinesBreakAndEllipsisCutsALongLine) {
    EXPECT_EQ(Lines("one\ntwo", 1000), (std::vector<std::string>{"one", "two"}));
    TextStyle style;
    style.size = 20;
    // With wrapping off, the text cannot move to a second line, so a box of half its width forces
    // a cut.
    style.wrap = false;
    style.ellipsis = true;
    const float full = TextEngine::MeasureWidth("a long line of text", style);
    const TextLayoutResult r = TextEngine::Layout("a long line of text", style, full / 2);
    EXPECT_TRUE(r.truncated);
    // The width includes the ellipsis, so the text has to be cut early enough to leave room for
    // it. The small margin allows for float rounding.
    EXPECT_LE(r.width, full / 2 + 0.01f);
    EXPECT_EQ(r.lines.size(), 1u);
}

TEST(TextTest, GlyphsRasteriseIntoTheAtlas) {
    TextStyle style;
    style.size = 24;
    const TextLayoutResult r = TextEngine::Layout("Ag", style, -1);
    ASSERT_EQ(r.glyphs.size(), 2u);
    const AtlasGlyph g = TextEngine::Glyph(r.glyphs[0].face, r.glyphs[0].glyph, 24);
    // The rectangle is read below, so the test stops here if the glyph was not drawn.
    ASSERT_TRUE(g.valid);
    EXPECT_GT(g.w, 5);
    EXPECT_GT(g.h, 10);
    int lit = 0;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x)
            lit += TextEngine::AtlasPixels()[static_cast<size_t>(y * TextEngine::AtlasSize() + x)] > 128;
    EXPECT_GT(lit, 20);
}

}  // namespace

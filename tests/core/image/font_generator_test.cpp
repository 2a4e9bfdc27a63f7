/*
 * Tests the font generator, which renders text into an A8R8G8B8 image whose colour bytes come from
 * the given colour and whose alpha is glyph coverage. The fixture's Render wraps Generate for a
 * string. Alpha reads every pixel's alpha row by row into a packed vector, and AlphaBlock cuts a
 * rectangle out of that vector, so one line of a multi-line image can be compared with a
 * single-line render. The tests cover empty and oversized output, line layout, the per-side size
 * limit, the character overload, face choice, negative sizes and the style flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vell/font.h"
#include "vell/ref.h"

namespace vell {
namespace {

class FontGeneratorTest : public testing::Test {
protected:
    Ref<IImageBuffer> Render(const std::u16string& text, FontDesc font = Gothic25()) {
        // Render passes its own copy of the font, and a null result converts to a false Ref.
        return Ref<IImageBuffer>::Adopt(generator_->Generate(&font, &colour_, text.c_str()));
    }
    static FontDesc Gothic25() {
        // All other fields keep their defaults, which the face test shows render in the Gothic
        // face.
        FontDesc font;
        font.size = 25;
        return font;
    }
    // The alpha bytes, row by row.
    static std::vector<uint8_t> Alpha(IImageBuffer* image) {
        const ImageLock* lock = image->Lock();
        std::vector<uint8_t> alpha;
        for (int32_t y = 0; y < lock->height; ++y)
            for (int32_t x = 0; x < lock->width; ++x)
                alpha.push_back(static_cast<const uint8_t*>(lock->bits)[y * lock->pitch + x * 4 + 3]);
        image->Unlock();
        return alpha;
    }
    // The alpha of rows [first, first + count), columns [0, width).
    static std::vector<uint8_t> AlphaBlock(IImageBuffer* image, int32_t first, int32_t count,
                                           int32_t width) {
        const std::vector<uint8_t> all = Alpha(image);
        // Alpha packs rows without padding, so the image width is the row stride here; for example
        // rows [line, 2 * line) at width widthB pick out the second line.
        const int32_t stride = image->GetSize().width;
        std::vector<uint8_t> block;
        for (int32_t y = first; y < first + count; ++y)
            block.insert(block.end(), all.begin() + y * stride, all.begin() + y * stride + width);
        return block;
    }

    Ref<IFontGenerator> generator_ = Ref<IFontGenerator>::Adopt(CreateFontGenerator());
    // The colour's own alpha is 0, yet covered pixels come out opaque, so output alpha comes from
    // coverage alone.
    Color colour_{0x10, 0x20, 0x30, 0x00};
};

TEST_F(FontGeneratorTest, TextWithoutExtentGivesNull) {
    EXPECT_FALSE(Render(u""));
    // A text holding only a newline has no extent either, so it gives null like the empty string.
    EXPECT_FALSE(Render(u"\n"));
    FontDesc zero = Gothic25();
    zero.size = 0;
    EXPECT_FALSE(Render(u"A", zero));
    EXPECT_EQ(generator_->Generate(nullptr, &colour_, u"A"), nullptr);
}

TEST_F(FontGeneratorTest, GlyphIsColouredWithCoverageAsAlpha) {
    auto image = Render(u"A");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(image->GetSize().height, 25);  // a positive size is the cell height
    EXPECT_GT(image->GetSize().width, 8);
    const ImageLock* lock = image->Lock();
    int opaque = 0, clear = 0, partial = 0;
    for (int32_t y = 0; y < lock->height; ++y)
        for (int32_t x = 0; x < lock->width; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(lock->bits) + y * lock->pitch + x * 4;
            // Every pixel, covered or not, carries the colour's first three bytes.
            ASSERT_EQ(p[0], 0x10);
            ASSERT_EQ(p[1], 0x20);
            ASSERT_EQ(p[2], 0x30);
            (p[3] == 255 ? opaque : p[3] == 0 ? clear : partial)++;
        }
    image->Unlock();
    EXPECT_GT(opaque, 10);    // the stems are fully covered
    EXPECT_GT(clear, opaque);  // the background is clear
    EXPECT_GT(partial, 0);     // and the edges anti-aliased
    // The top-left pixel is background.
    EXPECT_EQ(Alpha(image.Get())[0], 0);
}

TEST_F(FontGeneratorTest, LinesStackByTheFontHeight) {
    auto a = Render(u"A"), b = Render(u"B"), w = Render(u"W");
    ASSERT_TRUE(a && b && w);
    const int32_t line = a->GetSize().height;
    const int32_t widthA = a->GetSize().width, widthB = b->GetSize().width;

    auto ab = Render(u"A\nB");
    ASSERT_TRUE(ab);
    // The lines stack at the full line height, the width is that of the widest line, and each
    // line's pixels match its own single-line render from the left edge.
    EXPECT_EQ(ab->GetSize().height, 2 * line);
    EXPECT_EQ(ab->GetSize().width, std::max(widthA, widthB));
    EXPECT_EQ(AlphaBlock(ab.Get(), 0, line, widthA), Alpha(a.Get()));
    EXPECT_EQ(AlphaBlock(ab.Get(), line, line, widthB), Alpha(b.Get()));

    auto gap = Render(u"A\n\nB");
    ASSERT_TRUE(gap);
    // An empty line between two lines still takes a full line height, while a trailing newline
    // adds none.
    EXPECT_EQ(gap->GetSize().height, 3 * line);
    EXPECT_EQ(AlphaBlock(gap.Get(), 2 * line, line, widthB), Alpha(b.Get()));

    auto trailing = Render(u"A\n");
    ASSERT_TRUE(trailing);
    EXPECT_EQ(Alpha(trailing.Get()), Alpha(a.Get()));

    auto wide = Render(u"W\nA");
    EXPECT_EQ(wide->GetSize().width, w->GetSize().width);
}

TEST_F(FontGeneratorTest, LineWidthIsTheSumOfAdvancesWithoutALengthLimit) {
    auto one = Render(u"i");
    auto many = Render(std::u16string(300, u'i'));
    ASSERT_TRUE(one && many);
    // Widths add exactly, and 300 glyphs are not cut short.
    EXPECT_EQ(many->GetSize().width, 300 * one->GetSize().width);
}

TEST_F(FontGeneratorTest, ImagesLargerThanATextureOnASideAreRefused) {
    constexpr int32_t kMaxSide = 4096;
    auto one = Render(u"i");
    ASSERT_TRUE(one);
    // fits is the most i glyphs that stay within the side; for example with a 7-pixel i, 585
    // glyphs give 4095 pixels and 586 give 4102, which is refused.
    const int32_t fits = kMaxSide / one->GetSize().width;
    auto widest = Render(std::u16string(fits, u'i'));
    ASSERT_TRUE(widest);
    EXPECT_LE(widest->GetSize().width, kMaxSide);
    EXPECT_FALSE(Render(std::u16string(fits + 1, u'i')));

    FontDesc size64 = Gothic25();
    size64.size = 64;
    std::u16string lines;
    // 64 lines at size 64 give exactly 4096 rows, since the trailing newline adds no line; one
    // more i starts a 65th line, which is refused.
    for (int i = 0; i < kMaxSide / 64; ++i) lines += u"i\n";
    auto tallest = Render(lines, size64);
    ASSERT_TRUE(tallest);
    EXPECT_EQ(tallest->GetSize().height, kMaxSide);
    EXPECT_FALSE(Render(lines + u"i", size64));

    // Refused before anything is rasterised: without the limit this one
    // glyph took seconds and more than a gigabyte.
    for (int32_t size : {20000, -20000, INT32_MAX, INT32_MIN + 1}) {
        FontDesc huge = Gothic25();
        huge.size = size;
        // The char overload is checked at sizes far out of range in both signs.
        EXPECT_EQ(generator_->Generate(&huge, &colour_, u'H'), nullptr) << size;
    }
}

TEST_F(FontGeneratorTest, CharacterFormMatchesStringForm) {
    FontDesc font = Gothic25();
    auto byChar = Ref<IImageBuffer>::Adopt(generator_->Generate(&font, &colour_, u'A'));
    ASSERT_TRUE(byChar);
    EXPECT_EQ(Alpha(byChar.Get()), Alpha(Render(u"A").Get()));
}

TEST_F(FontGeneratorTest, FaceOneIsMinchoAndAnyOtherGothic) {
    FontDesc five = Gothic25(), mincho = Gothic25();
    five.face = 5;
    mincho.face = 1;
    // Face 5 renders the same as the default face, while face 1 renders differently.
    EXPECT_EQ(Alpha(Render(u"永", five).Get()), Alpha(Render(u"永").Get()));
    EXPECT_NE(Alpha(Render(u"永", mincho).Get()), Alpha(Render(u"永").Get()));
}

TEST_F(FontGeneratorTest, NegativeSizeIsTheEmHeight) {
    FontDesc em = Gothic25();
    em.size = -25;
    auto byEm = Render(u"A", em);
    ASSERT_TRUE(byEm);
    // The cell (ascent + descent) is taller than the em square.
    EXPECT_GT(byEm->GetSize().height, 25);
    // The glyph is wider too, since an em of 25 makes a larger font than a cell of 25.
    EXPECT_GT(byEm->GetSize().width, Render(u"A")->GetSize().width);
}

int Sum(const std::vector<uint8_t>& alpha) {
    int sum = 0;
    for (uint8_t a : alpha) sum += a;
    return sum;
}

TEST_F(FontGeneratorTest, StylesAreRendered) {
    const std::vector<uint8_t> plain = Alpha(Render(u"H").Get());
    FontDesc bold = Gothic25(), italic = Gothic25();
    bold.bold = 1;
    italic.italic = 1;
    // Bold must add more than a tenth to the total coverage.
    EXPECT_GT(Sum(Alpha(Render(u"H", bold).Get())), Sum(plain) * 11 / 10);
    EXPECT_NE(Alpha(Render(u"H", italic).Get()), plain);

    // Underline and strike-out are full-width bars, below the baseline and
    // through the middle.
    for (auto [flag, lowHalf] : {std::pair{&FontDesc::underline, true}, {&FontDesc::strikeout, false}}) {
        FontDesc styled = Gothic25();
        styled.*flag = 1;
        // Two spaces leave no glyph ink, so only the bar is drawn.
        auto image = Render(u"  ", styled);
        ASSERT_TRUE(image);
        const int32_t width = image->GetSize().width;
        std::vector<int32_t> fullRows;
        for (int32_t y = 0; y < 25; ++y)
            if (Sum(AlphaBlock(image.Get(), y, 1, width)) == 255 * width) fullRows.push_back(y);
        ASSERT_FALSE(fullRows.empty());
        // 25 * 3 / 4 is 18, so the underline's first full row must be row 18 or lower and the
        // strike-out's above it.
        EXPECT_EQ(fullRows.front() >= 25 * 3 / 4, lowHalf) << fullRows.front();
        // The total equals the full rows alone, so the bar has no partial pixels and nothing else
        // is drawn.
        EXPECT_EQ(Sum(Alpha(image.Get())), 255 * width * int(fullRows.size()));
    }
}

}  // namespace
}  // namespace vell

/*
 * Tests the 2D text drawer using a fake glyph generator whose glyph widths are fixed and whose
 * height is the font size. DrawString takes each character's glyph from a cache or from the font
 * factory and adds a quad to the drawer's sprite batch. The pen moves right by the glyph width,
 * and a line feed moves it down by the font size. The tests read the batch's vertices to find each
 * quad's position, colour and count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/object/ref_counted.h"
#include "graphics/text/font_2d.h"
#include "graphics/drawing/sprite_2d.h"
#include "vell/render_target.h"  // the fixture holds render targets
#include "tests/graphics/renderer_fixture.h"
#include "vell/texture.h"

namespace vell::testing {
namespace {

// Glyphs of fixed sizes: a space is 12 wide, A, B, C are 10, 12, 14; the
// height is the font size. Unknown characters have no image.
class FakeGenerator : public RefCounted<IFontGenerator> {
public:
    // A width of 6 for a carriage return makes that character measurable as an ordinary glyph.
    std::map<char16_t, int32_t> widths{{u' ', 12}, {u'A', 10}, {u'B', 12}, {u'C', 14}, {u'\r', 6}};
    int calls = 0;

    IImageBuffer* Generate(const FontDesc*, const Color*, const char16_t*) override { return nullptr; }
    // Counts every request, so the tests can see when a cached glyph is reused. Unknown characters
    // return null.
    IImageBuffer* Generate(const FontDesc* font, const Color* color, char16_t c) override {
        ++calls;
        auto found = widths.find(c);
        if (found == widths.end()) return nullptr;
        lastColor = *color;
        return CreateImageBuffer(found->second, font->size, PIXELFORMAT_A8R8G8B8);
    }
    Color lastColor;
};

class Font2DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        font_ = Ref<Font2D>::Adopt(static_cast<Font2D*>(CreateFont2D(renderer_.Get())));
        ASSERT_TRUE(font_);
        generator_ = Ref<FakeGenerator>::Adopt(new FakeGenerator());
        ASSERT_TRUE(font_->GetFontFactory()->SetFontGenerator(generator_.Get()));
    }

    const Sprite2D& Sprite() const { return *static_cast<const Sprite2D*>(font_->GetSprite()); }
    // Each quad takes six vertices.
    uint32_t Quads() const { return Sprite().GetBatch().GetVertexCount() / 6; }
    // The pen position quad i was drawn at: its top-left corner, which an
    // odd glyph size moves half a pixel up or left (the glyph turns about its
    // truncated centre).
    Point2D<int32_t> QuadAt(uint32_t i) const {
        const auto& v = Sprite().GetBatch().GetVertex<TexturedVertex>(6 * i);
        return {static_cast<int32_t>(std::ceil(v.x)), static_cast<int32_t>(std::ceil(v.y))};
    }
    void ExpectQuadsAt(const std::vector<std::pair<int32_t, int32_t>>& corners) {
        ASSERT_EQ(Quads(), corners.size());
        for (uint32_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(QuadAt(i).x, corners[i].first) << "quad " << i;
            EXPECT_EQ(QuadAt(i).y, corners[i].second) << "quad " << i;
        }
    }

    Ref<Font2D> font_;
    Ref<FakeGenerator> generator_;
};

// A new drawer uses opaque white, size 25, face 0, and the renderer it was created with.
TEST_F(Font2DTest, NewDrawerUsesOpaqueWhiteAndSize25) {
    const Color c = font_->GetColor();
    EXPECT_EQ((std::array<int, 4>{c.blue, c.green, c.red, c.alpha}), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(font_->GetFont().size, 25);
    EXPECT_EQ(font_->GetFont().face, 0);
    EXPECT_EQ(font_->GetRenderer(), renderer_.Get());
}

TEST_F(Font2DTest, LineFeedStartsTheNextLineBelowThePosition) {
    // A is 10 wide, so B starts at 20. The line feed returns to x 10 and moves down one font size,
    // from 10 to 35.
    ASSERT_TRUE(font_->DrawString(u"AB\nC", {10, 10}, 0xFFFFFFFF));
    ExpectQuadsAt({{10, 10}, {20, 10}, {10, 35}});
    // Glyphs are made white; the colour goes into the vertices.
    EXPECT_EQ(generator_->lastColor.red, 255);
    EXPECT_EQ(Sprite().GetBatch().GetVertex<TexturedVertex>(0).color.alpha, 255);
}

TEST_F(Font2DTest, LinesCountFromTheGivenPosition) {
    // Each line is placed one more font size below the given position: 10, 35, 60.
    ASSERT_TRUE(font_->DrawString(u"A\nB\nC", {10, 10}, 0xFFFFFFFF));
    ExpectQuadsAt({{10, 10}, {10, 35}, {10, 60}});
}

TEST_F(Font2DTest, TabAdvancesFourSpacesAndDrawsNothing) {
    ASSERT_TRUE(font_->DrawString(u"A\tB", {10, 10}, 0xFFFFFFFF));
    // A tab moves the pen by four space widths, 4 × 12 = 48, without adding a quad.
    ExpectQuadsAt({{10, 10}, {10 + 10 + 4 * 12, 10}});
}

TEST_F(Font2DTest, CountLimitsTheCharactersDrawn) {
    // A count of 2 draws A and B only. A count of 0 adds nothing, so the batch still holds the
    // earlier 2 quads.
    ASSERT_TRUE(font_->DrawString(u"ABC", {0, 0}, 2));
    EXPECT_EQ(Quads(), 2u);
    ASSERT_TRUE(font_->DrawString(u"ABC", {0, 0}, 0));
    EXPECT_EQ(Quads(), 2u);
}

TEST_F(Font2DTest, CarriageReturnIsAnOrdinaryGlyph) {
    // The carriage return gets its own 6-wide quad at x 10, which pushes B to 16.
    ASSERT_TRUE(font_->DrawString(u"A\rB", {0, 0}, 0xFFFFFFFF));
    ExpectQuadsAt({{0, 0}, {10, 0}, {16, 0}});
}

TEST_F(Font2DTest, RotatedBaselineRunsAlongTheAngle) {
    // A quarter turn: the pen goes down the screen. A is 10 x 25: its
    // rotated quad is centred on (15, 22).
    ASSERT_TRUE(font_->DrawRotateString(u"AA", {10, 10}, 1.5707964f, 0xFFFFFFFF));
    ASSERT_EQ(Quads(), 2u);
    // The quad's centre is taken as the midpoint of its vertices 0 and 2.
    const auto centre = [&](uint32_t quad) {
        const auto& b = Sprite().GetBatch();
        const auto& p = b.GetVertex<TexturedVertex>(6 * quad);
        const auto& q = b.GetVertex<TexturedVertex>(6 * quad + 2);
        return std::make_pair((p.x + q.x) / 2, (p.y + q.y) / 2);
    };
    // Pen (10, 10) plus half of 10 x 25 gives (15, 22), since the half height 12.5 is truncated.
    // The second A is one width of 10 further along the rotated baseline, at y 32.
    EXPECT_NEAR(centre(0).first, 15.0f, 1e-4);
    EXPECT_NEAR(centre(0).second, 22.0f, 1e-4);
    EXPECT_NEAR(centre(1).first, 15.0f, 1e-4);
    EXPECT_NEAR(centre(1).second, 32.0f, 1e-4);
}

// Glyphs are cached separately for each character and size, so a second draw at size 40 makes no
// new generator calls.
TEST_F(Font2DTest, GlyphsAreCachedPerCharacterAndFont) {
    FontDesc big = font_->GetFont();
    big.size = 40;
    ASSERT_TRUE(font_->DrawString(u"AA", {0, 0}, 0xFFFFFFFF));
    ASSERT_TRUE(font_->DrawString(u"A", {0, 0}, big, Color{}, 0xFFFFFFFF));
    // A and, measured at the terminator, the space, in each size.
    EXPECT_EQ(font_->GetGlyphCache().Weight(), 4u);
    EXPECT_EQ(generator_->calls, 4);
    ASSERT_TRUE(font_->DrawString(u"A", {0, 0}, big, Color{}, 0xFFFFFFFF));
    EXPECT_EQ(generator_->calls, 4);
    // Identical consecutive glyphs share one group.
    EXPECT_EQ(Sprite().GetGroups().GetCount(), 3u);
}

TEST_F(Font2DTest, AGlyphThatCannotBeMadeEndsTheCallKeepingEarlierGlyphs) {
    // The unknown x makes the call return false. The A drawn before it stays in the batch.
    EXPECT_FALSE(font_->DrawString(u"AxB", {0, 0}, 0xFFFFFFFF));
    EXPECT_EQ(Quads(), 1u);
}

TEST_F(Font2DTest, OwnFontAndColourAreUsedByTheShortForms) {
    font_->SetColor(Color{1, 2, 3, 4});
    FontDesc f;
    f.size = 30;
    font_->SetFont(f);
    // With the drawer's own font size 30, the second line starts at y 30. The drawer's colour
    // alpha of 4 is written into the vertices.
    ASSERT_TRUE(font_->DrawString(u"A\nA", {0, 0}, 0xFFFFFFFF));
    ExpectQuadsAt({{0, 0}, {0, 30}});
    EXPECT_EQ(Sprite().GetBatch().GetVertex<TexturedVertex>(0).color.alpha, 4);
}

TEST_F(Font2DTest, NullTextFailsAndFramesForwardToTheSprite) {
    // Null text fails. Render submits the batch as one user-primitive draw, and Clear empties the
    // batch.
    EXPECT_FALSE(font_->DrawString(nullptr, {0, 0}, 1));
    ASSERT_TRUE(font_->DrawString(u"A", {0, 0}, 1));
    Log().clear();
    EXPECT_TRUE(font_->Render());
    EXPECT_EQ(device_->Calls("DrawUserPrimitive").size(), 1u);
    EXPECT_TRUE(font_->Clear());
    EXPECT_EQ(Quads(), 0u);
    EXPECT_EQ(CreateFont2D(nullptr), nullptr);
}

TEST_F(Font2DTest, FactoryUploadsTheGeneratedImage) {
    // The factory turns a generated glyph into a texture of the glyph's size, here B at 12 x 20.
    // An unknown character, null text and a null generator are refused, and the earlier generator
    // is kept. A null renderer gives no factory.
    auto factory = Ref<IFontFactory>::Adopt(CreateFontFactory(renderer_.Get(), generator_.Get()));
    ASSERT_TRUE(factory);
    FontDesc f;
    f.size = 20;
    auto texture = Ref<ITexture>::Adopt(factory->CreateTexture(u'B', f));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetSize().width, 12);
    EXPECT_EQ(texture->GetSize().height, 20);
    EXPECT_EQ(texture->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(factory->CreateTexture(u'x', f), nullptr);
    EXPECT_EQ(factory->CreateTexture(static_cast<const char16_t*>(nullptr), f), nullptr);
    EXPECT_FALSE(factory->SetFontGenerator(nullptr));
    EXPECT_EQ(factory->GetFontGenerator(), generator_.Get());
    EXPECT_EQ(CreateFontFactory(nullptr, generator_.Get()), nullptr);
}

}  // namespace
}  // namespace vell::testing

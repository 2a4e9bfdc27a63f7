/*
 * Tests Sprite2D. Each draw appends a textured quad for the selected texture as six vertices, two
 * triangles, clipped to the image. Texture coordinates are divided by the power-of-two sizes 128
 * and 32 for the 100×30 image. Quads drawn in a row with one texture share a render group and one
 * draw call. SetUp makes the sprite through the factory, selects that image and empties the log.
 * V, ExpectQuad and ExpectTexCoords read vertices back in triangle order. Further tests cover
 * rotation, transforms, array growth, the Commit path and Finalize.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/drawing/sprite_2d.h"
#include "vell/render_target.h"  // the fixture holds render targets
#include "tests/graphics/renderer_fixture.h"
#include "vell/texture.h"

namespace vell::testing {
namespace {

// Alpha 4 is checked on every vertex of the first draw.
const Color kColor{1, 2, 3, 4};

class Sprite2DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        sprite_ = Ref<Sprite2D>::Adopt(static_cast<Sprite2D*>(CreateSprite2D(renderer_.Get())));
        ASSERT_TRUE(sprite_);
        image_ = MakeTexture(100, 30);
        // A texture is selected in SetUp, so each test starts ready to draw.
        ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
        Log().clear();
    }

    Ref<ITexture> MakeTexture(uint32_t width, uint32_t height) {
        return Ref<ITexture>::Adopt(renderer_->CreateTexture(width, height, PIXELFORMAT_A8R8G8B8));
    }
    // V reads vertex i as a TexturedVertex; i must stay below VertexCount.
    const TexturedVertex& V(uint32_t i) const { return sprite_->GetBatch().GetVertex<TexturedVertex>(i); }
    uint32_t VertexCount() const { return sprite_->GetBatch().GetVertexCount(); }

    // The corners of the quad at vertex `first`: top-left, top-right,
    // bottom-right, bottom-left, after checking the triangles share them.
    void ExpectQuad(uint32_t first, float l, float t, float r, float b, float z = 0.0f) {
        // The two triangles run top-left, top-right, bottom-right, then top-left, bottom-right,
        // bottom-left, sharing the diagonal.
        const float xs[6] = {l, r, r, l, r, l};
        const float ys[6] = {t, t, b, t, b, b};
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // Positions use FLOAT_EQ because rotation can leave rounding, while depth and rhw are
            // compared exactly.
            EXPECT_FLOAT_EQ(V(first + i).x, xs[i]);
            EXPECT_FLOAT_EQ(V(first + i).y, ys[i]);
            EXPECT_EQ(V(first + i).z, z);
            EXPECT_EQ(V(first + i).rhw, 1.0f);
        }
    }
    void ExpectTexCoords(uint32_t first, float uL, float vT, float uR, float vB) {
        const float us[6] = {uL, uR, uR, uL, uR, uL};
        const float vs[6] = {vT, vT, vB, vT, vB, vB};
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // Exact comparison works because the expected values, such as 100/128 = 0.78125, are
            // exact in float.
            EXPECT_EQ(V(first + i).u, us[i]);
            EXPECT_EQ(V(first + i).v, vs[i]);
        }
    }

    Ref<Sprite2D> sprite_;
    Ref<ITexture> image_;
};

TEST_F(Sprite2DTest, DrawPlacesTheWholeImageAtItsOwnSizeWithPowerOfTwoTexCoords) {
    // The 100×30 image at (10,20) covers up to (110,50), with u running to 100/128 and v to 30/32.
    // A single quad leaves 2 triangles in the last group.
    ASSERT_TRUE(sprite_->Draw({10, 20}, kColor));
    ASSERT_EQ(VertexCount(), 6u);
    ExpectQuad(0, 10, 20, 110, 50);
    ExpectTexCoords(0, 0.0f, 0.0f, 0.78125f, 0.9375f);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(V(i).color.alpha, 4);
    EXPECT_EQ(sprite_->GetGroups().GetLastCount(), 2);
}

TEST_F(Sprite2DTest, SourceIsClippedToTheImage) {
    // The source {90,0,150,30} is clipped to the image's right edge at 100, which leaves 10
    // columns: the quad is 10 wide and u runs from 90/128 to 100/128.
    ASSERT_TRUE(sprite_->Draw({0, 0}, {90, 0, 150, 30}, kColor));
    ExpectQuad(0, 0, 0, 10, 30);
    ExpectTexCoords(0, 90.0f / 128, 0.0f, 100.0f / 128, 0.9375f);
    // Stretching keeps the destination whole and maps the clipped columns onto it.
    ASSERT_TRUE(sprite_->DrawStretch({0, 0, 200, 60}, {90, 0, 150, 30}, kColor));
    // The stretched quad follows the first one, so it starts at vertex 6.
    ExpectQuad(6, 0, 0, 200, 60);
    ExpectTexCoords(6, 90.0f / 128, 0.0f, 100.0f / 128, 0.9375f);
}

TEST_F(Sprite2DTest, SourceAtTheImageEdgeDrawsADegenerateQuad) {
    // A source that starts at x = 100 clips to zero width, yet its six vertices are still stored,
    // with left and right both 5.
    ASSERT_TRUE(sprite_->Draw({5, 5}, {100, 0, 120, 30}, kColor));
    ASSERT_EQ(VertexCount(), 6u);
    ExpectQuad(0, 5, 5, 5, 35);
}

TEST_F(Sprite2DTest, SourceOutsideTheImageSucceedsAndDrawsNothing) {
    // Each rectangle lies wholly beyond one side: right, left, below and above. Every draw still
    // returns true, but nothing is appended.
    const Rect2D<int32_t> outside[] = {{101, 0, 120, 30}, {-20, 0, -1, 30}, {0, 31, 10, 40}, {0, -9, 10, -1}};
    for (const auto& source : outside) {
        EXPECT_TRUE(sprite_->Draw({0, 0}, source, kColor));
        EXPECT_TRUE(sprite_->DrawStretch({0, 0, 5, 5}, source, kColor));
        EXPECT_TRUE(sprite_->DrawTransform(Matrix4{}, source, kColor));
    }
    EXPECT_EQ(VertexCount(), 0u);
    EXPECT_EQ(sprite_->GetGroups().GetLastCount(), 0);
}

TEST_F(Sprite2DTest, EveryDrawFailsAfterClearUntilATextureIsSelected) {
    // Clear also drops the selected texture, so every overload fails until SetTexture is called
    // again.
    ASSERT_TRUE(sprite_->Clear());
    Matrix4 m;
    EXPECT_FALSE(sprite_->Draw({0, 0}, kColor));
    EXPECT_FALSE(sprite_->Draw({0, 0}, {0, 0, 1, 1}, kColor));
    EXPECT_FALSE(sprite_->DrawStretch({0, 0, 1, 1}, kColor));
    EXPECT_FALSE(sprite_->DrawStretch({0, 0, 1, 1}, {0, 0, 1, 1}, kColor));
    EXPECT_FALSE(sprite_->DrawRotate({0, 0}, 1.0f, kColor));
    EXPECT_FALSE(sprite_->DrawRotate({0, 0}, {0, 0, 1, 1}, 1.0f, kColor));
    EXPECT_FALSE(sprite_->DrawStretchRotate({0, 0, 1, 1}, 1.0f, kColor));
    EXPECT_FALSE(sprite_->DrawStretchRotate({0, 0, 1, 1}, {0, 0, 1, 1}, 1.0f, kColor));
    EXPECT_FALSE(sprite_->DrawTransform(m, kColor));
    EXPECT_FALSE(sprite_->DrawTransform(m, {0, 0, 1, 1}, kColor));
    ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
    EXPECT_TRUE(sprite_->Draw({0, 0}, kColor));
}

TEST_F(Sprite2DTest, RotationByZeroMatchesDrawWithDepthOne) {
    // The rotate path writes depth 1, where Draw wrote depth 0 in the first test.
    ASSERT_TRUE(sprite_->DrawRotate({10, 20}, 0.0f, kColor));
    ExpectQuad(0, 10, 20, 110, 50, 1.0f);
    ExpectTexCoords(0, 0.0f, 0.0f, 0.78125f, 0.9375f);
}

TEST_F(Sprite2DTest, RotationCentreIsTruncatedToWholePixels) {
    // A width of 5 puts the centre at 2.5, which is truncated to 2, so the quad spans 2 − 2.5 =
    // −0.5 to 2 + 2.5 = 4.5. A height of 4 has the whole centre 2, so y stays 0 to 4.
    auto odd = MakeTexture(5, 4);
    ASSERT_TRUE(sprite_->SetTexture(odd.Get()));
    ASSERT_TRUE(sprite_->DrawRotate({0, 0}, 0.0f, kColor));
    ExpectQuad(0, -0.5f, 0, 4.5f, 4, 1.0f);
}

TEST_F(Sprite2DTest, StretchRotateTurnsAboutTheCentreOfTheDestination) {
    // For the 3×3 destination the corners average to (1,1), the truncated half of 3 rather than
    // 1.5.
    ASSERT_TRUE(sprite_->DrawStretchRotate({0, 0, 3, 3}, 0.7f, kColor));
    float cx = 0, cy = 0;
    // Vertices 0, 1, 2 and 5 are the four distinct corners; the other two vertices repeat corners.
    for (uint32_t i : {0u, 1u, 2u, 5u}) {
        cx += V(i).x / 4;
        cy += V(i).y / 4;
    }
    EXPECT_NEAR(cx, 1.0f, 1e-5);
    EXPECT_NEAR(cy, 1.0f, 1e-5);
    // The scaled image keeps the destination's size: its side is 3 pixels.
    EXPECT_NEAR(std::hypot(V(1).x - V(0).x, V(1).y - V(0).y), 3.0f, 1e-5);
    EXPECT_NEAR(std::atan2(V(1).y - V(0).y, V(1).x - V(0).x), 0.7f, 1e-5);
}

TEST_F(Sprite2DTest, TransformMovesTheSourceCentredOnTheOrigin) {
    // Only the diagonal and row 3 are set: scale (2, 1, 0.5) and move (100, 50, 0.25). The 20×10
    // source, centred on the origin at ±10 and ±5, maps to x from 80 to 120 and y from 45 to 55.
    // Depth 1 becomes 1 × 0.5 + 0.25 = 0.75.
    Matrix4 m;
    m.m[0][0] = 2.0f;
    m.m[1][1] = 1.0f;
    m.m[2][2] = 0.5f;
    m.m[3][0] = 100.0f;
    m.m[3][1] = 50.0f;
    m.m[3][2] = 0.25f;
    ASSERT_TRUE(sprite_->DrawTransform(m, {0, 0, 20, 10}, kColor));
    ExpectQuad(0, 80, 45, 120, 55, 0.75f);
    ExpectTexCoords(0, 0.0f, 0.0f, 20.0f / 128, 10.0f / 32);
}

TEST_F(Sprite2DTest, QuadsOfOneTextureFormOneGroupAndOneDrawCall) {
    auto other = MakeTexture(8, 8);
    Log().clear();
    // The first draw uses the image selected in SetUp. Selecting the same texture again continues
    // group 1, and the other texture opens group 2. Group 0 is the list's initial empty group.
    ASSERT_TRUE(sprite_->Draw({0, 0}, kColor));
    ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
    ASSERT_TRUE(sprite_->Draw({0, 0}, kColor));
    ASSERT_TRUE(sprite_->SetTexture(other.Get()));
    ASSERT_TRUE(sprite_->Draw({0, 0}, kColor));
    const RenderGroupList& groups = sprite_->GetGroups();
    ASSERT_EQ(groups.GetCount(), 3u);
    EXPECT_EQ(groups.GetTexture(0), nullptr);
    EXPECT_EQ(groups.GetPrimitiveCount(0), 0);
    EXPECT_EQ(groups.GetTexture(1), image_.Get());
    EXPECT_EQ(groups.GetPrimitiveCount(1), 4);
    EXPECT_EQ(groups.GetTexture(2), other.Get());
    EXPECT_EQ(groups.GetPrimitiveCount(2), 2);
    // Three quads of six vertices each give 18 vertices.
    EXPECT_EQ(VertexCount(), 18u);

    // Render sets the format and stage states once and uploads all 18 vertices. It then sets the
    // texture and draws once per group that holds primitives, with group 2 starting at vertex 12;
    // the empty group 0 produces no call.
    ASSERT_TRUE(sprite_->Render());
    const std::string a = RecordingDevice::NameOf(image_->GetDeviceTexture());
    const std::string b = RecordingDevice::NameOf(other->GetDeviceTexture());
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "SetFVF 324", "SetTextureStageState 0 4 4", "SetTextureStageState 0 2 2",
                         "SetTextureStageState 0 3 0", "SetUserVertices 18 28", "SetTexture 0 " + a,
                         "DrawUserPrimitive 4 0 4", "SetTexture 0 " + b,
                         "DrawUserPrimitive 4 12 2"}));
}

TEST_F(Sprite2DTest, ATextureComingBackStartsAFurtherGroup) {
    auto other = MakeTexture(8, 8);
    // The first texture coming back after another opens a third group instead of joining the
    // first, giving draws at vertices 0, 6 and 12.
    for (ITexture* t : {image_.Get(), other.Get(), image_.Get()}) {
        ASSERT_TRUE(sprite_->SetTexture(t));
        ASSERT_TRUE(sprite_->Draw({0, 0}, kColor));
    }
    ASSERT_TRUE(sprite_->Render());
    EXPECT_EQ(device_->Calls("DrawUserPrimitive"),
              (std::vector<std::string>{"DrawUserPrimitive 4 0 2", "DrawUserPrimitive 4 6 2",
                                        "DrawUserPrimitive 4 12 2"}));
}

TEST_F(Sprite2DTest, EmptyBatchSetsTheStagesButDrawsNothing) {
    // With a texture selected but nothing drawn, Render still sets the format and stage states,
    // but uploads and draws nothing.
    ASSERT_TRUE(sprite_->Clear());
    ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
    ASSERT_TRUE(sprite_->Render());
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetFVF 324", "SetTextureStageState 0 4 4",
                                               "SetTextureStageState 0 2 2", "SetTextureStageState 0 3 0"}));
}

TEST_F(Sprite2DTest, RenderDrawsTheSameBatchAgain) {
    ASSERT_TRUE(sprite_->Draw({0, 0}, kColor));
    // Render does not use up the batch: a second Render draws again, and the six vertices remain.
    ASSERT_TRUE(sprite_->Render());
    ASSERT_TRUE(sprite_->Render());
    EXPECT_EQ(device_->Calls("DrawUserPrimitive").size(), 2u);
    EXPECT_EQ(VertexCount(), 6u);
}

TEST_F(Sprite2DTest, ArrayGrowsByTheShortfallAndKeepsItsRoom) {
    // quads(n) clears the batch, draws n quads at shifting x positions and commits them to the
    // device buffer.
    const auto quads = [&](int n) {
        ASSERT_TRUE(sprite_->Clear());
        ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
        for (int i = 0; i < n; ++i) ASSERT_TRUE(sprite_->Draw({i, 0}, kColor));
        ASSERT_TRUE(sprite_->Commit());
    };
    // The device-side buffer is made with the array's capacity in bytes.
    const auto created = [&] {
        std::vector<std::string> sizes;
        // "CreateVertexBuffer " is 19 characters long, so the four characters that follow are the
        // byte size; each expected size here has four digits.
        for (const auto& call : device_->Calls("CreateVertexBuffer ")) sizes.push_back(call.substr(19, 4));
        Log().clear();
        return sizes;
    };
    quads(10);
    // 10 quads make 60 vertices; at 28 bytes each, the stride shown by SetUserVertices above, that
    // is 1680 bytes.
    EXPECT_EQ(created(), (std::vector<std::string>{"1680"}));
    quads(11);  // 66 vertices: grown from 60 by the shortfall, not doubled
    // 66 × 28 = 1848; doubling would have asked for 120 × 28 = 3360.
    EXPECT_EQ(created(), (std::vector<std::string>{"1848"}));
    quads(11);  // the next frame has the room already
    // The same 66 vertices fit in the existing buffer, so no buffer is created.
    EXPECT_TRUE(created().empty());
}

TEST_F(Sprite2DTest, StreamPathDrawsEachGroupThroughTheRenderer) {
    // Constructed and Initialized directly, this sprite renders its committed buffer through
    // DrawPrimitive: two quads of one texture become one call of 4 triangles.
    auto base = Ref<Sprite2D>::Adopt(new Sprite2D());
    ASSERT_TRUE(base->Initialize(renderer_.Get()));
    ASSERT_TRUE(base->SetTexture(image_.Get()));
    ASSERT_TRUE(base->Draw({0, 0}, kColor));
    ASSERT_TRUE(base->Draw({0, 0}, kColor));
    ASSERT_TRUE(base->Commit());
    Log().clear();
    ASSERT_TRUE(base->Render());
    EXPECT_EQ(device_->Calls("Draw"), (std::vector<std::string>{"DrawPrimitive 4 0 4"}));
    // The texture is left bound on the renderer's stage 0, and the vertex layout is given with
    // SetVertexDeclaration.
    EXPECT_EQ(renderer_->GetTexture(0), image_.Get());
    EXPECT_FALSE(device_->Calls("SetVertexDeclaration").empty());
}

TEST_F(Sprite2DTest, FinalizedDrawerFailsToDrawAndRender) {
    // After Finalize, IsValid is false and SetTexture still succeeds, but drawing, Render, Commit
    // and Clear all fail.
    sprite_->Finalize();
    EXPECT_FALSE(sprite_->IsValid());
    ASSERT_TRUE(sprite_->SetTexture(image_.Get()));
    EXPECT_FALSE(sprite_->Draw({0, 0}, kColor));
    EXPECT_FALSE(sprite_->Render());
    EXPECT_FALSE(sprite_->Commit());
    EXPECT_FALSE(sprite_->Clear());
}

TEST_F(Sprite2DTest, FactoryRefusesANullRenderer) { EXPECT_EQ(CreateSprite2D(nullptr), nullptr); }

}  // namespace
}  // namespace vell::testing

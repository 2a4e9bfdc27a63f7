/*
 * Tests FillShape2D and LineShape2D. Each drawing call appends coloured vertices to the drawer's
 * ShapeBatch, filled shapes as triangles and outlines as two-vertex line segments. Render issues
 * the batch, Clear empties it, and after Finalize every call fails. SetUp makes one drawer of each
 * kind through the factories, and Points reads positions back while checking depth, rhw and
 * colour. Factory-made drawers render from user memory with a single DrawUserPrimitive. Drawers
 * that are constructed and then Initialized instead Commit their batch and draw through
 * DrawPrimitive.
 */
#include <gtest/gtest.h>

#include "graphics/drawing/shape_2d.h"
#include "vell/render_target.h"  // the fixture holds render targets
#include "tests/graphics/renderer_fixture.h"

namespace vell {
// Found by argument-dependent lookup; internal to this test.
static bool operator==(const Point2D<int32_t>& a, const Point2D<int32_t>& b) { return a.x == b.x && a.y == b.y; }
// With PrintTo, gtest prints a failing point as (x,y) instead of its raw bytes.
static void PrintTo(const Point2D<int32_t>& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }
}  // namespace vell

namespace vell::testing {
namespace {

using Point = Point2D<int32_t>;
// Points compares the red channel of every vertex it reads with this colour.
const Color kColor{9, 8, 7, 6};

class Shape2DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The factory result is cast to the concrete type so that the tests can reach GetBatch.
        fill_ = Ref<FillShape2D>::Adopt(static_cast<FillShape2D*>(CreateFillShape2D(renderer_.Get())));
        lines_ = Ref<LineShape2D>::Adopt(static_cast<LineShape2D*>(CreateLineShape2D(renderer_.Get())));
        ASSERT_TRUE(fill_);
        ASSERT_TRUE(lines_);
        // The log is emptied after creation, so each test compares only the device calls it makes
        // itself.
        Log().clear();
    }

    // The vertex positions of a batch, from `first`, as integer points.
    static std::vector<Point> Points(const ShapeBatch& batch, uint32_t first, uint32_t count) {
        std::vector<Point> points;
        for (uint32_t i = first; i < first + count; ++i) {
            const ColoredVertex& v = batch.GetVertex(i);
            EXPECT_EQ(v.z, 1.0f);
            EXPECT_EQ(v.rhw, 1.0f);
            EXPECT_EQ(v.color.red, kColor.red);
            // The casts truncate toward zero; for example 149.98 becomes 149, which the ellipse
            // expectations rely on.
            points.push_back({static_cast<int32_t>(v.x), static_cast<int32_t>(v.y)});
        }
        return points;
    }

    Ref<FillShape2D> fill_;
    Ref<LineShape2D> lines_;
};

TEST_F(Shape2DTest, FilledRectIsTwoTrianglesOverItsCorners) {
    // The rectangle gives left, top, right and bottom; the two triangles share the diagonal from
    // (1,2) to (11,22).
    ASSERT_TRUE(fill_->DrawRect({1, 2, 11, 22}, kColor));
    EXPECT_EQ(fill_->GetBatch().GetPrimitiveCount(), 2u);
    EXPECT_EQ(Points(fill_->GetBatch(), 0, 6),
              (std::vector<Point>{{1, 2}, {11, 2}, {11, 22}, {1, 2}, {11, 22}, {1, 22}}));
}

TEST_F(Shape2DTest, EllipseIsAFanOf359TrianglesEndingWithATwoDegreeStep) {
    ASSERT_TRUE(fill_->DrawCircle({100, 100}, 50, kColor));
    const ShapeBatch& batch = fill_->GetBatch();
    // Each triangle stores its own copy of the centre, so 359 triangles take 359 × 3 = 1077
    // vertices.
    EXPECT_EQ(batch.GetPrimitiveCount(), 359u);
    EXPECT_EQ(batch.GetVertexCount(), 1077u);
    // Degree 0, then the last triangle from degree 358 back to degree 0;
    // coordinates are truncated toward zero.
    EXPECT_EQ(Points(batch, 0, 3), (std::vector<Point>{{100, 100}, {150, 100}, {149, 100}}));
    // Triangle k starts at vertex 3k, so 3 × 358 = 1074 is the closing triangle.
    EXPECT_EQ(Points(batch, 3 * 358, 3), (std::vector<Point>{{100, 100}, {149, 98}, {150, 100}}));
    // Vertex 271 is the second vertex of the degree-90 triangle; it sits at y = 100 + 50, so the
    // angle grows toward +y.
    EXPECT_EQ(Points(batch, 3 * 90, 3)[1], (Point{100, 150}));
    EXPECT_EQ(Points(batch, 3 * 180, 3)[1], (Point{50, 100}));
}

TEST_F(Shape2DTest, EllipseOfARectUsesTruncatedHalfSpans) {
    // A reversed rectangle: radii |(5 - 10) / 2| = 2 around (7, 7).
    ASSERT_TRUE(lines_->DrawEllipse(Rect2D<int32_t>{10, 10, 5, 5}, kColor));
    // The centre is (10+5)/2 = 7, so the degree-0 vertex is (7 + 2, 7) = (9, 7). Segments take two
    // vertices each, so vertex 180 starts degree 90 at (7, 9).
    EXPECT_EQ(Points(lines_->GetBatch(), 0, 1)[0], (Point{9, 7}));
    EXPECT_EQ(Points(lines_->GetBatch(), 2 * 90, 1)[0], (Point{7, 9}));
}

TEST_F(Shape2DTest, LineCircleIs359Lines) {
    ASSERT_TRUE(lines_->DrawCircle({0, 0}, 10, kColor));
    EXPECT_EQ(lines_->GetBatch().GetPrimitiveCount(), 359u);
    // 359 segments × 2 = 718 vertices.
    EXPECT_EQ(lines_->GetBatch().GetVertexCount(), 718u);
    // The end of the last segment, vertex 717, comes back to (10,0) and so closes the circle.
    EXPECT_EQ(Points(lines_->GetBatch(), 716, 2)[1], (Point{10, 0}));
}

TEST_F(Shape2DTest, ChainsNeedTwoPoints) {
    const Point points[] = {{0, 0}, {10, 0}, {10, 10}};
    // A single point or a null array fails, and the count check below shows that nothing was
    // appended.
    EXPECT_FALSE(lines_->DrawLines(points, 1, kColor));
    EXPECT_FALSE(lines_->DrawLines(nullptr, 3, kColor));
    EXPECT_FALSE(lines_->DrawPolygon(points, 1, kColor));
    EXPECT_FALSE(lines_->DrawPolygon(nullptr, 3, kColor));
    EXPECT_EQ(lines_->GetBatch().GetVertexCount(), 0u);
    ASSERT_TRUE(lines_->DrawLines(points, 3, kColor));
    // Three points make two segments, and the shared middle point (10,0) is stored twice.
    EXPECT_EQ(Points(lines_->GetBatch(), 0, 4), (std::vector<Point>{{0, 0}, {10, 0}, {10, 0}, {10, 10}}));
}

TEST_F(Shape2DTest, PolygonClosesFromTheFirstPointToTheLast) {
    const Point points[] = {{0, 0}, {10, 0}, {10, 10}};
    ASSERT_TRUE(lines_->DrawPolygon(points, 3, kColor));
    // Three points make three segments. The closing segment, vertices 4 and 5, is stored from the
    // first point to the last, not from the last back to the first.
    EXPECT_EQ(lines_->GetBatch().GetPrimitiveCount(), 3u);
    EXPECT_EQ(Points(lines_->GetBatch(), 4, 2), (std::vector<Point>{{0, 0}, {10, 10}}));
}

TEST_F(Shape2DTest, OutlinesOfTrianglesAndRects) {
    ASSERT_TRUE(lines_->DrawTriangle({0, 0}, {4, 0}, {0, 4}, kColor));
    ASSERT_TRUE(lines_->DrawRect({1, 2, 5, 7}, kColor));
    // The triangle takes 6 vertices. The rectangle follows with top, bottom, left and right edges,
    // in that order.
    EXPECT_EQ(Points(lines_->GetBatch(), 0, 14),
              (std::vector<Point>{{0, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 4}, {0, 0},
                                  {1, 2}, {5, 2}, {1, 7}, {5, 7}, {1, 2}, {1, 7}, {5, 2}, {5, 7}}));
}

TEST_F(Shape2DTest, FixedRenderDrawsEachBatchInOneCall) {
    // Rendering empty batches succeeds without making any device call.
    ASSERT_TRUE(fill_->Render());
    ASSERT_TRUE(lines_->Render());
    EXPECT_TRUE(Log().empty());
    ASSERT_TRUE(fill_->DrawTriangle({0, 0}, {1, 0}, {0, 1}, kColor));
    ASSERT_TRUE(fill_->DrawRect({0, 0, 2, 2}, kColor));
    ASSERT_TRUE(lines_->DrawLine({0, 0}, {3, 3}, kColor));
    ASSERT_TRUE(fill_->Render());
    ASSERT_TRUE(lines_->Render());
    // The fill batch holds a triangle and a rectangle, 3 + 6 = 9 vertices drawn as 3 triangles;
    // the line batch holds 2 vertices drawn as 1 segment. Each Render sets the format and unbinds
    // stage 0 before its single draw.
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetFVF 68", "SetTexture 0 null", "SetUserVertices 9 20",
                                               "DrawUserPrimitive 4 0 3", "SetFVF 68", "SetTexture 0 null",
                                               "SetUserVertices 2 20", "DrawUserPrimitive 2 0 1"}));
}

TEST_F(Shape2DTest, ClearEmptiesTheBatch) {
    ASSERT_TRUE(fill_->DrawRect({0, 0, 2, 2}, kColor));
    ASSERT_TRUE(fill_->Clear());
    EXPECT_EQ(fill_->GetBatch().GetPrimitiveCount(), 0u);
    EXPECT_EQ(fill_->GetBatch().GetVertexCount(), 0u);
}

TEST_F(Shape2DTest, StreamPathDrawsThroughTheRenderer) {
    // These drawers are constructed directly and then Initialized, not made by the factory; they
    // render from the committed buffer through DrawPrimitive.
    auto fill = Ref<FillShape2D>::Adopt(new FillShape2D());
    auto lines = Ref<LineShape2D>::Adopt(new LineShape2D());
    ASSERT_TRUE(fill->Initialize(renderer_.Get()));
    ASSERT_TRUE(lines->Initialize(renderer_.Get()));
    ASSERT_TRUE(fill->DrawRect({0, 0, 2, 2}, kColor));
    ASSERT_TRUE(lines->DrawLine({0, 0}, {3, 3}, kColor));
    ASSERT_TRUE(fill->Commit());
    ASSERT_TRUE(lines->Commit());
    // The log is emptied after Commit, so only the calls made by Render are compared.
    Log().clear();
    ASSERT_TRUE(fill->Render());
    ASSERT_TRUE(lines->Render());
    EXPECT_EQ(device_->Calls("Draw"), (std::vector<std::string>{"DrawPrimitive 4 0 2", "DrawPrimitive 2 0 1"}));
}

TEST_F(Shape2DTest, FinalizedDrawersFail) {
    // After Finalize every draw and Render returns false, and the factories also return null for a
    // null renderer.
    fill_->Finalize();
    lines_->Finalize();
    const Point points[] = {{0, 0}, {1, 1}};
    EXPECT_FALSE(fill_->DrawTriangle({0, 0}, {1, 0}, {0, 1}, kColor));
    EXPECT_FALSE(fill_->DrawRect({0, 0, 1, 1}, kColor));
    EXPECT_FALSE(fill_->DrawCircle({0, 0}, 3, kColor));
    EXPECT_FALSE(lines_->DrawLine({0, 0}, {1, 1}, kColor));
    EXPECT_FALSE(lines_->DrawLines(points, 2, kColor));
    EXPECT_FALSE(lines_->DrawRect({0, 0, 1, 1}, kColor));
    EXPECT_FALSE(lines_->DrawEllipse({0, 0}, 3, 4, kColor));
    EXPECT_FALSE(fill_->Render());
    EXPECT_FALSE(lines_->Render());
    EXPECT_EQ(CreateFillShape2D(nullptr), nullptr);
    EXPECT_EQ(CreateLineShape2D(nullptr), nullptr);
}

}  // namespace
}  // namespace vell::testing

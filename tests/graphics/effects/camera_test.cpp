/*
 * Checks the camera's view, projection, their product and its inverse against matrices worked out
 * by hand. The fixture adopts one camera per test and reads each matrix through a getter that
 * copies it into the shared out_ buffer and returns that buffer's address. A new view or
 * projection shows at once through its own getter, but the product and inverse stay the identity
 * until Update combines them, so Update must follow the last setter. The static Camera::Invert is
 * checked on its own for elimination without pivoting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/effects/camera.h"
#include "vell/camera.h"
#include "vell/ref.h"

namespace vell {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Matrix4 starts all zero (the check matrix below accumulates into one), so only the diagonal
// needs setting.
Matrix4 Identity() {
    Matrix4 m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// A tolerance of 0 demands exact equality; the row and column go with each failure.
void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
    }
}

class CameraTest : public ::testing::Test {
protected:
    // Every getter overwrites out_ and returns its address, so the value is copied out before the
    // next getter runs.
    Matrix4 View() { return *camera_->GetView(&out_); }
    Matrix4 Projection() { return *camera_->GetProjection(&out_); }
    Matrix4 ViewProjection() { return *camera_->GetViewProjection(&out_); }
    Matrix4 Inverse() { return *camera_->GetInverseViewProjection(&out_); }

    Ref<ICamera> camera_ = Ref<ICamera>::Adopt(CreateCamera());
    Matrix4 out_;
};

TEST_F(CameraTest, NewCameraGivesIdentityFromEveryGetter) {
    ASSERT_TRUE(camera_);
    // Adopt takes over the creation reference, so the count is 1 before this AddRef and 2 after
    // it.
    EXPECT_EQ(camera_->AddRef(), 2);
    EXPECT_EQ(camera_->Release(), 1);
    ExpectNear(View(), Identity(), 0.0f);
    ExpectNear(Projection(), Identity(), 0.0f);
    ExpectNear(ViewProjection(), Identity(), 0.0f);
    ExpectNear(Inverse(), Identity(), 0.0f);
    EXPECT_EQ(camera_->GetView(&out_), &out_);
}

TEST_F(CameraTest, LookAtIsLeftHandedWithUpAlongY) {
    // From +x towards the origin: the view's z axis points along -x, its x axis along +z.
    const float eye[] = {1.0f, 0.0f, 0.0f};
    const float target[] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(camera_->SetView(eye, target));
    // Row-vector layout: the first three columns hold the x, y and z axes, and the last row is
    // minus each axis dotted with the eye, here -((-1)·1) = 1 for z.
    ExpectNear(View(), {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}}});

    const float back[] = {0.0f, 0.0f, -10.0f};
    ASSERT_TRUE(camera_->SetView(back, target));
    // Looking along +z from z = -10 gives identity axes and a z translation of -(1·-10) = 10.
    ExpectNear(View(), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}});
    EXPECT_FALSE(camera_->SetView(nullptr, target));
}

TEST_F(CameraTest, PerspectiveFovUsesWidthOverHeightAsAspect) {
    // cot(45 degrees) = 1; x scale 1 / (4/3); depth 101 / (101 - 1).
    ASSERT_TRUE(camera_->SetProjection(kPi / 2.0f, 1.0f, 101.0f, 640, 480));
    // The depth column holds far/(far-near) = 1.01 and -near·far/(far-near) = -1.01, and the 1 in
    // row 2, column 3 carries view z into w.
    ExpectNear(Projection(), {{{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}});
    // This overload takes the aspect itself: x scale 1/2, depth 4/(4-2) = 2 and -2·4/(4-2) = -4.
    ASSERT_TRUE(camera_->SetProjection(kPi / 2.0f, 2.0f, 4.0f, 2.0f));
    ExpectNear(Projection(), {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 1}, {0, 0, -4, 0}}});
}

TEST_F(CameraTest, ProjectionFailsForAnEmptySizeAndKeepsTheOldMatrix) {
    ASSERT_TRUE(camera_->SetProjection(kPi / 2.0f, 1.0f, 101.0f, 640, 480));
    const Matrix4 before = Projection();
    EXPECT_FALSE(camera_->SetProjection(kPi / 4.0f, 1.0f, 1000.0f, 640, 0));
    EXPECT_FALSE(camera_->SetProjection(kPi / 4.0f, 1.0f, 1000.0f, 0, 480));
    EXPECT_FALSE(camera_->SetProjection(kPi / 4.0f, 1.0f, 1000.0f, 640, -1));
    ExpectNear(Projection(), before, 0.0f);
}

TEST_F(CameraTest, ProductAndInverseFollowOnlyAfterUpdate) {
    const float eye[] = {3.0f, 4.0f, -5.0f};
    const float target[] = {0.5f, -1.0f, 2.0f};
    ASSERT_TRUE(camera_->SetView(eye, target));
    ASSERT_TRUE(camera_->SetProjection(kPi / 3.0f, 0.5f, 50.0f, 800, 600));
    // Both setters succeeded, yet the product and inverse are still those of a new camera.
    ExpectNear(ViewProjection(), Identity(), 0.0f);
    ExpectNear(Inverse(), Identity(), 0.0f);

    camera_->Update();
    const Matrix4 view = View();
    const Matrix4 projection = Projection();
    const Matrix4 product = ViewProjection();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            // With row vectors the view applies first, so the product is view times projection,
            // not the reverse.
            for (int k = 0; k < 4; ++k) sum += view.m[r][k] * projection.m[k][c];
            EXPECT_NEAR(product.m[r][c], sum, 1e-5f);
        }
    }
    const Matrix4 inverse = Inverse();
    Matrix4 check;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) check.m[r][c] += product.m[r][k] * inverse.m[k][c];
        }
    }
    // The tolerance is looser because inverting a perspective product loses precision.
    ExpectNear(check, Identity(), 1e-4f);
}

TEST(CameraInverse, EliminatesRowsInOrderWithoutPivoting) {
    // A translation and scale, inverted by hand.
    const Matrix4 m{{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {6, -8, 1, 1}}};
    // Scale entries invert to their reciprocals and the translation row becomes minus t times the
    // inverted scale: -6·0.5 = -3, 8·0.25 = 2, -1·2 = -2.
    ExpectNear(Camera::Invert(m), {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {-3, 2, -2, 1}}});
    // A zero pivot is not searched around: the result is not finite.
    const Matrix4 swap{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // m[0][0] is the first pivot and it is zero; a row swap would have made this matrix
    // invertible.
    EXPECT_FALSE(std::isfinite(Camera::Invert(swap).m[0][0]));
}

}  // namespace
}  // namespace vell

/*
 * Tests RenderGroupList, a list of groups that each pair a texture with a primitive count. A new
 * list starts with one empty group. A cleared list has no groups, refuses every edit and reads as
 * null and zero. A group keeps a reference on its texture until the list is reset. The
 * RendererTest fixture is used only to supply a renderer that can create textures.
 */
#include <gtest/gtest.h>

#include "graphics/drawing/render_group_list.h"
#include "vell/render_target.h"  // the fixture holds render targets
#include "tests/graphics/renderer_fixture.h"
#include "vell/texture.h"

namespace vell::testing {
namespace {

class RenderGroupListTest : public RendererTest {
protected:
    // Adopt takes over the reference that CreateTexture returns, so the Ref is the caller's single
    // holder and no extra AddRef is made.
    Ref<ITexture> MakeTexture() {
        return Ref<ITexture>::Adopt(renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8));
    }
};

TEST_F(RenderGroupListTest, NewListHoldsOneEmptyGroup) {
    RenderGroupList list;
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetLastTexture(), nullptr);
    EXPECT_EQ(list.GetLastCount(), 0);
}

TEST_F(RenderGroupListTest, EmptyListRefusesChangesAndReadsAsNothing) {
    RenderGroupList list;
    // Clear leaves zero groups, unlike Reset further down, which leaves one empty group.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.SetLastTexture(nullptr));
    EXPECT_FALSE(list.SetLastCount(2));
    EXPECT_FALSE(list.AddLastCount(2));
    EXPECT_EQ(list.GetLastCount(), 0);
    EXPECT_EQ(list.GetTexture(0), nullptr);
    EXPECT_EQ(list.GetPrimitiveCount(0), 0);
}

TEST_F(RenderGroupListTest, GroupsHoldTheirTextureUntilCleared) {
    auto texture = MakeTexture();
    {
        RenderGroupList list;
        list.AddGroup();
        ASSERT_TRUE(list.SetLastTexture(texture.Get()));
        ASSERT_TRUE(list.SetLastCount(4));
        ASSERT_TRUE(list.AddLastCount(2));
        EXPECT_EQ(list.GetCount(), 2u);
        EXPECT_EQ(list.GetTexture(1), texture.Get());
        EXPECT_EQ(list.GetPrimitiveCount(1), 6);
        // An index past the last group reads as null and zero rather than failing.
        EXPECT_EQ(list.GetTexture(2), nullptr);
        EXPECT_EQ(list.GetPrimitiveCount(2), 0);
        // The caller, the renderer's registry and the group.
        EXPECT_EQ(texture->AddRef(), 4);
        texture->Release();
        list.Reset();
        EXPECT_EQ(list.GetCount(), 1u);
        // After Reset the group's reference is gone, so the count falls by one: two holders plus
        // the probe.
        EXPECT_EQ(texture->AddRef(), 3);
        texture->Release();
    }
}

}  // namespace
}  // namespace vell::testing

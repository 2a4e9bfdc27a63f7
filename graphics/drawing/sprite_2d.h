#pragma once

#include "core/object/ref_counted.h"
#include "graphics/drawing/drawer_batch.h"
#include "graphics/drawing/render_group_list.h"
#include "graphics/drawing/vertex_2d.h"
#include "vell/sprite.h"

namespace vell {

// Renders through the renderer's vertex stream, from the device-side buffer
// that Commit fills; SpriteFixed2D replaces Render.
class Sprite2D : public RefCounted<ISprite2D> {
public:
    bool SetTexture(ITexture* texture) override;
    ITexture* GetTexture() override { return groups_.GetLastTexture(); }
    bool DrawStretch(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, const Color& color) override;
    bool DrawStretch(const Rect2D<int32_t>& dest, const Color& color) override;
    bool Draw(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, const Color& color) override;
    bool Draw(const Point2D<int32_t>& position, const Color& color) override;
    bool DrawStretchRotate(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, float angle,
                           const Color& color) override;
    bool DrawStretchRotate(const Rect2D<int32_t>& dest, float angle, const Color& color) override;
    bool DrawRotate(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, float angle,
                    const Color& color) override;
    bool DrawRotate(const Point2D<int32_t>& position, float angle, const Color& color) override;
    bool DrawTransform(const Matrix4& matrix, const Rect2D<int32_t>& source, const Color& color) override;
    bool DrawTransform(const Matrix4& matrix, const Color& color) override;
    bool Clear() override;
    bool Commit() override { return batch_.Commit(); }
    bool Render() override;

    bool Initialize(IRenderer* renderer);
    void Finalize();
    bool IsValid() const { return batch_.IsValid(); }

    // For tests: the batch as it stands.
    const RenderGroupList& GetGroups() const { return groups_; }
    const DrawerBatch& GetBatch() const { return batch_; }

protected:
    DrawerBatch batch_;
    RenderGroupList groups_;

private:
    // The selected texture, or null when nothing can be drawn.
    ITexture* DrawableTexture() const { return IsValid() ? groups_.GetLastTexture() : nullptr; }
    bool AppendQuad(const TexturedVertex (&quad)[6]);
};

// Draws the batch straight from its memory array with fixed-function device
// calls: one draw call per group that has a texture and triangles.
class SpriteFixed2D final : public Sprite2D {
public:
    bool Render() override;
};

}  // namespace vell

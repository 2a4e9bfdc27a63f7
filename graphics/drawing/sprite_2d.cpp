/*
 * Builds the sprite batch. Each draw cuts the source rectangle to the selected texture's image and
 * turns it into a quad of two textured triangles in a DrawerBatch, while a RenderGroupList records
 * how many triangles each run of one texture holds. SetTexture opens a new group only when the
 * texture changes, so consecutive quads with one texture share a draw call. Overloads without a
 * source use the whole image, and positioned ones use the source's own size. The rotating ones
 * build a scale-rotate-translate matrix for DrawTransform, and Render walks the groups in order.
 */
#include "graphics/drawing/sprite_2d.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawing/geometry_2d.h"
#include "vell/texture.h"

namespace vell {

namespace {

// GetSize is the image size; texture coordinates divide by GetTextureSize instead.
Rect2D<int32_t> WholeImage(ITexture* texture) {
    const Size2D<int32_t> size = texture->GetSize();
    return {0, 0, size.width, size.height};
}

// The source cut to the image; false when it lies outside the image, which
// draws nothing.
bool ClipSource(const Rect2D<int32_t>& source, ITexture* texture, Rect2D<int32_t>* clipped) {
    const Size2D<int32_t> image = texture->GetSize();
    // Only a source lying wholly outside is rejected. E.g. source (-10,-10)-(50,50) on a 100x50
    // image clips to (0,0)-(50,50), while a left edge equal to the image width passes and clips to
    // zero width.
    if (source.right < 0 || image.width < source.left || source.bottom < 0 || image.height < source.top) {
        return false;
    }
    *clipped = {std::max(source.left, 0), std::max(source.top, 0), std::min(source.right, image.width),
                std::min(source.bottom, image.height)};
    return true;
}

// Fractions of the full texture size, so values lie between 0 and 1 inside it.
struct TexCoords {
    float left, top, right, bottom;
};

// Texture coordinates over the power-of-two texture the image sits in.
TexCoords TexCoordsOf(const Rect2D<int32_t>& clipped, ITexture* texture) {
    // e.g. a 100x50 image in a 128x64 texture: right 100 gives u 0.78125, and bottom 50 gives v
    // 0.78125.
    const Size2D<int32_t> size = texture->GetTextureSize();
    const auto width = static_cast<float>(size.width);
    const auto height = static_cast<float>(size.height);
    return {static_cast<float>(clipped.left) / width, static_cast<float>(clipped.top) / height,
            static_cast<float>(clipped.right) / width, static_cast<float>(clipped.bottom) / height};
}

// The two triangles of a quad from its corners in the order top-left,
// top-right, bottom-right, bottom-left.
void FillQuad(TexturedVertex (&quad)[6], const TexturedVertex (&corners)[4]) {
    // Triangles (0,1,2) and (0,2,3) share the diagonal from top-left to bottom-right.
    quad[0] = corners[0];
    quad[1] = corners[1];
    quad[2] = corners[2];
    quad[3] = corners[0];
    quad[4] = corners[2];
    quad[5] = corners[3];
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row-major product a×b. With points as row vectors, the result applies a first and
            // then b.
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                          a.m[r][3] * b.m[3][c];
        }
    }
    return out;
}

Matrix4 Identity() {
    Matrix4 m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

Rect2D<int32_t> RectAt(const Point2D<int32_t>& position, int32_t width, int32_t height) {
    // Right and bottom are formed by wrapping addition, so a position plus size past the int32
    // range wraps instead of being undefined.
    return {position.x, position.y, WrapAdd(position.x, width), WrapAdd(position.y, height)};
}

// Width and height come from wrapping subtraction; a reversed rectangle gives a negative value.
int32_t WidthOf(const Rect2D<int32_t>& r) { return WrapSub(r.right, r.left); }
int32_t HeightOf(const Rect2D<int32_t>& r) { return WrapSub(r.bottom, r.top); }

}  // namespace

bool Sprite2D::Initialize(IRenderer* renderer) {
    // Finalize runs first, so re-initialising drops the old vertices and leaves one empty group
    // with no texture.
    Finalize();
    return batch_.Initialize(renderer, kTexturedLayout);
}

void Sprite2D::Finalize() {
    batch_.Finalize();
    groups_.Reset();
}

bool Sprite2D::SetTexture(ITexture* texture) {
    // A fresh list's only group has no texture, so setting null on it adds nothing. A new group
    // starts with a count of 0, and the group before it keeps its own reference.
    if (texture != groups_.GetLastTexture()) {
        groups_.AddGroup();
        groups_.SetLastTexture(texture);
    }
    return true;
}

bool Sprite2D::Clear() {
    // Reset releases every group texture, so the selected texture is dropped too and must be set
    // again before the next draw.
    groups_.Reset();
    return batch_.Clear();
}

bool Sprite2D::AppendQuad(const TexturedVertex (&quad)[6]) {
    // The quad goes in as two primitives of three vertices. The group gains its 2 triangles only
    // when both appends succeed.
    const uint32_t before = batch_.GetVertexCount();
    if (batch_.Append(quad, 3) && batch_.Append(quad + 3, 3)) {
        groups_.AddLastCount(2);
        return true;
    }
    // A vertex count below the starting one means the array was lost, not just one append refused.
    if (batch_.GetVertexCount() < before) {
        // A failed growth lost the whole array: start the groups again so
        // that they describe the vertices still there (none).
        auto texture = Ref<ITexture>::Share(groups_.GetLastTexture());
        groups_.Reset();
        groups_.SetLastTexture(texture.Get());
    }
    return false;
}

bool Sprite2D::DrawStretch(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, const Color& color) {
    ITexture* texture = DrawableTexture();
    if (!texture) return false;
    Rect2D<int32_t> clipped;
    // A source outside the image draws nothing, but the call still returns true.
    if (!ClipSource(source, texture, &clipped)) return true;
    const TexCoords uv = TexCoordsOf(clipped, texture);
    // The dest corners are used as given, at z 0, with no clipping to any target size.
    const auto l = static_cast<float>(dest.left);
    const auto t = static_cast<float>(dest.top);
    const auto r = static_cast<float>(dest.right);
    const auto b = static_cast<float>(dest.bottom);
    const TexturedVertex corners[4] = {{l, t, 0.0f, 1.0f, color, uv.left, uv.top},
                                       {r, t, 0.0f, 1.0f, color, uv.right, uv.top},
                                       {r, b, 0.0f, 1.0f, color, uv.right, uv.bottom},
                                       {l, b, 0.0f, 1.0f, color, uv.left, uv.bottom}};
    TexturedVertex quad[6];
    FillQuad(quad, corners);
    return AppendQuad(quad);
}

bool Sprite2D::DrawStretch(const Rect2D<int32_t>& dest, const Color& color) {
    ITexture* texture = DrawableTexture();
    return texture && DrawStretch(dest, WholeImage(texture), color);
}

bool Sprite2D::Draw(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, const Color& color) {
    ITexture* texture = DrawableTexture();
    if (!texture) return false;
    Rect2D<int32_t> clipped;
    if (!ClipSource(source, texture, &clipped)) return true;
    // dest takes the clipped size, so pixels map one to one. It starts at position even when the
    // clip cut the source's left or top; e.g. source (-10,0)-(50,20) draws 50x20 at position.
    return DrawStretch(RectAt(position, WidthOf(clipped), HeightOf(clipped)), clipped, color);
}

bool Sprite2D::Draw(const Point2D<int32_t>& position, const Color& color) {
    ITexture* texture = DrawableTexture();
    if (!texture) return false;
    const Rect2D<int32_t> whole = WholeImage(texture);
    // WholeImage starts at (0,0), so its right and bottom are the image width and height.
    return DrawStretch(RectAt(position, whole.right, whole.bottom), whole, color);
}

bool Sprite2D::DrawStretchRotate(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, float angle,
                                 const Color& color) {
    if (!DrawableTexture()) return false;
    // Scale the unclipped source onto dest, rotate, then move to the centre
    // of dest (truncated to whole pixels).
    Matrix4 scale = Identity();
    // e.g. a 100x50 source onto a 200x100 dest gives a scale of 2 on both axes.
    scale.m[0][0] = static_cast<float>(WidthOf(dest)) / static_cast<float>(WidthOf(source));
    scale.m[1][1] = static_cast<float>(HeightOf(dest)) / static_cast<float>(HeightOf(source));
    Matrix4 rotation = Identity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // With row vectors this maps (x, y) to (x c - y s, x s + y c); an angle of pi/2 takes (1, 0)
    // to (0, 1).
    rotation.m[0][0] = c;
    rotation.m[0][1] = s;
    rotation.m[1][0] = -s;
    rotation.m[1][1] = c;
    Matrix4 translation = Identity();
    // DrawTransform builds the quad around the origin, so this moves it onto dest. E.g. dest
    // (0,0)-(200,100) gives (100,50), and at angle 0 the corner (-50,-25) of a 100x50 source
    // scales to (-100,-50) and lands on (0,0).
    translation.m[3][0] = static_cast<float>(Midpoint(dest.left, dest.right));
    translation.m[3][1] = static_cast<float>(Midpoint(dest.top, dest.bottom));
    return DrawTransform(Multiply(Multiply(scale, rotation), translation), source, color);
}

bool Sprite2D::DrawStretchRotate(const Rect2D<int32_t>& dest, float angle, const Color& color) {
    ITexture* texture = DrawableTexture();
    return texture && DrawStretchRotate(dest, WholeImage(texture), angle, color);
}

bool Sprite2D::DrawRotate(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, float angle,
                          const Color& color) {
    if (!DrawableTexture()) return false;
    // The unclipped source size gives the dest size, with its top-left at position; the rotation
    // then turns it about that rectangle's centre.
    return DrawStretchRotate(RectAt(position, WidthOf(source), HeightOf(source)), source, angle, color);
}

bool Sprite2D::DrawRotate(const Point2D<int32_t>& position, float angle, const Color& color) {
    ITexture* texture = DrawableTexture();
    if (!texture) return false;
    const Rect2D<int32_t> whole = WholeImage(texture);
    return DrawStretchRotate(RectAt(position, whole.right, whole.bottom), whole, angle, color);
}

bool Sprite2D::DrawTransform(const Matrix4& matrix, const Rect2D<int32_t>& source, const Color& color) {
    ITexture* texture = DrawableTexture();
    if (!texture) return false;
    Rect2D<int32_t> clipped;
    if (!ClipSource(source, texture, &clipped)) return true;
    const TexCoords uv = TexCoordsOf(clipped, texture);
    // Half sizes centre the quad on the origin, so the matrix scales and rotates it about the
    // sprite's centre.
    const float hw = static_cast<float>(WidthOf(clipped)) * 0.5f;
    const float hh = static_cast<float>(HeightOf(clipped)) * 0.5f;
    const auto& m = matrix.m;
    // Each corner is the point (x, y, 1, 1); w' is not divided out.
    const auto corner = [&](float x, float y, float u, float v) {
        // Row-vector product with m: x and y weight rows 0 and 1, the unit z and w add rows 2 and
        // 3, so row 3 acts as the translation. For the matrices DrawStretchRotate builds, z comes
        // out as 1.
        return TexturedVertex{m[0][0] * x + m[1][0] * y + m[2][0] + m[3][0],
                              m[0][1] * x + m[1][1] * y + m[2][1] + m[3][1],
                              m[0][2] * x + m[1][2] * y + m[2][2] + m[3][2],
                              1.0f,
                              color,
                              u,
                              v};
    };
    const TexturedVertex corners[4] = {corner(-hw, -hh, uv.left, uv.top), corner(hw, -hh, uv.right, uv.top),
                                       corner(hw, hh, uv.right, uv.bottom), corner(-hw, hh, uv.left, uv.bottom)};
    TexturedVertex quad[6];
    FillQuad(quad, corners);
    return AppendQuad(quad);
}

bool Sprite2D::DrawTransform(const Matrix4& matrix, const Color& color) {
    ITexture* texture = DrawableTexture();
    return texture && DrawTransform(matrix, WholeImage(texture), color);
}

bool Sprite2D::Render() {
    if (!IsValid()) return false;
    // Groups are in the order they were opened, which is the order their quads were appended, so
    // one running vertex index finds each group's vertices.
    IRenderer* renderer = batch_.GetRenderer();
    if (!renderer->SetVertexStream(batch_.GetStream())) return false;
    uint32_t first = 0;
    for (uint32_t i = 0; i < groups_.GetCount(); ++i) {
        ITexture* texture = groups_.GetTexture(i);
        const int32_t count = groups_.GetPrimitiveCount(i);
        // A skipped group does not move first. In the drawing methods here such a group holds no
        // vertices, since AppendQuad runs only with a texture selected.
        if (!texture || count <= 0) continue;
        renderer->SetTexture(0, texture);
        // first is a vertex index: e.g. groups of 4 and 2 triangles draw from vertex 0 and then
        // from vertex 12.
        renderer->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, first, static_cast<uint32_t>(count));
        first += 3 * static_cast<uint32_t>(count);
    }
    return true;
}

bool SpriteFixed2D::Render() {
    // There is no IsValid check; a missing device is the only case that returns false.
    Device* device = batch_.GetDevice();
    if (!device) return false;
    // The vertex format and texture-stage states are set even when no group ends up drawn.
    device->SetFVF(kTexturedFvf);
    // Texture x vertex colour in all four channels; the colour operation and
    // the alpha arguments keep their defaults (modulate; texture, current).
    device->SetTextureStageState(0, TextureStageState::ALPHA_OP, TEXTUREOP_MODULATE);
    device->SetTextureStageState(0, TextureStageState::COLOR_ARG1, TEXTUREARG_TEXTURE);
    device->SetTextureStageState(0, TextureStageState::COLOR_ARG2, TEXTUREARG_DIFFUSE);
    const uint32_t vertices = batch_.GetVertexCount();
    bool handedOver = false;
    uint32_t first = 0;
    for (uint32_t i = 0; i < groups_.GetCount(); ++i) {
        ITexture* texture = groups_.GetTexture(i);
        const int32_t count = groups_.GetPrimitiveCount(i);
        if (!texture || count <= 0) continue;
        // Never draw past the vertices held, whatever the counts say.
        if (first + 3 * static_cast<uint64_t>(count) > vertices) break;
        // The vertices go to the device once, and only when at least one group is about to be
        // drawn.
        if (!handedOver) {
            batch_.SetUserVertices(device);
            handedOver = true;
        }
        // The device takes its own texture object from the ITexture, whereas the stream path gives
        // the ITexture itself to the renderer.
        device->SetTexture(0, texture->GetDeviceTexture());
        device->DrawUserPrimitive(DevicePrimitive::TRIANGLE_LIST, first, static_cast<uint32_t>(count));
        first += 3 * static_cast<uint32_t>(count);
    }
    return true;
}

ISprite2D* CreateSprite2D(IRenderer* renderer) {
    // Builds the fixed-function variant, whose Render draws from the memory array instead of the
    // renderer's stream.
    return CreateInitialized<SpriteFixed2D, ISprite2D>(renderer);
}

}  // namespace vell

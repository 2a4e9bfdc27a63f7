/*
 * Keeps the per-texture runs of the sprite batch together with the texture references they own.
 * Each group's reference is taken in SetLastTexture and dropped in Clear, which Reset and the
 * destructor both go through.
 */
#include "graphics/drawing/render_group_list.h"

#include "vell/texture.h"

namespace vell {

void RenderGroupList::Reset() {
    Clear();
    AddGroup();
}

void RenderGroupList::AddGroup() { groups_.push_back({nullptr, 0}); }

void RenderGroupList::Clear() {
    for (Group& group : groups_) {
        // Drops the reference that SetLastTexture took; a group with a null texture holds none.
        if (group.texture) group.texture->Release();
    }
    groups_.clear();
}

bool RenderGroupList::SetLastTexture(ITexture* texture) {
    if (groups_.empty()) return false;
    if (texture) texture->AddRef();
    groups_.back().texture = texture;
    return true;
}

bool RenderGroupList::SetLastCount(int32_t count) {
    if (groups_.empty()) return false;
    groups_.back().count = count;
    return true;
}

bool RenderGroupList::AddLastCount(int32_t count) {
    if (groups_.empty()) return false;
    groups_.back().count += count;
    return true;
}

}  // namespace vell

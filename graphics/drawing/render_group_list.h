#pragma once

#include <cstdint>
#include <vector>

namespace vell {

class ITexture;

// The sprite batch cut into runs of consecutive quads with one texture: each
// group is one draw call. A group holds one reference to its texture (or
// none) and its number of triangles. A new list holds one empty group.
class RenderGroupList {
public:
    RenderGroupList() { AddGroup(); }
    RenderGroupList(const RenderGroupList&) = delete;
    RenderGroupList& operator=(const RenderGroupList&) = delete;
    ~RenderGroupList() { Clear(); }

    void Reset();
    void AddGroup();
    // Releases every texture and removes all groups.
    void Clear();
    // Stores the texture in the last group without releasing the one there,
    // so it is meant for a group just added.
    bool SetLastTexture(ITexture* texture);
    bool SetLastCount(int32_t count);
    bool AddLastCount(int32_t count);
    uint32_t GetCount() const { return static_cast<uint32_t>(groups_.size()); }
    // Borrowed.
    ITexture* GetLastTexture() const { return groups_.empty() ? nullptr : groups_.back().texture; }
    int32_t GetLastCount() const { return groups_.empty() ? 0 : groups_.back().count; }
    ITexture* GetTexture(uint32_t index) const { return index < groups_.size() ? groups_[index].texture : nullptr; }
    int32_t GetPrimitiveCount(uint32_t index) const { return index < groups_.size() ? groups_[index].count : 0; }

private:
    struct Group {
        ITexture* texture;
        int32_t count;
    };
    // Clear keeps the vector's capacity, so a steady frame allocates nothing.
    std::vector<Group> groups_;
};

}  // namespace vell

#include "graphics/renderer/resource_registry.h"

namespace vell {

void ResourceRegistry::Purge() {
    // Releasing and re-adding tells whether ours is the last reference.
    std::size_t kept = 0;
    for (const Entry& e : entries_) {
        if (e.ops->release(e.resource) == 0) continue;
        e.ops->addRef(e.resource);
        entries_[kept++] = e;
    }
    entries_.resize(kept);
}

void ResourceRegistry::ReleaseAll() {
    // Swap first: a release may run code that looks at the registry.
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (const Entry& e : entries) e.ops->release(e.resource);
}

void ResourceRegistry::OnLostDevice() {
    for (const Entry& e : entries_) e.ops->lost(e.resource);
}

void ResourceRegistry::OnResetDevice() {
    for (const Entry& e : entries_) e.ops->reset(e.resource);
}

}  // namespace vell

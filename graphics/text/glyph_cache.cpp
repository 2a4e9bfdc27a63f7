/*
 * Keeps glyph textures by key, with a use list that holds keys most recent first. Each entry
 * stores an iterator into that list, so Find moves the entry to the front and Insert evicts from
 * the back.
 */
#include "graphics/text/glyph_cache.h"

namespace vell {

ITexture* GlyphCache::Find(const GlyphKey& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    // Splicing moves the node without allocating.
    order_.splice(order_.begin(), order_, found->second.use);
    return found->second.texture.Get();
}

void GlyphCache::Insert(const GlyphKey& key, ITexture* texture) {
    // A key that is already present is removed first, so the use list never holds it twice.
    if (auto found = entries_.find(key); found != entries_.end()) {
        order_.erase(found->second.use);
        entries_.erase(found);
    }
    while (!entries_.empty() && entries_.size() > limit_ - 1) {
        entries_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    entries_.emplace(key, Entry{Ref<ITexture>::Share(texture), order_.begin()});
}

}  // namespace vell

#pragma once

#include <cstdint>
#include <list>
#include <map>

namespace vell {

// Reference-counted objects by key with a least-recently-used limit on their
// summed weight. Weights are taken when needed, as an object's weight may
// change while it is cached (a manager's cached sound count).
template <class Key, class Object, uint32_t (*Weigh)(Object*)>
class LruCache {
public:
    LruCache() = default;
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;
    ~LruCache() { Clear(); }

    uint32_t Capacity() const { return capacity_; }

    void SetCapacity(uint32_t capacity) {
        capacity_ = capacity;
        EvictDownTo(capacity);
    }

    uint32_t Weight() const {
        uint64_t total = 0;
        for (const auto& [key, object] : objects_) total += Weigh(object);
        return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    }

    bool Contains(const Key& key) const { return objects_.count(key) != 0; }

    // Stores the object (adding a reference) unless it alone outweighs the
    // capacity; least recently used entries make room first.
    bool Insert(const Key& key, Object* object) {
        const uint32_t weight = Weigh(object);
        if (capacity_ < weight) return false;
        EvictDownTo(capacity_ - weight);
        Touch(key);
        if (object) object->AddRef();
        Object*& slot = objects_[key];
        if (slot) slot->Release();
        slot = object;
        return true;
    }

    // A new reference to the stored object, or null.
    Object* Lookup(const Key& key) {
        const auto position = positions_.find(key);
        if (position != positions_.end()) recency_.splice(recency_.begin(), recency_, position->second);
        const auto found = objects_.find(key);
        if (found == objects_.end() || !found->second) return nullptr;
        found->second->AddRef();
        return found->second;
    }

    // Drops every object. The recency list keeps its keys; eviction skips
    // them later.
    void Clear() {
        for (auto& [key, object] : objects_)
            if (object) object->Release();
        objects_.clear();
    }

private:
    void Touch(const Key& key) {
        const auto position = positions_.find(key);
        if (position != positions_.end()) {
            recency_.splice(recency_.begin(), recency_, position->second);
            return;
        }
        recency_.push_front(key);
        positions_.emplace(key, recency_.begin());
    }

    void EvictDownTo(uint32_t limit) {
        while (Weight() > limit && !objects_.empty() && !recency_.empty()) {
            const Key& oldest = recency_.back();
            const auto found = objects_.find(oldest);
            if (found != objects_.end()) {
                if (found->second) found->second->Release();
                objects_.erase(found);
            }
            positions_.erase(oldest);
            recency_.pop_back();
        }
    }

    uint32_t capacity_ = UINT32_MAX;
    std::map<Key, Object*> objects_;
    std::list<Key> recency_;
    std::map<Key, typename std::list<Key>::iterator> positions_;
};

}  // namespace vell

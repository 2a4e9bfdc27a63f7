#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "vell/ref.h"

namespace vell {

// The weight of a cache that counts its entries.
template <class Object>
uint32_t WeighOne(Object*) {
    return 1;
}

// Reference-counted objects by key, one reference each, with a
// least-recently-used limit on their summed weight. Weights are taken when
// needed, as an object's weight may change while it is cached (a manager
// counts what it holds now); the limit is enforced on insertion and on
// SetCapacity only.
template <class Key, class Object, auto Weigh>
class LruCache {
public:
    uint32_t Capacity() const { return capacity_; }

    void SetCapacity(uint32_t capacity) {
        capacity_ = capacity;
        EvictDownTo(capacity);
    }

    // The summed weight, saturated to 32 bits.
    uint32_t Weight() const {
        const uint64_t total = TotalWeight();
        return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    }

    bool Contains(const Key& key) const { return entries_.count(key) != 0; }

    // Stores the object (adding a reference) unless it alone outweighs the
    // capacity; least recently used entries make room first.
    bool Insert(const Key& key, Object* object) {
        const uint64_t weight = Weigh(object);
        if (weight > capacity_) return false;
        EvictDownTo(capacity_ - weight);
        auto [found, added] = entries_.try_emplace(key);
        if (added) {
            order_.push_front(key);
            found->second.use = order_.begin();
        } else {
            order_.splice(order_.begin(), order_, found->second.use);
        }
        found->second.object = Ref<Object>::Share(object);
        return true;
    }

    // Borrowed, or null; a hit becomes the most recently used entry.
    Object* Find(const Key& key) {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return nullptr;
        // Splicing moves the node without allocating.
        order_.splice(order_.begin(), order_, found->second.use);
        return found->second.object.Get();
    }

    // As Find, with a new reference for the caller.
    Object* Lookup(const Key& key) { return Ref<Object>::Share(Find(key)).Detach(); }

    void Clear() {
        entries_.clear();
        order_.clear();
    }

private:
    struct Entry {
        Ref<Object> object;
        typename std::list<Key>::iterator use;
    };

    uint64_t TotalWeight() const {
        uint64_t total = 0;
        for (const auto& [key, entry] : entries_) total += Weigh(entry.object.Get());
        return total;
    }

    void EvictDownTo(uint64_t limit) {
        while (!entries_.empty() && TotalWeight() > limit) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
    }

    uint32_t capacity_ = UINT32_MAX;
    std::map<Key, Entry> entries_;
    std::list<Key> order_;  // most recently used first
};

}  // namespace vell

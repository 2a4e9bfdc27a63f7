#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

#include "vell/ref.h"

namespace vell {

// The cache of the texture manager and of the manager loader: entries by
// key, a use order (most recent at the front) and a capacity in bytes.
// SizeOf gives an entry's current size; the usage is their sum.
template <class Key, class Value, uint64_t (*SizeOf)(Value*)>
class ByteLimitedCache {
public:
    uint32_t GetCapacity() const { return capacity_; }
    void SetCapacity(uint32_t bytes) {
        capacity_ = bytes;
        EvictTo(bytes);
    }

    uint64_t GetUsage() const {
        uint64_t usage = 0;
        for (const auto& [key, value] : entries_) usage += SizeOf(value.Get());
        return usage;
    }

    // An entry larger than the whole capacity is not kept.
    void Insert(const Key& key, Value* value) {
        const uint64_t size = SizeOf(value);
        if (size > capacity_) return;
        EvictTo(capacity_ - size);
        MoveToFront(key, true);
        entries_[key] = Ref<Value>::Share(value);
    }

    bool Contains(const Key& key) const { return entries_.count(key) != 0; }

    // Borrowed; marks the entry as the most recently used.
    Value* Use(const Key& key) {
        MoveToFront(key, false);
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : it->second.Get();
    }

    // Keys stay in the use order; eviction skips them.
    void Clear() { entries_.clear(); }

private:
    void EvictTo(uint64_t limit) {
        while (!entries_.empty() && !order_.empty() && GetUsage() > limit) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
    }

    void MoveToFront(const Key& key, bool addIfAbsent) {
        const auto it = std::find(order_.begin(), order_.end(), key);
        if (it == order_.end() && !addIfAbsent) return;
        if (it != order_.end()) order_.erase(it);
        order_.push_front(key);
    }

    uint32_t capacity_ = 0xFFFFFFFFu;
    std::map<Key, Ref<Value>> entries_;
    std::deque<Key> order_;
};

}  // namespace vell

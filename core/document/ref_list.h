#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vell/ref.h"

namespace vell {

// An ordered list that holds one reference per element: the child, attribute
// and record lists of the documents.
template <class T>
class RefList {
public:
    bool Add(T* item) {
        if (!item) return false;
        items_.push_back(Ref<T>::Share(item));
        return true;
    }
    void Reserve(size_t count) { items_.reserve(count); }
    // Takes over the caller's reference.
    void Adopt(T* item) { items_.push_back(Ref<T>::Adopt(item)); }
    void Remove(uint32_t index) {
        if (index < items_.size()) items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }
    bool Set(uint32_t index, T* item) {
        if (index >= items_.size() || !item) return false;
        items_[index] = Ref<T>::Share(item);
        return true;
    }
    uint32_t GetCount() const { return static_cast<uint32_t>(items_.size()); }
    T* Get(uint32_t index) const { return index < items_.size() ? items_[index].Get() : nullptr; }
    T* Last() const { return items_.empty() ? nullptr : items_.back().Get(); }
    const std::vector<Ref<T>>& Items() const { return items_; }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace vell

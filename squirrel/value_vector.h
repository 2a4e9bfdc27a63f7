#pragma once
// The storage of arrays: a growable run of values kept with realloc. Values
// move by their bits (counts live in the objects they point to), so growing
// never copies them one by one, and a large array can grow in place without
// touching fresh memory.

#include "value.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace sq {

class ValueVector {
 public:
  ValueVector() = default;
  ValueVector(const ValueVector& o) { assign(o.begin(), o.end()); }
  ValueVector(ValueVector&& o) noexcept { swap(o); }
  ValueVector& operator=(const ValueVector& o) {
    if (this != &o) {
      ValueVector copy(o);
      swap(copy);
    }
    return *this;
  }
  ValueVector& operator=(ValueVector&& o) noexcept {
    ValueVector old(std::move(o));
    swap(old);
    return *this;
  }
  ~ValueVector() {
    clear();
    std::free(static_cast<void*>(data_));
  }

  size_t size() const { return size_; }
  size_t capacity() const { return cap_; }
  bool empty() const { return size_ == 0; }
  Value* data() { return data_; }
  Value* begin() { return data_; }
  Value* end() { return data_ + size_; }
  const Value* begin() const { return data_; }
  const Value* end() const { return data_ + size_; }
  Value& operator[](size_t i) { return data_[i]; }
  const Value& operator[](size_t i) const { return data_[i]; }
  Value& back() { return data_[size_ - 1]; }

  void reserve(size_t n) {
    if (n > cap_) Regrow(n);
  }
  // The value is taken first: it may lie in this very array.
  void push_back(Value v) {
    if (size_ == cap_) Regrow(cap_ ? cap_ * 2 : 4);
    new (&data_[size_++]) Value(std::move(v));
  }
  void pop_back() { data_[--size_].~Value(); }
  void clear() {
    while (size_ > 0) pop_back();
  }
  void resize(size_t n, const Value& fill = Value()) {
    reserve(n);
    while (size_ > n) pop_back();
    while (size_ < n) new (&data_[size_++]) Value(fill);
  }
  void assign(size_t n, const Value& fill) {
    clear();
    resize(n, fill);
  }
  void assign(const Value* first, const Value* last) {
    ValueVector copy;
    copy.reserve(size_t(last - first));
    for (; first != last; ++first) new (&copy.data_[copy.size_++]) Value(*first);
    swap(copy);
  }
  Value* insert(Value* pos, Value v) {
    const size_t at = size_t(pos - data_);
    if (size_ == cap_) Regrow(cap_ ? cap_ * 2 : 4);
    std::memmove(static_cast<void*>(data_ + at + 1), static_cast<void*>(data_ + at), (size_ - at) * sizeof(Value));
    new (&data_[at]) Value(std::move(v));
    ++size_;
    return data_ + at;
  }
  Value* erase(Value* pos) {
    const size_t at = size_t(pos - data_);
    data_[at].~Value();
    std::memmove(static_cast<void*>(data_ + at), static_cast<void*>(data_ + at + 1), (size_ - at - 1) * sizeof(Value));
    --size_;
    return data_ + at;
  }
  void swap(ValueVector& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(cap_, o.cap_);
  }

 private:
  void Regrow(size_t n) {
    void* p = std::realloc(static_cast<void*>(data_), n * sizeof(Value));
    if (!p) throw std::bad_alloc();
    data_ = static_cast<Value*>(p);
    cap_ = n;
  }

  Value* data_ = nullptr;
  size_t size_ = 0;
  size_t cap_ = 0;
};

}  // namespace sq

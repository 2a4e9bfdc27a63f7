#pragma once

#include <utility>

namespace vell {

// Owns one reference to an engine object and releases it when it goes.
// Ref<T>::Adopt takes over a reference the caller already owns (a factory's
// result); Ref<T>::Share adds one of its own.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : object_(other.object_) { if (object_) object_->AddRef(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Ref() { Reset(); }

    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    static Ref Adopt(T* object) { Ref r; r.object_ = object; return r; }
    static Ref Share(T* object) { if (object) object->AddRef(); return Adopt(object); }

    void Reset() {
        if (object_) std::exchange(object_, nullptr)->Release();
    }
    // Gives up ownership without releasing.
    T* Detach() { return std::exchange(object_, nullptr); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace vell

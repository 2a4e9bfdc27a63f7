#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace vell {

// Supplies AddRef/Release for an implementation class. The count is a plain
// integer: engine objects live on one thread.
template <class Interface>
class RefCounted : public Interface {
public:
    int32_t AddRef() override { return ++refCount_; }

    int32_t Release() override {
        const int32_t count = --refCount_;
        if (count == 0) delete this;
        return count;
    }

protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

private:
    int32_t refCount_ = 1;
};

// The factory convention: build the object, run its initialiser, and hand it
// out only if that succeeded.
template <class Impl, class Interface = Impl, class... Args>
Interface* CreateInitialized(Args&&... args) {
    Impl* object = new Impl();
    if (!object->Initialize(std::forward<Args>(args)...)) {
        object->Release();
        return nullptr;
    }
    return object;
}

}  // namespace vell

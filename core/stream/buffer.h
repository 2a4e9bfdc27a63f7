/*
 * A reference-counted, growable byte block behind the IBuffer interface, held with malloc-family
 * calls. A locked buffer hands out no pointers. A non-resizable one refuses every size change,
 * growing and shrinking included.
 */
#pragma once

#include <cstdint>

#include "core/object/ref_counted.h"
#include "vell/stream.h"

namespace vell {

class Buffer : public RefCounted<IBuffer> {
public:
    ~Buffer() override;

    bool IsLocked() override { return locked_; }
    bool IsResizable() override { return resizable_; }
    bool Resize(uint32_t size) override;
    bool Grow(uint32_t count) override;
    bool Shrink(uint32_t count) override;
    uint32_t GetSize() override { return size_; }
    void* GetPointer(uint32_t offset) override;

    void Free();
    void SetLocked(bool locked) { locked_ = locked; }
    void SetResizable(bool resizable) { resizable_ = resizable; }

private:
    bool locked_ = false;
    bool resizable_ = true;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace vell

/*
 * Wraps a random-access stream and forwards every call to it except GetSize, which answers with
 * the size given at construction. The wrapper holds its own reference to the source. Seek and Tell
 * pass straight through, so positions are those of the source.
 */
#include "core/archive/sized_input_stream.h"

#include "core/object/ref_counted.h"
#include "vell/ref.h"

namespace vell {
namespace {

class SizedInputStream final : public RefCounted<IRandomAccessInputStream> {
public:
    SizedInputStream(IRandomAccessInputStream* source, uint32_t size)
        : source_(Ref<IRandomAccessInputStream>::Share(source)), size_(size) {}

    void Close() override { source_->Close(); }
    bool IsClosed() override { return source_->IsClosed(); }
    bool IsOpen() override { return source_->IsOpen(); }
    uint32_t Skip(uint32_t count) override { return source_->Skip(count); }
    uint32_t Read(void* buffer, uint32_t count) override { return source_->Read(buffer, count); }
    int ReadByte() override { return source_->ReadByte(); }
    bool Seek(uint32_t position) override { return source_->Seek(position); }
    uint32_t Tell() override { return source_->Tell(); }
    // Fixed at construction; the source is never asked.
    uint32_t GetSize() override { return size_; }

private:
    Ref<IRandomAccessInputStream> source_;
    uint32_t size_;
};

}  // namespace

IRandomAccessInputStream* CreateSizedInputStream(IRandomAccessInputStream* source, uint32_t size) {
    return new SizedInputStream(source, size);
}

}  // namespace vell

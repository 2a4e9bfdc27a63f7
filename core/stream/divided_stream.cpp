/*
 * Shows a part of a random-access input or output stream as a stream of its own, made through the
 * CreateInitialized convention. DividedStream holds one reference on the source, plus the window's
 * offset, its length and a position relative to the window. The input and output subclasses clamp
 * each transfer to the bytes left in the window and advance the position by the count the source
 * reports. The source's own position is moved by each transfer and is not restored.
 */
#include <algorithm>

#include "core/object/ref_counted.h"
#include "vell/stream.h"

namespace vell {
namespace {

// A window of `length` bytes from `offset` of a random-access source. Every
// transfer seeks the source first, so windows sharing a source may be used
// in any interleaving.
template <class Interface, class Source>
class DividedStream : public RefCounted<Interface> {
public:
    ~DividedStream() override { Close(); }

    // Rejects a window that ends past the source's size. A zero-length window at the source's end
    // is accepted, but it can never transfer a byte, because SeekSource fails at once.
    bool Open(Source* source, uint32_t offset, uint32_t length) {
        Close();
        // In 64 bits: a window reaching past 4 GiB must not wrap into range.
        if (!source || source->GetSize() < uint64_t{offset} + length) return false;
        source->AddRef();
        source_ = source;
        offset_ = offset;
        length_ = length;
        return true;
    }
    // The window runs to the source's end. For example, a size of 100 with offset 30 gives length
    // 70.
    bool Open(Source* source, uint32_t offset) {
        Close();
        if (!source) return false;
        const uint32_t size = source->GetSize();
        if (size < offset) return false;
        return Open(source, offset, size - offset);
    }

    // Releases the reference taken in Open, so a reopened or destroyed window drops its hold on
    // the source.
    void Close() override {
        if (source_) source_->Release();
        source_ = nullptr;
        offset_ = length_ = position_ = 0;
    }
    bool IsClosed() override { return source_ == nullptr; }
    // Open only while the window holds a source that itself reports open; IsClosed looks at the
    // window alone.
    bool IsOpen() override { return source_ && source_->IsOpen(); }
    // Positions are relative to the window and must lie inside it. Unlike Skip, this refuses the
    // end itself (position == length). The source is not moved until the next transfer.
    bool Seek(uint32_t position) override {
        if (position >= length_) return false;
        position_ = position;
        return true;
    }
    uint32_t Tell() override { return position_; }
    uint32_t GetSize() override { return length_; }

protected:
    // Positions the source at the window's position; false at the window's end.
    bool SeekSource() {
        return position_ < length_ && source_->Seek(offset_ + position_);
    }
    // Does not underflow while position_ stays at most length_, which Seek, Skip and the clamped
    // transfers keep.
    uint32_t Remaining() const { return length_ - position_; }

    Source* source_ = nullptr;
    uint32_t offset_ = 0;
    uint32_t length_ = 0;
    uint32_t position_ = 0;
};

class DividedInputStream
    : public DividedStream<IRandomAccessInputStream, IRandomAccessInputStream> {
public:
    // Forwards the factory's arguments to either Open overload, so the two-argument and
    // three-argument create functions share this class.
    template <class... Args>
    bool Initialize(Args... args) { return Open(args...); }

    // Moves only the window's position, clamped to its end. The source is repositioned by the next
    // read.
    uint32_t Skip(uint32_t count) override {
        const uint32_t moved = std::min(count, Remaining());
        position_ += moved;
        return moved;
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        if (!SeekSource()) return 0;
        // Clamped to the window, so a read never returns bytes past offset + length, even when the
        // source has more.
        const uint32_t n = source_->Read(buffer, std::min(count, Remaining()));
        position_ += n;
        return n;
    }
    int ReadByte() override {
        if (!SeekSource()) return -1;
        const int byte = source_->ReadByte();
        // Only a byte actually read advances the position. When the source returns -1, the
        // position is left unchanged.
        if (byte != -1) ++position_;
        return byte;
    }
};

class DividedOutputStream
    : public DividedStream<IRandomAccessOutputStream, IRandomAccessOutputStream> {
public:
    template <class... Args>
    bool Initialize(Args... args) { return Open(args...); }

    // Flushes the shared source, so it also pushes out writes made through any other window on
    // that source.
    bool Flush() override { return source_ && source_->Flush(); }
    uint32_t Write(const void* buffer, uint32_t count) override {
        if (!SeekSource()) return 0;
        const uint32_t n = source_->Write(buffer, std::min(count, Remaining()));
        position_ += n;
        return n;
    }
    // Advances by the 0 or 1 the source reports. At the window's end SeekSource fails and nothing
    // is written.
    uint32_t WriteByte(int value) override {
        if (!SeekSource()) return 0;
        const uint32_t n = source_->WriteByte(value);
        position_ += n;
        return n;
    }
};

}  // namespace

// Window from offset to the source's end. Null if the source is null or the offset exceeds the
// source's size.
IRandomAccessInputStream* CreateDividedInputStream(IRandomAccessInputStream* source,
                                                   uint32_t offset) {
    return CreateInitialized<DividedInputStream, IRandomAccessInputStream>(source, offset);
}

// Exact window. Null if the source is null or the window would extend past the source's size.
IRandomAccessInputStream* CreateDividedInputStream(IRandomAccessInputStream* source,
                                                   uint32_t offset, uint32_t length) {
    return CreateInitialized<DividedInputStream, IRandomAccessInputStream>(source, offset,
                                                                           length);
}

IRandomAccessOutputStream* CreateDividedOutputStream(IRandomAccessOutputStream* source,
                                                     uint32_t offset) {
    return CreateInitialized<DividedOutputStream, IRandomAccessOutputStream>(source, offset);
}

// Output windows follow the same rules as the input overloads above.
IRandomAccessOutputStream* CreateDividedOutputStream(IRandomAccessOutputStream* source,
                                                     uint32_t offset, uint32_t length) {
    return CreateInitialized<DividedOutputStream, IRandomAccessOutputStream>(source, offset,
                                                                             length);
}

}  // namespace vell

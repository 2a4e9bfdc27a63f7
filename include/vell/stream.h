#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IReader;

// A growable block of bytes; every size change reallocates to exactly the
// new size.
class IBuffer {
public:
    virtual ~IBuffer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool IsLocked() = 0;
    virtual bool IsResizable() = 0;
    // On allocation failure the buffer becomes empty and the result is false.
    virtual bool Resize(uint32_t size) = 0;
    virtual bool Grow(uint32_t count) = 0;
    virtual bool Shrink(uint32_t count) = 0;
    virtual uint32_t GetSize() = 0;
    // Null while locked or when offset >= GetSize().
    virtual void* GetPointer(uint32_t offset) = 0;
};

class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void Close() = 0;
    virtual bool IsClosed() = 0;
    virtual bool IsOpen() = 0;
    virtual uint32_t Skip(uint32_t count) = 0;
    // Bytes read; 0 at the end or on error.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // 0..255, or -1 at the end or on error.
    virtual int ReadByte() = 0;
};

// Positions are measured from the start of the stream.
class IRandomAccessInputStream : public IInputStream {
public:
    virtual bool Seek(uint32_t position) = 0;
    virtual uint32_t Tell() = 0;
    virtual uint32_t GetSize() = 0;
};

class IOutputStream {
public:
    virtual ~IOutputStream() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void Close() = 0;
    virtual bool IsClosed() = 0;
    virtual bool IsOpen() = 0;
    virtual bool Flush() = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // 1 if the low byte of value was written, else 0.
    virtual uint32_t WriteByte(int value) = 0;
};

class IRandomAccessOutputStream : public IOutputStream {
public:
    virtual bool Seek(uint32_t position) = 0;
    virtual uint32_t Tell() = 0;
    virtual uint32_t GetSize() = 0;
};

VELL_API IBuffer* CreateBuffer();
// Content undefined; size 0 gives an empty buffer.
VELL_API IBuffer* CreateBuffer(uint32_t size);
// A copy of the bytes; null if data is null or size is 0.
VELL_API IBuffer* CreateBufferFromMemory(const void* data, uint32_t size);
// Everything the stream yields from its current position.
VELL_API IBuffer* CreateBufferFromStream(IInputStream* stream);
// The characters the reader yields, two bytes each, no terminator.
VELL_API IBuffer* CreateBufferFromReader(IReader* reader);

// Binary read of an existing file.
VELL_API IRandomAccessInputStream* CreateFileInputStream(const char16_t* path);
// Binary write; creates or truncates the file.
VELL_API IRandomAccessOutputStream* CreateFileOutputStream(const char16_t* path);
// Reads the caller's bytes in place; they must outlive the stream.
VELL_API IRandomAccessInputStream* CreateMemoryInputStream(const void* data, uint32_t size);
// Writes into the caller's block in place, never beyond capacity.
VELL_API IRandomAccessOutputStream* CreateMemoryOutputStream(void* data, uint32_t capacity);
// A window onto source from offset to its end, or of length bytes.
VELL_API IRandomAccessInputStream* CreateDividedInputStream(IRandomAccessInputStream* source,
                                                            uint32_t offset);
VELL_API IRandomAccessInputStream* CreateDividedInputStream(IRandomAccessInputStream* source,
                                                            uint32_t offset, uint32_t length);
VELL_API IRandomAccessOutputStream* CreateDividedOutputStream(IRandomAccessOutputStream* source,
                                                              uint32_t offset);
VELL_API IRandomAccessOutputStream* CreateDividedOutputStream(IRandomAccessOutputStream* source,
                                                              uint32_t offset, uint32_t length);

}  // namespace vell

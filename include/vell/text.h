#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/stream.h"

namespace vell {

enum : int32_t {
    CHARSET_STATUS_OK = 0,
    CHARSET_STATUS_FAILED = 2,
};

// The outcome of every conversion. A failed result is {2, null, 0, 0}.
struct CharsetResult {
    int32_t status = CHARSET_STATUS_FAILED;
    void* output = nullptr;   // the caller's output area on success
    uint32_t byteCount = 0;   // consumed (decoding) or produced (encoding)
    uint32_t charCount = 0;   // produced (decoding) or consumed (encoding)
};

// Bytes to UTF-16 units, one character at a time.
class ICharsetDecoder {
public:
    virtual ~ICharsetDecoder() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual CharsetResult DecodeChar(char16_t* out, const void* in, uint32_t inSize) = 0;
    // Decodes until outCount - 1 units, the end of input or a bad sequence,
    // then stores a 0 unit.
    virtual CharsetResult Decode(char16_t* out, uint32_t outCount, const void* in,
                                 uint32_t inSize) = 0;
    virtual uint32_t CountChars(const void* in, uint32_t inSize) = 0;
};

// UTF-16 units to bytes, one character at a time.
class ICharsetEncoder {
public:
    virtual ~ICharsetEncoder() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual CharsetResult EncodeChar(void* out, uint32_t outSize, char16_t c) = 0;
    // Encodes into outSize - 1 bytes, then stores one 0 byte.
    virtual CharsetResult Encode(void* out, uint32_t outSize, const char16_t* in,
                                 uint32_t inCount) = 0;
    virtual CharsetResult Encode(void* out, uint32_t outSize, const char16_t* text) = 0;
    virtual uint32_t CountBytes(const char16_t* in, uint32_t inCount) = 0;
    virtual uint32_t CountBytes(const char16_t* text) = 0;
};

// Characters from a byte source. Carriage returns are never delivered.
class IReader {
public:
    virtual ~IReader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void Close() = 0;
    virtual bool IsClosed() = 0;
    virtual bool IsOpen() = 0;
    virtual uint32_t Skip(uint32_t count) = 0;
    // Stores up to count - 1 characters and a 0; returns the number stored.
    virtual uint32_t Read(char16_t* buffer, uint32_t count) = 0;
    // 0..65535, or -1 at the end or at an undecodable sequence.
    virtual int ReadChar() = 0;
    virtual uint32_t ReadLine(char16_t* buffer, uint32_t count) = 0;
    // Returns the characters taken, the terminator included; the terminator
    // is not stored.
    virtual uint32_t ReadUntil(char16_t* buffer, uint32_t count, char16_t terminator) = 0;
};

class IInputStreamReader : public IReader {
public:
    virtual bool SetStream(IInputStream* stream) = 0;
    virtual bool SetDecoder(ICharsetDecoder* decoder) = 0;
    // Borrowed.
    virtual IInputStream* GetStream() = 0;
    virtual ICharsetDecoder* GetDecoder() = 0;
};

// Characters to a byte sink. Every line feed goes out as CR LF.
class IWriter {
public:
    virtual ~IWriter() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void Close() = 0;
    virtual bool IsClosed() = 0;
    virtual bool IsOpen() = 0;
    virtual bool Flush() = 0;
    virtual uint32_t Write(const char16_t* chars, uint32_t count) = 0;
    virtual uint32_t WriteString(const char16_t* text) = 0;
    virtual uint32_t WriteChar(char16_t c) = 0;
    virtual uint32_t WriteLine(const char16_t* chars, uint32_t count) = 0;
    virtual uint32_t WriteLine(const char16_t* text) = 0;
};

class IOutputStreamWriter : public IWriter {
public:
    virtual bool SetStream(IOutputStream* stream) = 0;
    virtual bool SetEncoder(ICharsetEncoder* encoder) = 0;
    // Borrowed.
    virtual IOutputStream* GetStream() = 0;
    virtual ICharsetEncoder* GetEncoder() = 0;
};

// UTF-16LE; a byte-order mark is an ordinary character.
VELL_API ICharsetDecoder* CreateUnicodeCharsetDecoder();
VELL_API ICharsetEncoder* CreateUnicodeCharsetEncoder();
// Shift-JIS as code page 932, whatever the process locale.
VELL_API ICharsetDecoder* CreateShiftJisCharsetDecoder();
VELL_API ICharsetEncoder* CreateShiftJisCharsetEncoder();

// A null stream or codec leaves that part unset.
VELL_API IInputStreamReader* CreateInputStreamReader(IInputStream* stream,
                                                     ICharsetDecoder* decoder);
VELL_API IOutputStreamWriter* CreateOutputStreamWriter(IOutputStream* stream,
                                                       ICharsetEncoder* encoder);
// A null codec means Shift-JIS.
VELL_API IReader* CreateFileReader(const char16_t* path, ICharsetDecoder* decoder);
VELL_API IWriter* CreateFileWriter(const char16_t* path, ICharsetEncoder* encoder);
// Over the caller's bytes in place; a null codec gives an object that
// cannot read or write.
VELL_API IReader* CreateMemoryReader(const void* data, uint32_t size, ICharsetDecoder* decoder);
VELL_API IWriter* CreateMemoryWriter(void* data, uint32_t capacity, ICharsetEncoder* encoder);

}  // namespace vell

#pragma once

#include <cstdint>

#include "core/object/ref_counted.h"
#include "vell/text.h"

namespace vell {

// Every decoder operation reduces to one per-charset conversion of a single
// character.
class AbstractCharsetDecoder : public RefCounted<ICharsetDecoder> {
public:
    CharsetResult DecodeChar(char16_t* out, const void* in, uint32_t inSize) override;
    CharsetResult Decode(char16_t* out, uint32_t outCount, const void* in,
                         uint32_t inSize) override;
    uint32_t CountChars(const void* in, uint32_t inSize) override;

protected:
    // Decodes one character from the start of `in` (both non-null, inSize > 0)
    // into *out; returns the bytes used, or 0 if they are incomplete or invalid.
    virtual uint32_t DecodeOne(char16_t* out, const uint8_t* in, uint32_t inSize) = 0;
};

// Every encoder operation reduces to one per-charset conversion of a single
// character.
class AbstractCharsetEncoder : public RefCounted<ICharsetEncoder> {
public:
    CharsetResult EncodeChar(void* out, uint32_t outSize, char16_t c) override;
    CharsetResult Encode(void* out, uint32_t outSize, const char16_t* in,
                         uint32_t inCount) override;
    CharsetResult Encode(void* out, uint32_t outSize, const char16_t* text) override;
    uint32_t CountBytes(const char16_t* in, uint32_t inCount) override;
    uint32_t CountBytes(const char16_t* text) override;

protected:
    // Encodes c into `out` (non-null, outSize > 0); returns the bytes
    // produced, or 0 if c has no encoding or it does not fit.
    virtual uint32_t EncodeOne(uint8_t* out, uint32_t outSize, char16_t c) = 0;
};

}  // namespace vell

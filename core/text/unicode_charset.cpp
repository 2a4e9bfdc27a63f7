#include "core/text/abstract_charset.h"

namespace vell {
namespace {

// UTF-16LE: every byte pair is one unit; surrogates pass through as two units
// and a byte-order mark is an ordinary character.
class UnicodeCharsetDecoder : public AbstractCharsetDecoder {
protected:
    uint32_t DecodeOne(char16_t* out, const uint8_t* in, uint32_t inSize) override {
        if (inSize < 2) return 0;
        *out = static_cast<char16_t>(in[0] | (in[1] << 8));
        return 2;
    }
};

class UnicodeCharsetEncoder : public AbstractCharsetEncoder {
protected:
    uint32_t EncodeOne(uint8_t* out, uint32_t outSize, char16_t c) override {
        if (outSize < 2) return 0;
        out[0] = static_cast<uint8_t>(c & 0xFF);
        out[1] = static_cast<uint8_t>(c >> 8);
        return 2;
    }
};

}  // namespace

ICharsetDecoder* CreateUnicodeCharsetDecoder() { return new UnicodeCharsetDecoder(); }
ICharsetEncoder* CreateUnicodeCharsetEncoder() { return new UnicodeCharsetEncoder(); }

}  // namespace vell

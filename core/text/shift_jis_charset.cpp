/*
 * Shift-JIS codec driven entirely by a shared lookup table. The decoder checks whether the first
 * byte is a lead byte. If it is not, that byte maps through the single-byte table; if it is, the
 * lead byte and the next byte index the pair table. The encoder looks each UTF-16 unit up in a
 * byte table and writes one byte or two. Both return 0 when no mapping exists or the input or
 * output is too short.
 */
#include "core/text/abstract_charset.h"
#include "core/text/cp932_table.h"

namespace vell {
namespace {

class ShiftJisCharsetDecoder : public AbstractCharsetDecoder {
public:
    explicit ShiftJisCharsetDecoder(const Cp932Table& table) : table_(table) {}

protected:
    uint32_t DecodeOne(char16_t* out, const uint8_t* in, uint32_t inSize) override {
        const uint8_t first = in[0];
        if (!table_.lead[first]) {
            if (table_.single[first] == Cp932Table::kNoChar) return 0;
            *out = table_.single[first];
            return 1;
        }
        // A lone lead byte returns 0, so a caller retrying with more bytes, as the stream reader
        // does, can supply the trail byte.
        if (inSize < 2) return 0;
        // The two bytes form a 16-bit index: bytes 0x82 0xA0 select entry 0x82A0.
        const char16_t c = table_.pair[first << 8 | in[1]];
        if (c == Cp932Table::kNoChar) return 0;
        *out = c;
        return 2;
    }

private:
    // Held by reference, so the table must outlive every codec made from it.
    const Cp932Table& table_;
};

class ShiftJisCharsetEncoder : public AbstractCharsetEncoder {
public:
    explicit ShiftJisCharsetEncoder(const Cp932Table& table) : table_(table) {}

protected:
    uint32_t EncodeOne(uint8_t* out, uint32_t outSize, char16_t c) override {
        const uint16_t bytes = table_.bytes[c];
        if (bytes == Cp932Table::kNoBytes) return 0;
        // Values below 0x100 are single bytes: 0x41 writes just 0x41, while 0x82A0 writes 0x82 and
        // then 0xA0, high byte first.
        if (bytes < 0x100) {
            out[0] = static_cast<uint8_t>(bytes);
            return 1;
        }
        if (outSize < 2) return 0;
        out[0] = static_cast<uint8_t>(bytes >> 8);
        out[1] = static_cast<uint8_t>(bytes);
        return 2;
    }

private:
    const Cp932Table& table_;
};

}  // namespace

ICharsetDecoder* CreateShiftJisCharsetDecoder() {
    const Cp932Table* table = GetCp932Table();
    // Null when no table is available, so callers must check the result.
    return table ? new ShiftJisCharsetDecoder(*table) : nullptr;
}

ICharsetEncoder* CreateShiftJisCharsetEncoder() {
    const Cp932Table* table = GetCp932Table();
    return table ? new ShiftJisCharsetEncoder(*table) : nullptr;
}

}  // namespace vell

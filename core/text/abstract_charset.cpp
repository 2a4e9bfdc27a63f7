/*
 * Implements the shared decoder and encoder operations on top of the per-charset single-character
 * conversions. The loops call DecodeOne or EncodeOne repeatedly, advance through the input by the
 * count each call returns, and stop at the first 0. Null or empty arguments give a
 * value-initialised CharsetResult.
 */
#include "core/text/abstract_charset.h"

#include <string_view>

namespace vell {
namespace {

// Packs a success: the status, the output pointer, the bytes consumed or produced, and the
// characters handled.
CharsetResult Succeeded(void* out, uint32_t bytes, uint32_t chars) {
    return {CHARSET_STATUS_OK, out, bytes, chars};
}

}  // namespace

CharsetResult AbstractCharsetDecoder::DecodeChar(char16_t* out, const void* in, uint32_t inSize) {
    if (!out || !in || inSize == 0) return {};
    const uint32_t used = DecodeOne(out, static_cast<const uint8_t*>(in), inSize);
    return used == 0 ? CharsetResult{} : Succeeded(out, used, 1);
}

CharsetResult AbstractCharsetDecoder::Decode(char16_t* out, uint32_t outCount, const void* in,
                                             uint32_t inSize) {
    if (!out || !in || outCount == 0 || inSize == 0) return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    uint32_t consumed = 0;
    uint32_t produced = 0;
    // Stops one unit short of outCount so the terminator always fits. For example, an outCount of
    // 4 decodes at most 3 characters.
    while (produced < outCount - 1 && consumed < inSize) {
        const uint32_t used = DecodeOne(out + produced, bytes + consumed, inSize - consumed);
        // Incomplete or invalid bytes end decoding. The result still reports success for what came
        // before, so callers compare the bytes consumed with inSize.
        if (used == 0) break;
        consumed += used;
        ++produced;
    }
    out[produced] = 0;
    return Succeeded(out, consumed, produced);
}

uint32_t AbstractCharsetDecoder::CountChars(const void* in, uint32_t inSize) {
    if (!in || inSize == 0) return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    uint32_t consumed = 0;
    uint32_t count = 0;
    char16_t scratch;
    while (consumed < inSize) {
        // Decodes into a throwaway unit only to measure. Counting stops at the first bytes
        // DecodeOne rejects.
        const uint32_t used = DecodeOne(&scratch, bytes + consumed, inSize - consumed);
        if (used == 0) break;
        consumed += used;
        ++count;
    }
    return count;
}

CharsetResult AbstractCharsetEncoder::EncodeChar(void* out, uint32_t outSize, char16_t c) {
    if (!out || outSize == 0) return {};
    const uint32_t produced = EncodeOne(static_cast<uint8_t*>(out), outSize, c);
    return produced == 0 ? CharsetResult{} : Succeeded(out, produced, 1);
}

CharsetResult AbstractCharsetEncoder::Encode(void* out, uint32_t outSize, const char16_t* in,
                                             uint32_t inCount) {
    if (!out || !in || outSize == 0 || inCount == 0) return {};
    uint8_t* bytes = static_cast<uint8_t*>(out);
    // One byte stays free for the terminator.
    const uint32_t space = outSize - 1;
    uint32_t produced = 0;
    uint32_t consumed = 0;
    while (consumed < inCount && produced < space) {
        // EncodeOne sees only the room left before the terminator byte, so a multi-byte character
        // that would not fit ends the loop instead of being split.
        const uint32_t n = EncodeOne(bytes + produced, space - produced, in[consumed]);
        if (n == 0) break;
        produced += n;
        ++consumed;
    }
    // The output is always terminated. With an outSize of 1, the result is an empty string and 0
    // characters consumed.
    bytes[produced] = 0;
    return Succeeded(out, produced, consumed);
}

CharsetResult AbstractCharsetEncoder::Encode(void* out, uint32_t outSize, const char16_t* text) {
    if (!text) return {};
    // The length runs to the first zero unit, which is itself not encoded. An empty string then
    // fails the inCount check.
    return Encode(out, outSize, text, static_cast<uint32_t>(std::u16string_view(text).size()));
}

uint32_t AbstractCharsetEncoder::CountBytes(const char16_t* in, uint32_t inCount) {
    if (!in || inCount == 0) return 0;
    uint8_t scratch[8];
    uint32_t total = 0;
    for (uint32_t i = 0; i < inCount; ++i) {
        const uint32_t n = EncodeOne(scratch, sizeof scratch, in[i]);
        // Counting stops at the first character EncodeOne cannot place in the 8-byte scratch. The
        // total excludes any terminator.
        if (n == 0) break;
        total += n;
    }
    return total;
}

uint32_t AbstractCharsetEncoder::CountBytes(const char16_t* text) {
    if (!text) return 0;
    return CountBytes(text, static_cast<uint32_t>(std::u16string_view(text).size()));
}

}  // namespace vell

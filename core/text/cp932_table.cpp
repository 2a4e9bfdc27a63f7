/*
 * Fills the CP932 lookup table once by running the system iconv over every single byte, every pair
 * after a lead byte and every UTF-16 code unit, then keeps the table for the program's life.
 * Decoding uses a CP932-to-UTF-16LE descriptor and encoding uses the reverse. If either descriptor
 * cannot be opened, no table is built.
 */
#include "core/text/cp932_table.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace vell {
namespace {

enum class Outcome { Converted, Incomplete, Invalid };

// One stateless conversion of `size` bytes into at most `outSize` bytes.
Outcome Convert(iconv_t cd, const uint8_t* in, size_t size, uint8_t* out, size_t outSize,
                size_t* produced) {
    // Resets the descriptor's shift state so each conversion starts fresh, independent of the last
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = size;
    size_t outLeft = outSize;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
    *produced = outSize - outLeft;
    return inLeft == 0 ? Outcome::Converted : Outcome::Invalid;
}

// A decoded unit, or kNoChar unless the bytes make exactly one BMP unit.
char16_t DecodeBytes(iconv_t cd, const uint8_t* in, size_t size, Outcome* outcome) {
    uint8_t out[8];
    size_t produced = 0;
    *outcome = Convert(cd, in, size, out, sizeof out, &produced);
    if (*outcome != Outcome::Converted || produced != 2) return Cp932Table::kNoChar;
    // Joins the two bytes of the little-endian UTF-16 output into one unit.
    return static_cast<char16_t>(out[0] | (out[1] << 8));
}

std::unique_ptr<Cp932Table> BuildTable() {
    const iconv_t decoder = iconv_open("UTF-16LE", "CP932");
    if (decoder == reinterpret_cast<iconv_t>(-1)) return nullptr;
    const iconv_t encoder = iconv_open("CP932", "UTF-16LE");
    if (encoder == reinterpret_cast<iconv_t>(-1)) {
        iconv_close(decoder);
        return nullptr;
    }
    auto table = std::make_unique<Cp932Table>();
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        Outcome outcome;
        table->single[b] = DecodeBytes(decoder, &byte, 1, &outcome);
        // A single byte that stops mid-character is a lead byte. Only lead bytes get their 256
        // pairs decoded; every other row stays kNoChar.
        table->lead[b] = outcome == Outcome::Incomplete;
        for (int trail = 0; trail < 256; ++trail) {
            const uint8_t pair[2] = {byte, static_cast<uint8_t>(trail)};
            table->pair[b << 8 | trail] =
                table->lead[b] ? DecodeBytes(decoder, pair, 2, &outcome) : Cp932Table::kNoChar;
        }
    }
    // Each code unit is fed in as two little-endian bytes. A unit whose conversion fails, or
    // yields more than two bytes, is stored as kNoBytes.
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const uint8_t unit[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)};
        uint8_t out[8];
        size_t produced = 0;
        const Outcome outcome = Convert(encoder, unit, 2, out, sizeof out, &produced);
        table->bytes[c] = outcome != Outcome::Converted ? Cp932Table::kNoBytes
                          : produced == 1               ? out[0]
                          : produced == 2               ? static_cast<uint16_t>(out[0] << 8 | out[1])
                                                        : Cp932Table::kNoBytes;
    }
    iconv_close(encoder);
    iconv_close(decoder);
    return table;
}

}  // namespace

const Cp932Table* GetCp932Table() {
    // Built on the first call by a function-local static, which C++ initialises once even across
    // threads. A failed build stays null, so later calls do not retry.
    static const std::unique_ptr<Cp932Table> table = BuildTable();
    return table.get();
}

}  // namespace vell

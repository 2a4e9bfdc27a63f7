/*
 * Runs CopyPixels and StretchPixels on ImageLocks laid over byte vectors. A table converts one
 * pixel between each pair of formats through both routines. Copy cases cover clipping and reversed
 * rectangles, and stretch cases cover nearest-neighbour sampling, clipping order and empty
 * rectangles; extra tests cover a negative pitch and rounding in the float step. The letter tests
 * put 'a' to 'p' in the first byte of each 4-byte pixel and read the destination back as text, so
 * a mismatch shows where each pixel came from.
 */
#include "core/image/pixel_copy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vell {
namespace {

using Bytes = std::vector<uint8_t>;

ImageLock LockOver(Bytes& bytes, int32_t width, int32_t height, PixelFormat format) {
    // The pitch is tight, width times bytes per pixel with no padding.
    const int32_t pitch = width * BytesPerPixel(format);
    return {width, height, pitch, bytes.data(), format};
}

// One pixel of each format through both routines.
struct ConversionCase {
    PixelFormat from;
    Bytes source;
    PixelFormat to;
    Bytes destinationBefore;
    Bytes expected;
};

// Gives gtest a readable name for each parameter.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.from << "to" << c.to << "from";
    for (uint8_t b : c.source) *os << "_" << int(b);
}

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, CopyAndStretchFollowTheConversionTable) {
    const ConversionCase& c = GetParam();
    Bytes source = c.source;
    ImageLock src = LockOver(source, 1, 1, c.from);
    for (bool stretch : {false, true}) {
        Bytes destination = c.destinationBefore;
        ImageLock dst = LockOver(destination, 1, 1, c.to);
        // The image is one pixel high, so a pitch of 4 changes nothing for any format.
        dst.pitch = 4;
        if (stretch)
            StretchPixels(src, dst, {0, 0, 1, 1}, {0, 0, 1, 1});
        else
            CopyPixels(src, dst, {0, 0, 1, 1});
        EXPECT_EQ(destination, c.expected) << (stretch ? "stretch" : "copy");
    }
}

constexpr auto k16 = PIXELFORMAT_R5G6B5;
constexpr auto k24 = PIXELFORMAT_R8G8B8;
constexpr auto kX8 = PIXELFORMAT_X8R8G8B8;
constexpr auto kA8 = PIXELFORMAT_A8R8G8B8;

// From 0x1234 the 24-bit bytes are blue 0x14<<3 = 0xA0, green 0x11<<2 = 0x44, red 2<<3 = 0x10,
// with the low bits left zero (0xFFFF gives F8 FC F8). Going back, A7 47 17 shifts down to 0x14,
// 0x11 and 2. X8 targets keep their fourth byte, and A8 targets get 0xFF unless the source is A8.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    testing::Values(
        // 0x1234: red field 2, green 0x11, blue 0x14.
        ConversionCase{k16, {0x34, 0x12}, k16, {0, 0}, {0x34, 0x12}},
        ConversionCase{k24, {0xFF, 0xFF, 0xFF}, k16, {0, 0}, {0xFF, 0xFF}},
        ConversionCase{k24, {0xA7, 0x47, 0x17}, k16, {0, 0}, {0x34, 0x12}},
        ConversionCase{kA8, {0xA7, 0x47, 0x17, 0x80}, k16, {0, 0}, {0x34, 0x12}},
        ConversionCase{k16, {0x00, 0xF8}, k24, {9, 9, 9}, {0x00, 0x00, 0xF8}},
        ConversionCase{k16, {0x34, 0x12}, k24, {9, 9, 9}, {0xA0, 0x44, 0x10}},
        ConversionCase{k16, {0xFF, 0xFF}, k24, {9, 9, 9}, {0xF8, 0xFC, 0xF8}},
        ConversionCase{k16, {0x34, 0x12}, kX8, {9, 9, 9, 0x5A}, {0xA0, 0x44, 0x10, 0x5A}},
        ConversionCase{k16, {0x34, 0x12}, kA8, {9, 9, 9, 0x5A}, {0xA0, 0x44, 0x10, 0xFF}},
        ConversionCase{k24, {1, 2, 3}, k24, {9, 9, 9}, {1, 2, 3}},
        ConversionCase{kA8, {1, 2, 3, 4}, k24, {9, 9, 9}, {1, 2, 3}},
        ConversionCase{k24, {1, 2, 3}, kX8, {9, 9, 9, 0x5A}, {1, 2, 3, 0x5A}},
        ConversionCase{kA8, {1, 2, 3, 4}, kX8, {9, 9, 9, 0x5A}, {1, 2, 3, 0x5A}},
        ConversionCase{kX8, {1, 2, 3, 4}, kX8, {9, 9, 9, 0x5A}, {1, 2, 3, 0x5A}},
        ConversionCase{k24, {1, 2, 3}, kA8, {9, 9, 9, 0x5A}, {1, 2, 3, 0xFF}},
        ConversionCase{kX8, {1, 2, 3, 4}, kA8, {9, 9, 9, 0x5A}, {1, 2, 3, 0xFF}},
        ConversionCase{kA8, {1, 2, 3, 4}, kA8, {9, 9, 9, 0x5A}, {1, 2, 3, 4}},
        // Formats outside 1-4 write nothing.
        ConversionCase{PixelFormat(0), {1, 2, 3, 4}, kA8, {9, 9, 9, 9}, {9, 9, 9, 9}},
        ConversionCase{kA8, {1, 2, 3, 4}, PixelFormat(5), {9, 9, 9, 9}, {9, 9, 9, 9}}));

// A 4x4 source whose pixels are the letters a-p row by row (in the blue
// byte); destinations start as '.' and are read back the same way, rows
// separated by spaces.
constexpr char kLetters[] = "abcdefghijklmnop";

Bytes LetterSource(int32_t width, int32_t height) {
    // Every byte starts as 0xFF, and then the first byte of each 4-byte pixel is set to its
    // letter.
    Bytes bytes(size_t(width * height) * 4, 0xFF);
    for (int32_t i = 0; i < width * height; ++i) bytes[size_t(i) * 4] = uint8_t('a' + i);
    return bytes;
}

std::string Letters(const Bytes& bytes, int32_t width, int32_t height) {
    std::string out;
    for (int32_t y = 0; y < height; ++y) {
        if (y) out += ' ';
        // Only the first byte of each 4-byte pixel is read.
        for (int32_t x = 0; x < width; ++x) out += char(bytes[size_t(y * width + x) * 4]);
    }
    return out;
}

struct CopyCase {
    Rect2D<int32_t> source;
    int32_t dstWidth, dstHeight;
    std::string expected;
};

// Lets PrintTo show rectangles as (left,top,right,bottom).
std::ostream& operator<<(std::ostream& os, const Rect2D<int32_t>& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.source << "into" << c.dstWidth << "x" << c.dstHeight;
}

class Copy : public testing::TestWithParam<CopyCase> {};

// The source rectangle is copied to the destination's origin. A left greater than right reads
// columns from right to left, and the same holds for rows, after clipping to both images.
TEST_P(Copy, ClipsAndReadsReversedRectanglesBackwards) {
    const CopyCase& c = GetParam();
    Bytes source = LetterSource(4, 4);
    Bytes destination(size_t(c.dstWidth * c.dstHeight) * 4, '.');
    CopyPixels(LockOver(source, 4, 4, kA8), LockOver(destination, c.dstWidth, c.dstHeight, kA8),
               c.source);
    EXPECT_EQ(Letters(destination, c.dstWidth, c.dstHeight), c.expected);
}

// Reversed {3,0,1,4} covers columns 1 and 2 read from 2 down, giving "cb". {-2,-2,2,2} clips to
// columns and rows 0 and 1. {2,2,2,4} has no width and writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Copy,
    testing::Values(CopyCase{{0, 0, 4, 4}, 4, 4, "abcd efgh ijkl mnop"},
                    CopyCase{{0, 4, 4, 0}, 4, 4, "mnop ijkl efgh abcd"},
                    CopyCase{{4, 0, 0, 4}, 4, 4, "dcba hgfe lkji ponm"},
                    CopyCase{{4, 4, 0, 0}, 4, 4, "ponm lkji hgfe dcba"},
                    CopyCase{{3, 0, 1, 4}, 4, 4, "cb.. gf.. kj.. on.."},
                    CopyCase{{1, 1, 3, 3}, 4, 4, "fg.. jk.. .... ...."},
                    CopyCase{{-2, -2, 2, 2}, 4, 4, "ab.. ef.. .... ...."},
                    CopyCase{{2, 0, 6, 4}, 4, 4, "cd.. gh.. kl.. op.."},
                    CopyCase{{0, 0, 4, 4}, 2, 3, "ab ef ij"},
                    CopyCase{{0, 0, 4, 4}, 6, 5, "abcd.. efgh.. ijkl.. mnop.. ......"},
                    CopyCase{{5, 0, 6, 4}, 2, 2, ".. .."},
                    CopyCase{{0, 0, -1, 4}, 2, 2, ".. .."},
                    CopyCase{{0, 5, 4, 6}, 2, 2, ".. .."},
                    CopyCase{{2, 2, 2, 4}, 2, 2, ".. .."}));

TEST(Copy, LargerSourceFillsOnlyTheDestination) {
    Bytes source(10 * 10 * 4);
    for (size_t i = 0; i < 100; ++i) source[i * 4] = uint8_t(i);
    Bytes destination(4 * 4 * 4);
    // Only the 4x4 corner fits, and each destination row y still reads source row y with its
    // 10-pixel stride.
    CopyPixels(LockOver(source, 10, 10, kA8), LockOver(destination, 4, 4, kA8), {0, 0, 10, 10});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(destination[size_t(y * 4 + x) * 4], y * 10 + x);
}

TEST(Copy, HonoursPaddedAndNegativePitches) {
    // A bottom-up 2x2 24-bit image with 2 padding bytes per row.
    Bytes memory = {'c', 0, 0, 'd', 0, 0, 0, 0, 'a', 0, 0, 'b', 0, 0, 0, 0};
    // bits points at the last stored row and the pitch of -8 steps back to the first. Row 0 is 'a'
    // and 'b', and each 8-byte row is two 3-byte pixels plus 2 padding bytes.
    ImageLock src{2, 2, -8, memory.data() + 8, k24};
    Bytes destination(2 * 2 * 4, '.');
    CopyPixels(src, LockOver(destination, 2, 2, kA8), {0, 0, 2, 2});
    EXPECT_EQ(Letters(destination, 2, 2), "ab cd");
}

struct StretchCase {
    Rect2D<int32_t> destination;
    Rect2D<int32_t> source;
    std::string expected;  // a 4x4 destination
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.source << "onto" << c.destination; }

class Stretch : public testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, ScalesByNearestNeighbourAfterClipping) {
    const StretchCase& c = GetParam();
    Bytes source = LetterSource(4, 4);
    Bytes destination(4 * 4 * 4, '.');
    // Each destination pixel takes the nearest source pixel by stepping through the source
    // rectangle.
    StretchPixels(LockOver(source, 4, 4, kA8), LockOver(destination, 4, 4, kA8), c.destination,
                  c.source);
    EXPECT_EQ(Letters(destination, 4, 4), c.expected);
}

// {0,0,3,3} stretched onto 4x4 steps 0.75, sampling columns 0, 0.75, 1.5 and 2.25, so it picks 0,
// 0, 1, 2 and gives "aabc". With the destination clipped to width 2 first, {-2,0,2,4} steps 4/2 =
// 2 and takes a and c. A source clipped to {0,0,4,4} copies as is, and a reversed or empty
// destination draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Stretch,
    testing::Values(StretchCase{{0, 0, 4, 4}, {0, 0, 4, 4}, "abcd efgh ijkl mnop"},
                    StretchCase{{0, 0, 4, 4}, {0, 0, 2, 2}, "aabb aabb eeff eeff"},
                    StretchCase{{0, 0, 2, 2}, {0, 0, 4, 4}, "ac.. ik.. .... ...."},
                    StretchCase{{0, 0, 4, 4}, {4, 0, 0, 4}, "dcba hgfe lkji ponm"},
                    StretchCase{{0, 0, 4, 4}, {0, 4, 4, 0}, "mnop ijkl efgh abcd"},
                    // Columns add a truncated offset to the start; rows truncate the sum.
                    StretchCase{{0, 0, 4, 4}, {4, 4, 2, 2}, "ppoo llkk llkk hhgg"},
                    StretchCase{{0, 0, 4, 4}, {0, 0, 3, 3}, "aabc aabc eefg iijk"},
                    StretchCase{{1, 1, 3, 3}, {0, 0, 4, 4}, ".... .ac. .ik. ...."},
                    // The destination is clipped before the step is taken.
                    StretchCase{{-2, 0, 2, 4}, {0, 0, 4, 4}, "ac.. eg.. ik.. mo.."},
                    StretchCase{{0, 0, 4, 4}, {-4, 0, 4, 4}, "abcd efgh ijkl mnop"},
                    StretchCase{{4, 0, 0, 4}, {0, 0, 4, 4}, ".... .... .... ...."},
                    StretchCase{{0, 2, 4, 2}, {0, 0, 4, 4}, ".... .... .... ...."},
                    StretchCase{{5, 0, 6, 4}, {0, 0, 4, 4}, ".... .... .... ...."},
                    StretchCase{{0, 0, 4, 4}, {5, 0, 6, 4}, ".... .... .... ...."},
                    StretchCase{{0, 0, 4, 4}, {4, 0, 4, 4}, ".... .... .... ...."}));

TEST(Stretch, AccumulatesStepsInSinglePrecision) {
    // 21 columns onto 9: exact arithmetic would pick column 14 for the
    // seventh pixel; the single-precision accumulator reaches 13.999999.
    Bytes source(21 * 4);
    for (size_t i = 0; i < 21; ++i) source[i * 4] = uint8_t(i);
    Bytes destination(9 * 4);
    StretchPixels(LockOver(source, 21, 1, kA8), LockOver(destination, 9, 1, kA8), {0, 0, 9, 1},
                  {0, 0, 21, 1});
    // The step is 21/9, about 2.333; the seventh value lands on 13 where exact arithmetic gives
    // 14.
    const int expected[] = {0, 2, 4, 7, 9, 11, 13, 16, 18};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(destination[i * 4], expected[i]) << i;
}

TEST(Stretch, LongSpansNeverSampleOutsideTheSource) {
    // Accumulated rounding over thousands of steps must not reach past the
    // last source column (the sanitizer watches the reads).
    const int32_t width = 3, wide = 100000;
    Bytes source(size_t(width) * 4, 7);
    Bytes destination(size_t(wide) * 4);
    StretchPixels(LockOver(source, width, 1, kA8), LockOver(destination, wide, 1, kA8),
                  {0, 0, wide, 1}, {0, 0, width, 1});
    // Every source byte is 7, so the last pixel reads 7 only if it sampled a source pixel.
    EXPECT_EQ(destination[size_t(wide - 1) * 4], 7);
}

}  // namespace
}  // namespace vell

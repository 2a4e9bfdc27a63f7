#include "core/image/pixel_copy.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vell {
namespace {

struct Bgra {
    uint8_t b, g, r, a;
};

template <int F>
constexpr int32_t kBytes = F == PIXELFORMAT_R5G6B5 ? 2 : F == PIXELFORMAT_R8G8B8 ? 3 : 4;

// X8R8G8B8 and A8R8G8B8 sources are read alike except for the alpha an
// A8R8G8B8 destination receives.
template <int S>
inline Bgra Read(const uint8_t* s) {
    if constexpr (S == PIXELFORMAT_R5G6B5) {
        const uint32_t word = s[0] | (s[1] << 8);
        // The top bits of each field land in place; the low bits stay zero.
        return {uint8_t(word << 3), uint8_t((word >> 3) & 0xFC), uint8_t((word >> 8) & 0xF8), 255};
    } else if constexpr (S == PIXELFORMAT_A8R8G8B8) {
        return {s[0], s[1], s[2], s[3]};
    } else {
        return {s[0], s[1], s[2], 255};
    }
}

// An X8R8G8B8 destination keeps its fourth byte.
template <int D>
inline void Write(Bgra p, uint8_t* d) {
    if constexpr (D == PIXELFORMAT_R5G6B5) {
        const uint32_t word = ((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3);
        d[0] = uint8_t(word);
        d[1] = uint8_t(word >> 8);
    } else {
        d[0] = p.b;
        d[1] = p.g;
        d[2] = p.r;
        if constexpr (D == PIXELFORMAT_A8R8G8B8) d[3] = p.a;
    }
}

// 16 -> 16 goes through Read/Write unchanged: unpacking keeps every field's
// bits and packing puts them back.
template <int S, int D>
inline void Convert(const uint8_t* s, uint8_t* d) {
    Write<D>(Read<S>(s), d);
}

struct CopyJob {
    const uint8_t* src;    // first source pixel read
    ptrdiff_t srcColStep;  // bytes to the next source pixel (negative: leftwards)
    ptrdiff_t srcRowStep;  // bytes to the next source row (negative: upwards)
    uint8_t* dst;
    ptrdiff_t dstPitch;
    int32_t cols;
    int32_t rows;
};

template <int S, int D>
void CopyRows(const CopyJob& job) {
    const uint8_t* srcRow = job.src;
    uint8_t* dstRow = job.dst;
    // Same layout read forwards is a plain byte copy (X8R8G8B8 must keep the
    // destination's fourth bytes, so it is not).
    const bool plain = S == D && D != PIXELFORMAT_X8R8G8B8 && job.srcColStep > 0;
    for (int32_t y = 0; y < job.rows; ++y) {
        if (plain) {
            std::memcpy(dstRow, srcRow, size_t(job.cols) * kBytes<S>);
        } else {
            const uint8_t* s = srcRow;
            uint8_t* d = dstRow;
            for (int32_t x = 0; x < job.cols; ++x, s += job.srcColStep, d += kBytes<D>)
                Convert<S, D>(s, d);
        }
        srcRow += job.srcRowStep;
        dstRow += job.dstPitch;
    }
}

struct StretchJob {
    const uint8_t* srcBits;
    ptrdiff_t srcPitch;
    int32_t startCol;
    float stepX;
    float startRow;
    float stepY;
    // Sampling stays inside the source image even when the single-precision
    // accumulators drift past the rectangle over long spans.
    int32_t lastCol, lastRow;
    uint8_t* dst;  // destination's first pixel written
    ptrdiff_t dstPitch;
    int32_t cols;
    int32_t rows;
};

template <int S, int D>
void StretchRows(const StretchJob& job) {
    float accY = job.startRow;
    uint8_t* dstRow = job.dst;
    for (int32_t y = 0; y < job.rows; ++y) {
        const int32_t row = std::clamp(static_cast<int32_t>(accY), 0, job.lastRow);
        const uint8_t* srcRow = job.srcBits + row * job.srcPitch;
        uint8_t* d = dstRow;
        float accX = 0.0f;
        for (int32_t x = 0; x < job.cols; ++x, d += kBytes<D>) {
            const int32_t col =
                std::clamp(job.startCol + static_cast<int32_t>(accX), 0, job.lastCol);
            Convert<S, D>(srcRow + ptrdiff_t(col) * kBytes<S>, d);
            accX += job.stepX;
        }
        accY += job.stepY;
        dstRow += job.dstPitch;
    }
}

// One instance per (source, destination) pair, indexed by (S - 1) * 4 + (D - 1).
template <class Job, template <int, int> class Routine, int... I>
constexpr auto MakeTable(std::integer_sequence<int, I...>) {
    return std::array<void (*)(const Job&), sizeof...(I)>{&Routine<I / 4 + 1, I % 4 + 1>::Run...};
}
template <int S, int D>
struct CopyRoutine {
    static void Run(const CopyJob& job) { CopyRows<S, D>(job); }
};
template <int S, int D>
struct StretchRoutine {
    static void Run(const StretchJob& job) { StretchRows<S, D>(job); }
};
constexpr auto kCopy = MakeTable<CopyJob, CopyRoutine>(std::make_integer_sequence<int, 16>());
constexpr auto kStretch =
    MakeTable<StretchJob, StretchRoutine>(std::make_integer_sequence<int, 16>());

size_t PairIndex(const ImageLock& src, const ImageLock& dst) {
    return size_t(src.format - 1) * 4 + size_t(dst.format - 1);
}

bool Usable(const ImageLock& lock) {
    return lock.bits && lock.width > 0 && lock.height > 0 && BytesPerPixel(lock.format) != 0;
}

// Rejects a rectangle lying wholly outside (0, 0, width, height), then
// intersects it field by field, which keeps a reversed rectangle reversed.
bool Clip(Rect2D<int32_t>& r, int32_t width, int32_t height) {
    if (r.right < 0 || r.left > width || r.bottom < 0 || r.top > height) return false;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    return true;
}

const uint8_t* PixelAt(const ImageLock& lock, int32_t x, int32_t y) {
    return static_cast<const uint8_t*>(lock.bits) + ptrdiff_t(y) * lock.pitch +
           ptrdiff_t(x) * BytesPerPixel(lock.format);
}

}  // namespace

int32_t BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PIXELFORMAT_R5G6B5: return 2;
        case PIXELFORMAT_R8G8B8: return 3;
        case PIXELFORMAT_X8R8G8B8:
        case PIXELFORMAT_A8R8G8B8: return 4;
    }
    return 0;
}

void CopyPixels(const ImageLock& src, const ImageLock& dst, const Rect2D<int32_t>& srcRect) {
    Rect2D<int32_t> r = srcRect;
    if (!Usable(src) || !Usable(dst) || !Clip(r, src.width, src.height)) return;
    const int32_t spanX = r.right - r.left;
    const int32_t spanY = r.bottom - r.top;
    CopyJob job;
    job.cols = std::min(spanX < 0 ? -spanX : spanX, dst.width);
    job.rows = std::min(spanY < 0 ? -spanY : spanY, dst.height);
    if (job.cols == 0 || job.rows == 0) return;
    job.src = PixelAt(src, spanX < 0 ? r.left - 1 : r.left, spanY < 0 ? r.top - 1 : r.top);
    job.srcColStep = spanX < 0 ? -BytesPerPixel(src.format) : BytesPerPixel(src.format);
    job.srcRowStep = spanY < 0 ? -ptrdiff_t(src.pitch) : ptrdiff_t(src.pitch);
    job.dst = static_cast<uint8_t*>(dst.bits);
    job.dstPitch = dst.pitch;
    kCopy[PairIndex(src, dst)](job);
}

void StretchPixels(const ImageLock& src, const ImageLock& dst, const Rect2D<int32_t>& dstRect,
                   const Rect2D<int32_t>& srcRect) {
    Rect2D<int32_t> d = dstRect;
    Rect2D<int32_t> s = srcRect;
    if (!Usable(src) || !Usable(dst) || !Clip(d, dst.width, dst.height) ||
        !Clip(s, src.width, src.height))
        return;
    StretchJob job;
    job.cols = d.right - d.left;
    job.rows = d.bottom - d.top;
    const int32_t spanX = s.right - s.left;
    const int32_t spanY = s.bottom - s.top;
    // An empty source has no pixel to sample.
    if (job.cols <= 0 || job.rows <= 0 || spanX == 0 || spanY == 0) return;
    job.stepX = float(spanX) / float(job.cols);
    job.stepY = float(spanY) / float(job.rows);
    job.startCol = spanX < 0 ? s.left - 1 : s.left;
    job.startRow = float(spanY < 0 ? s.top - 1 : s.top);
    job.lastCol = src.width - 1;
    job.lastRow = src.height - 1;
    job.srcBits = static_cast<const uint8_t*>(src.bits);
    job.srcPitch = src.pitch;
    job.dst = const_cast<uint8_t*>(PixelAt(dst, d.left, d.top));
    job.dstPitch = dst.pitch;
    kStretch[PairIndex(src, dst)](job);
}

}  // namespace vell

/*
 * Timing and string helpers shared by the benchmarks: BestSeconds keeps the fastest of several
 * steady-clock runs, and Widen copies a char string into UTF-16.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace bench {

// Best of `runs` timings of run, in seconds.
inline double BestSeconds(const std::function<void()>& run, int runs = 5) {
    // The first run always replaces 1e9; with runs <= 0, 1e9 is returned.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

inline std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace bench

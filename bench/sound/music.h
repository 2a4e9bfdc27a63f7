#pragma once

#include <cmath>
#include <random>
#include <vector>

// Something like music for the benchmarks: drifting tones over soft noise,
// interleaved stereo, so the encoder has real work and the file a realistic
// size.
inline std::vector<float> Music(int seconds, int rate) {
    std::vector<float> samples(static_cast<size_t>(seconds) * rate * 2);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = 0.2 * std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t) +
                            0.15 * std::sin(2 * M_PI * 330 * t) * std::sin(2 * M_PI * 0.5 * t);
        samples[2 * i] = static_cast<float>(tone) + noise(random);
        samples[2 * i + 1] = static_cast<float>(tone * 0.8) + noise(random);
    }
    return samples;
}

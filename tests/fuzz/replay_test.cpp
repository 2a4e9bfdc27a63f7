// Replays every fuzz target's seeds and past crashing inputs through the
// target's own harness: each must run through without a sanitizer report.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_targets.h"

#define ENTRY(target) extern "C" int Fuzz_##target(const uint8_t* data, size_t size);
REPLAY_TARGETS(ENTRY)
#undef ENTRY

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
#define ENTRY(target) {#target, Fuzz_##target},
    REPLAY_TARGETS(ENTRY)
#undef ENTRY
};

std::vector<std::filesystem::path> InputsOf(const std::string& target) {
    std::vector<std::filesystem::path> inputs;
    for (const char* root : {VELL_FUZZ_SEEDS, VELL_FUZZ_REGRESSIONS}) {
        const std::filesystem::path folder = std::filesystem::path(root) / target;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) inputs.push_back(entry.path());
    }
    return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndPastCrashesRunCleanly) {
    const std::vector<std::filesystem::path> inputs = InputsOf(GetParam().name);
    EXPECT_FALSE(inputs.empty());
    for (const std::filesystem::path& path : inputs) {
        SCOPED_TRACE(path.string());
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

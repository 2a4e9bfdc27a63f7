/*
 * Builds the test movies by piping raw RGB pictures into ffmpeg, optionally muxed with a generated
 * sine, and keeps each result in a cache directory under a name derived from its recipe. Generate
 * skips files that already exist and writes new ones under a per-process temporary name before
 * renaming them into place. MakeMovie and the two sound file makers all share that path.
 */
#include "test_movies.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace vell::test {
namespace {

// Every recipe field goes into the hashed string; the extension is appended after the hash so the
// file keeps its container suffix.
std::string Key(const MovieRecipe& r) {
    const std::string all = std::to_string(r.width) + "x" + std::to_string(r.height) + "-" +
                            std::to_string(r.seconds) + r.videoCodec + r.soundCodec;
    return std::to_string(std::hash<std::string>()(all)) + "." + r.extension;
}

std::vector<uint8_t> Picture(const MovieRecipe& r, const Scene& scene) {
    std::vector<uint8_t> rgb(size_t(r.width) * r.height * 3);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Rows from height / 2 down are the bottom colour; above them, columns left of width /
            // 2 are the left colour. For 30x24 that split is at row 12 and column 15.
            const Rgb c = y >= r.height / 2 ? scene.bottom : x < r.width / 2 ? scene.topLeft : scene.topRight;
            // Three bytes per pixel in R, G, B order, matching -pix_fmt rgb24.
            uint8_t* p = &rgb[(size_t(y) * r.width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return rgb;
}

// Generated into a private name and renamed, so that test processes running
// side by side never see half a file.
template <class Make>
std::string Generate(const std::string& name, Make make) {
    const std::string path = GeneratedPath(name);
    // A cached file is returned without being rebuilt, so a recipe change that keeps the same name
    // is not picked up.
    if (std::filesystem::exists(path)) return path;
    const std::string partial = path + "." + std::to_string(getpid()) + ".part";
    // A failed build returns an empty path instead of a file name.
    if (!make(partial)) return {};
    // Renaming within one directory replaces the name in a single step, so a reader sees either no
    // file or a complete one.
    std::filesystem::rename(partial, path);
    return path;
}

}  // namespace

std::string GeneratedPath(const std::string& name) {
    // The directory is created on every call, so each caller may write into it at once.
    std::filesystem::create_directories(VELL_MOVIE_CACHE_DIR);
    return std::string(VELL_MOVIE_CACHE_DIR) + "/" + name;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string MakeMovie(const MovieRecipe& r) {
    return Generate(Key(r), [&](const std::string& out) {
        // ffmpeg reads the raw pictures from standard input at kPicturesPerSecond pictures a
        // second.
        std::string command = "ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " +
                              std::to_string(r.width) + "x" + std::to_string(r.height) + " -r " +
                              std::to_string(kPicturesPerSecond) + " -i -";
        // The sine runs for the same number of seconds as the pictures.
        if (!r.soundCodec.empty())
            command += " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(r.seconds) +
                       " " + r.soundCodec;
        // mkv and avi choose their muxers; any other extension is written as mp4.
        command += " " + r.videoCodec + " -f " + (r.extension == "mkv" ? "matroska" : r.extension == "avi" ? "avi" : "mp4") +
                   " " + out;
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) return false;
        // Each second writes kPicturesPerSecond copies of one picture, with scenes cycling modulo
        // the number of scenes.
        for (int s = 0; s < r.seconds; ++s) {
            const std::vector<uint8_t> picture = Picture(r, kScenes[s % kScenes.size()]);
            for (int i = 0; i < kPicturesPerSecond; ++i) std::fwrite(picture.data(), 1, picture.size(), pipe);
        }
        // pclose returns ffmpeg's exit status, so only a clean exit counts as success.
        return pclose(pipe) == 0;
    });
}

std::string MakeSoundOnlyFile() {
    return Generate("sound-only.m4a", [](const std::string& out) {
        return RunCommand("ffmpeg -v error -nostdin -y -f lavfi -i sine=duration=1 -c:a aac -f mp4 " + out);
    });
}

std::string MakeSoundWithCoverFile() {
    return Generate("sound-with-cover.m4a", [](const std::string& out) {
        // A single MJPEG frame is marked as an attached picture, so the file holds a picture
        // stream that is only a cover.
        return RunCommand(
            "ffmpeg -v error -nostdin -y -f lavfi -i sine=duration=1 -f lavfi -i color=red:s=16x16:d=0.1 "
            "-map 0 -map 1 -frames:v 1 -c:a aac -c:v mjpeg -disposition:v:0 attached_pic -f mp4 " + out);
    });
}

}  // namespace vell::test

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vell::test {

struct Rgb {
    uint8_t r, g, b;
};

// Each picture of a test movie is three flat areas: the top half split into
// a left and a right colour, and the bottom half in a third.
struct Scene {
    Rgb topLeft, topRight, bottom;
};

// One scene per second, ten pictures a second.
inline const std::vector<Scene> kScenes = {
    {{220, 30, 30}, {30, 200, 60}, {40, 60, 220}},
    {{230, 220, 40}, {40, 60, 220}, {220, 30, 30}},
    {{30, 200, 60}, {235, 235, 235}, {230, 220, 40}},
};
constexpr int kPicturesPerSecond = 10;

struct MovieRecipe {
    int width = 64;
    int height = 48;
    int seconds = 3;
    // ffmpeg arguments for the codecs; sound, when asked for, is a sine.
    std::string videoCodec = "-c:v libx264 -crf 12 -pix_fmt yuv420p";
    std::string soundCodec{};  // empty: no sound track
    std::string extension = "mp4";
};

// Makes the movie with Debian's ffmpeg, once per recipe: movies are kept in
// the build tree for later runs. Returns its path.
std::string MakeMovie(const MovieRecipe& recipe);
// A file with only a sound track.
std::string MakeSoundOnlyFile();
// A sound file whose only picture is its cover.
std::string MakeSoundWithCoverFile();
// Runs a shell command; true when it exits with 0.
bool RunCommand(const std::string& command);
// Where generated files go.
std::string GeneratedPath(const std::string& name);

}  // namespace vell::test

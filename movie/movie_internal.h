#pragma once

#include "movie/media_player.h"
#include "vell/movie.h"

namespace vell::movie {

// The player behind a movie made by this library (null when unloaded), for
// tests and benchmarks that read its statistics.
MediaPlayer* PlayerOf(IMovie* movie);

}  // namespace vell::movie

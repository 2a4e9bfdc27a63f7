#pragma once

#include <cstdint>
#include <string>

#include "vell/mixed_file_manager.h"
#include "vell/ref.h"

namespace brelt {

// What config.xml says, with its defaults; read once at start.
struct HostConfig {
    std::u16string title;
    int32_t width = 640;
    int32_t height = 480;
    int32_t fps = 60;
    vell::Ref<vell::IMixedFileManager> fileManager;
};

// Gives `config` its defaults, then reads config.xml from the current
// directory over them. A missing or broken file leaves the defaults.
void LoadConfig(HostConfig& config);

}  // namespace brelt

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vell {

// An effect file parsed but not compiled (the format is in docs/effects.md).
// A state left unset by a pass keeps whatever the device had.
struct EffectPassDesc {
    enum State : int32_t { UNSET = -1 };
    static constexpr uint32_t kNoProgram = UINT32_MAX;

    std::string name;
    uint32_t vertexProgram = kNoProgram;  // index into EffectDesc::programs
    uint32_t fragmentProgram = kNoProgram;
    int32_t blend = UNSET;          // BlendMode
    int32_t cull = UNSET;           // CullMode
    int32_t depthTest = UNSET;      // 0 or 1
    int32_t depthWrite = UNSET;     // 0 or 1
    int32_t filter = UNSET;         // TextureFilter of the pass's textures
};

struct EffectTechniqueDesc {
    std::string name;
    std::vector<EffectPassDesc> passes;
};

struct EffectProgramDesc {
    enum Stage : uint32_t { VERTEX, FRAGMENT };

    std::string name;
    Stage stage = VERTEX;
    uint32_t firstLine = 0;  // of the source in the file, for compiler messages
    std::string source;
};

struct EffectDesc {
    std::vector<EffectProgramDesc> programs;
    std::vector<EffectTechniqueDesc> techniques;
};

// False with a message naming the line when the text is not a valid effect.
bool ParseEffect(std::string_view text, EffectDesc* effect, std::string* message);

}  // namespace vell

#pragma once

#include <epoxy/gl.h>

namespace vell {

// The one program that draws vertex streams: pre-transformed positions in
// pixels of the current target, vertex colour, times the stage-0 texture.
class GlProgram {
public:
    static constexpr GLuint kPosition = 0;
    static constexpr GLuint kColor = 1;
    static constexpr GLuint kTexCoord = 2;

    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    bool Build();
    void Use(float viewportWidth, float viewportHeight, bool textured) const;

private:
    GLuint program_ = 0;
    GLint viewportSize_ = -1;
    GLint textured_ = -1;
};

}  // namespace vell

#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>

#include "graphics/renderer/device.h"
#include "graphics/gl/gl_context.h"

namespace vell {

// The fixed-function stages of the 2D drawers on OpenGL: two programs
// (texture x vertex colour, and vertex colour alone), the two vertex formats
// and one stream buffer that takes each batch in a single upload.
class GlFixedFunction {
public:
    explicit GlFixedFunction(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
    GlFixedFunction(const GlFixedFunction&) = delete;
    GlFixedFunction& operator=(const GlFixedFunction&) = delete;
    ~GlFixedFunction();

    bool Build();
    bool SetFormat(uint32_t fvf);
    bool SetStageState(uint32_t stage, TextureStageState state, uint32_t value);
    void Upload(const void* vertices, uint32_t count, uint32_t stride);
    // textureBound: stage 0 has a texture.
    bool Draw(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount, const Viewport& viewport,
              bool textureBound);

private:
    struct Program {
        GLuint name = 0;
        GLint viewportSize = -1;
        GLint pixelOffset = -1;
    };
    enum Format { FORMAT_TEXTURED, FORMAT_COLORED, FORMAT_COUNT };
    struct Stage {
        uint32_t colorOp = TEXTUREOP_MODULATE;
        uint32_t colorArg1 = TEXTUREARG_TEXTURE;
        uint32_t colorArg2 = TEXTUREARG_CURRENT;
    };

    bool BuildProgram(const char* fragmentSource, Program* program);
    void BuildFormat(Format format);
    const Program& ProgramFor(bool textureBound) const;

    std::shared_ptr<GlContext> context_;
    Program textured_;
    Program colored_;
    GLuint buffer_ = 0;
    std::array<GLuint, FORMAT_COUNT> vertexArrays_{};
    int format_ = -1;
    Stage stage0_;
    uint32_t uploadedCount_ = 0;
    uint32_t uploadedStride_ = 0;
};

}  // namespace vell

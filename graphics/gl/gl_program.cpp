#include "graphics/gl/gl_program.h"

#include "graphics/gl/gl_shader.h"

namespace vell {

namespace {

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D stage0;
uniform bool textured;
out vec4 fragColor;
void main() {
    fragColor = textured ? vColor * texture(stage0, vTexCoord) : vColor;
}
)";

}  // namespace

GlProgram::~GlProgram() { glDeleteProgram(program_); }

bool GlProgram::Build() {
    program_ = BuildGlProgram(kPixelVertexShader, kFragmentShader);
    if (!program_) return false;
    viewportSize_ = glGetUniformLocation(program_, "viewportSize");
    textured_ = glGetUniformLocation(program_, "textured");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "stage0"), 0);
    return true;
}

void GlProgram::Use(float viewportWidth, float viewportHeight, bool textured) const {
    glUseProgram(program_);
    glUniform2f(viewportSize_, viewportWidth, viewportHeight);
    glUniform1i(textured_, textured ? 1 : 0);
}

}  // namespace vell

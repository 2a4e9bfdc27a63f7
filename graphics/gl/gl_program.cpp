#include "graphics/gl/gl_program.h"

#include "graphics/gl/gl_shader.h"

namespace vell {

namespace {

// Row 0 of every GL image here is the top of the picture, so pixel y maps
// to NDC without a flip; Present flips once when it shows the back buffer.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform vec2 viewportSize;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = vec4(position.xy / viewportSize * 2.0 - 1.0, position.z * 2.0 - 1.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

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
    program_ = BuildGlProgram(kVertexShader, kFragmentShader);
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

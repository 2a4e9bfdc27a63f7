#include "graphics/gl/gl_program.h"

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

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() { glDeleteProgram(program_); }

bool GlProgram::Build() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    if (program_) glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return false;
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

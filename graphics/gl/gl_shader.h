#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace vell {

// The vertex stage of the built-in programs. Positions are pre-transformed,
// in pixels of the current target (shifted by pixelOffset, zero unless set):
// a quad from (0, 0) to (w, h) covers exactly the pixels [0, w) x [0, h).
// Row 0 of every GL image here is the top of the picture, so pixel y maps to
// NDC without a flip; Present flips once when it shows the back buffer.
inline constexpr const char* kPixelVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform vec2 viewportSize;
uniform vec2 pixelOffset;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = vec4((position.xy + pixelOffset) / viewportSize * 2.0 - 1.0, position.z * 2.0 - 1.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

// Compiles one shader stage; 0 when it does not compile. The compiler's
// messages, if any, are appended to log when it is given.
GLuint CompileGlShader(GLenum kind, std::string_view source, std::string* log = nullptr);

// Links a program from two compiled stages (which stay the caller's), with
// the vertex inputs bound to the locations the device feeds; 0 when it does
// not link. The linker's messages, if any, are appended to log when given.
GLuint LinkGlProgram(GLuint vertex, GLuint fragment, std::string* log = nullptr);

// Both steps from sources, the stages deleted again; 0 on failure.
GLuint BuildGlProgram(std::string_view vertexSource, std::string_view fragmentSource);

}  // namespace vell

#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace vell {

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

/*
 * Compiles GLSL stages and links them into a program whose vertex inputs sit at GlProgram's fixed
 * attribute locations, copying the driver's info logs into an optional string. BuildGlProgram
 * chains CompileGlShader and LinkGlProgram and then deletes the stage objects, so only the program
 * outlives it.
 */
#include "graphics/gl/gl_shader.h"

#include "graphics/gl/gl_program.h"

namespace vell {

namespace {

// The reported length counts the terminating NUL, so the buffer is filled whole and appended
// through c_str, which stops before that NUL; a length of zero means there is no log.
void AppendInfoLog(GLuint object, bool program, std::string* log) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return;
    std::string text(static_cast<std::size_t>(length), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    log->append(text.c_str());
}

}  // namespace

GLuint CompileGlShader(GLenum kind, std::string_view source, std::string* log) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // Passing the length explicitly lets a string_view that is not NUL-terminated be compiled.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    if (log) AppendInfoLog(shader, false, log);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

GLuint LinkGlProgram(GLuint vertex, GLuint fragment, std::string* log) {
    const GLuint program = glCreateProgram();
    // Attribute bindings take effect only at link time, so they must precede glLinkProgram.
    glBindAttribLocation(program, GlProgram::kPosition, "position");
    glBindAttribLocation(program, GlProgram::kColor, "color");
    glBindAttribLocation(program, GlProgram::kTexCoord, "texCoord");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Detaching right after the link lets a later glDeleteShader free the stages.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    if (log) AppendInfoLog(program, true, log);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    glDeleteProgram(program);
    return 0;
}

GLuint BuildGlProgram(std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vertex = CompileGlShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileGlShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = vertex && fragment ? LinkGlProgram(vertex, fragment) : 0;
    // GL ignores a zero name, so both stages are deleted whether or not they compiled.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

}  // namespace vell

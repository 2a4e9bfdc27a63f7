/*
 * Draws white textured square sprites into an offscreen texture using an OpenGL 3.3 core shader
 * pair. Initialize builds the program, a vertex array that describes the Vertex layout over one
 * buffer, and a framebuffer with a width x height texture attached; Frame needs it to have
 * succeeded. Frame rebuilds six vertices per sprite on the CPU and uploads them all at once. It
 * then issues one draw per run of adjacent sprites that share a texture index, and waits with
 * glFinish so that GPU time falls inside the caller's timing.
 */
#include "raw_gl_sprites.h"

namespace {

// Maps pixel positions to clip space. With a width of 640, x = 0 goes to -1, x = 320 to 0 and x =
// 640 to 1, and z in 0..1 goes to -1..1. The fourth position component is ignored and w is fixed
// at 1.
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

// White vertex colours make the output equal to the texture sample.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D image;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(image, vTexCoord);
}
)";

// Compile status is not queried here, so a bad shader shows up only as a failed link in
// Initialize.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

bool RawGlSprites::Initialize(int width, int height, const std::vector<GLuint>& textures) {
    width_ = width;
    height_ = height;
    textures_ = textures;
    program_ = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Shaders attached to program_ stay alive until the program is deleted, so deleting them here
    // only marks them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // A failed link returns before the buffer, vertex array and framebuffer are generated, so
    // those handles stay 0.
    if (ok != GL_TRUE) return false;
    viewportSize_ = glGetUniformLocation(program_, "viewportSize");

    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // Offsets follow Vertex: four floats at bytes 0..15, the packed colour at 16, and u and v at
    // 20 and 24. The stride is 28.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    // Size GL_BGRA with normalised unsigned bytes reads the packed colour as four 0..1 components
    // in BGRA byte order.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    glBindVertexArray(0);

    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    // Allocates storage only; no pixel data is uploaded.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

RawGlSprites::~RawGlSprites() {
    glDeleteProgram(program_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &target_);
}

void RawGlSprites::Frame(const std::vector<Sprite>& sprites, float size) {
    // Six vertices per sprite, two triangles each. vertices_ is reused across frames, so its
    // capacity only grows.
    vertices_.resize(sprites.size() * 6);
    Vertex* v = vertices_.data();
    for (const Sprite& s : sprites) {
        // For a sprite at (10, 20) with size 32, this gives l = 10, t = 20, r = 42 and b = 52.
        const float l = s.x, t = s.y, r = s.x + size, b = s.y + size;
        const uint32_t c = 0xFFFFFFFF;
        v[0] = {l, t, 0, 1, c, 0, 0};
        v[1] = {r, t, 0, 1, c, 1, 0};
        v[2] = {r, b, 0, 1, c, 1, 1};
        // The triangles (v0, v1, v2) and (v3, v4, v5) share the diagonal from v0 to v2.
        v[3] = v[0];
        v[4] = v[2];
        v[5] = {l, b, 0, 1, c, 0, 1};
        v += 6;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glUseProgram(program_);
    glUniform2f(viewportSize_, static_cast<float>(width_), static_cast<float>(height_));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    size_t first = 0;
    // Only adjacent sprites are grouped. Texture indexes 0, 0, 1, 0 give three draws: 12 vertices
    // from 0, 6 from 12, and 6 from 18.
    while (first < sprites.size()) {
        size_t end = first;
        while (end < sprites.size() && sprites[end].texture == sprites[first].texture) ++end;
        // Each sprite's texture index must be below the count of textures passed to Initialize.
        glBindTexture(GL_TEXTURE_2D, textures_[sprites[first].texture]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
        first = end;
    }
    // Blocks until every queued GL command has completed.
    glFinish();
}

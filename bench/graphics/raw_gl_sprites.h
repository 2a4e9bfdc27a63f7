#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

// The least a program can do to draw textured quads on OpenGL: one vertex
// buffer filled once per frame and one draw call per run of one texture,
// into a framebuffer of its own.
class RawGlSprites {
public:
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    struct Sprite {
        float x, y;
        uint32_t texture;  // index into the textures
    };

    bool Initialize(int width, int height, const std::vector<GLuint>& textures);
    ~RawGlSprites();
    // Fills, uploads and draws the sprites (each size x size pixels), then waits for the GPU.
    void Frame(const std::vector<Sprite>& sprites, float size);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<GLuint> textures_;
    std::vector<Vertex> vertices_;
    GLuint program_ = 0;
    GLuint buffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint framebuffer_ = 0;
    GLuint target_ = 0;
    GLint viewportSize_ = -1;
};

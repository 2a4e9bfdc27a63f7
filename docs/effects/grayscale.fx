# Grayscale: draws a texture (typically a render target) in shades of grey,
# multiplied by a tint colour. The quad's positions are in clip space and are
# multiplied by a transform, identity unless the game sets one.

vertex quad
#version 330 core
in vec4 position;
in vec2 texCoord;
uniform mat4 transform = mat4(1.0);
out vec2 uv;
void main() {
    gl_Position = vec4(position.xyz, 1.0) * transform;
    uv = texCoord;
}
end

fragment gray
#version 330 core
uniform sampler2D source;
uniform vec4 tint = vec4(1.0);
in vec2 uv;
out vec4 fragColor;
void main() {
    vec4 c = texture(source, uv);
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(vec3(luma), c.a) * tint;
}
end

technique grayscale
pass
program quad gray
blend none
cull none
depth-test off
depth-write off
filter point

#version 330 core
// enemy sprites: textured 2D vertices (position, colour, tint word, texture coordinates)
uniform mat4 Proj;
in vec4 inPos;
in vec4 inColor;
in vec4 inTint;
in vec2 inTex;
out vec4 vColor;
out vec2 vTex;
void main() {
    gl_Position = Proj * inPos;
    vColor = inColor;
    vTex = inTex;
}

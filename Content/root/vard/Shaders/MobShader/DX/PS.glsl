#version 330 core
// enemy sprites: "color2" recolours the sprite while keeping its shading.
// rgb is the colour, a how strongly it replaces the sprite's own colours (0 keeps them, 1 paints the
// sprite's brightness in that colour). A light rim of the colour keeps the outline readable on dark art.
uniform sampler2D TextureSampler;
uniform vec4 color2;
in vec4 vColor;
in vec2 vTex;
out vec4 outColor;
void main() {
    vec4 t = texture(TextureSampler, vTex);
    float light = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    vec3 painted = clamp(color2.rgb * (0.35 + 1.3 * light), 0.0, 1.0);
    vec3 rgb = mix(t.rgb, painted, clamp(color2.a, 0.0, 1.0));
    outColor = vec4(rgb, t.a) * vColor;
}

#version 330 core
// enemy sprites: "color2" is the enemy's fill colour. Its rgb gives the sprite that hue while the sprite
// keeps its own light and shade; its alpha says how much of the hue is laid on (0 none, 1 all of it).
// White, the colour of most enemies, leaves the picture as drawn; light colours tint gently; a grey fill
// darkens the sprite only half as much as it would by plain multiplying, so dark art stays readable.
uniform sampler2D TextureSampler;
uniform vec4 color2;
in vec4 vColor;
in vec2 vTex;
out vec4 outColor;
void main() {
    vec4 t = texture(TextureSampler, vTex);
    float fillLight = dot(color2.rgb, vec3(0.299, 0.587, 0.114));
    vec3 hue = color2.rgb / max(fillLight, 0.25);
    vec3 tinted = clamp(t.rgb * hue * mix(1.0, fillLight, 0.5), 0.0, 1.0);
    vec3 rgb = mix(t.rgb, tinted, clamp(color2.a, 0.0, 1.0));
    outColor = vec4(rgb, t.a) * vColor;
}

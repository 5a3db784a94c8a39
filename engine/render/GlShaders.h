#pragma once
// Internal to engine/render: the GLSL ES 3.00 programs, the same text on phones and on the desktop.
namespace engine::shaders {

// Every mesh draw but the blob shadows and the silhouettes: lit surfaces and outlines (the same shape grown
// and turned inside out). Light and haze are worked out at the vertices: the surfaces are flat or finely rounded, and
// their polygons small against the haze's depth (the large flat square is a grid for that), so it looks the
// same as per pixel, and a pixel costs no more than its colour — which is what a software renderer spends
// its time on.
inline constexpr const char* kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_emission;
layout(location = 10) in vec4 i_params;

uniform mat4 u_viewProj;
uniform highp int u_mode;
uniform float u_outlineAlongPos;
uniform float u_twoSided;     // 1: no face is culled, so a surface seen from behind is lit on that side
uniform vec3 u_eye;
uniform vec3 u_lightDir;      // towards the light, unit
uniform vec3 u_lightColor;    // times its intensity
uniform vec3 u_ambientSky;    // times the ambient intensity
uniform vec3 u_ambientGround;
uniform vec3 u_rimColor;
uniform vec3 u_fogColor;
uniform vec3 u_fog;           // start, end, amount
uniform float u_outlineDarkness;

out vec4 v_color;

void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    mat3 m3 = mat3(m);
    // Inverse transpose of a scale-rotate matrix without a matrix inverse: divide by the squared scales.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = m3 * (a_normal / max(s2, vec3(1e-12)));
    float nl = length(n);
    n = nl > 1e-12 ? n / nl : vec3(0.0, 1.0, 0.0);
    vec4 wp = m * vec4(a_pos, 1.0);
    if (u_mode == 1) {
        vec3 d = n;
        if (u_outlineAlongPos > 0.5) {
            vec3 p = m3 * a_pos;
            float pl = length(p);
            if (pl > 1e-5) d = p / pl;
        }
        wp.xyz += d * i_params.y;
    }
    gl_Position = u_viewProj * wp;
    vec4 tint = i_color * a_color;
    vec3 base = tint.rgb;
    vec3 c;
    if (u_mode == 1) {
        c = base * u_outlineDarkness;
    } else if (i_emission.a > 0.5) {
        c = base;
    } else {
        vec3 V = normalize(u_eye - wp.xyz);
        if (u_twoSided > 0.5 && dot(n, V) < 0.0) n = -n;
        // Half-Lambert: the shadow side still reads its colour, nothing goes black.
        float wrap = dot(n, u_lightDir) * 0.5 + 0.5;
        wrap *= wrap;
        vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
        float f = 1.0 - clamp(dot(n, V), 0.0, 1.0);
        float rim = f * f * f * i_params.x;
        c = base * (ambient + u_lightColor * wrap) + u_rimColor * rim * (0.35 + 0.65 * wrap);
    }
    c += i_emission.rgb;
    float d = distance(u_eye, wp.xyz);
    float haze = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0) * u_fog.z;
    v_color = vec4(mix(c, u_fogColor, haze), tint.a);
}
)";

inline constexpr const char* kSceneFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// Silhouettes of what a nearer surface hides (a pick-up behind a wall): its own colour, flat and lightened, in
// diagonal stripes of full and faint opacity, so a key seen through a wall never reads as one lying in front
// of it. A program of its own, so the stripes cost nothing anywhere else.
inline constexpr const char* kSilhouetteVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
    vec4 tint = i_color * a_color;
    v_color = vec4(mix(tint.rgb, vec3(1.0), 0.15), tint.a);
    gl_Position = u_viewProj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
}
)";

inline constexpr const char* kSilhouetteFragment = R"(#version 300 es
precision mediump float;
uniform float u_stripe;  // pixels of one full and one faint stripe together
in vec4 v_color;
out vec4 o_color;
void main() {
    float band = mod(gl_FragCoord.x + gl_FragCoord.y, u_stripe);
    o_color = vec4(v_color.rgb, band < u_stripe * 0.5 ? v_color.a : v_color.a * 0.45);
}
)";

// Blob shadows: a flat square on the ground with an even core that fades smoothly to nothing at the rim.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out float v_alpha;
void main() {
    v_uv = a_uv;
    v_alpha = i_color.a;
    gl_Position = u_viewProj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
uniform vec3 u_shadowColor;
in vec2 v_uv;
in float v_alpha;
out vec4 o_color;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    o_color = vec4(u_shadowColor, v_alpha * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

// Background: one triangle over the whole screen with a vertical gradient.
inline constexpr const char* kSkyVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 u_top;
uniform vec3 u_bottom;
uniform vec2 u_size;
out vec4 o_color;
void main() {
    vec2 q = gl_FragCoord.xy / u_size;
    vec3 c = mix(u_bottom, u_top, smoothstep(0.0, 1.0, q.y));
    // A soft glow in the middle keeps the frame from looking flat.
    float glow = 1.0 - smoothstep(0.0, 0.75, length((q - vec2(0.5, 0.45)) * vec2(1.0, 0.8)));
    c = mix(c, vec3(1.0), glow * 0.12);
    // Dither against banding on 8-bit screens.
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    o_color = vec4(c + (n - 0.5) / 255.0, 1.0);
}
)";

// 2D overlay: pixels in, premultiplied colour out.
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = texture(u_tex, v_uv) * v_color;
}
)";

// The overdraw view: every fragment adds the same small amount, whatever it would have drawn, so a pixel's
// colour counts how often it was shaded. Blue counts exactly (one step of 255); red and green rise faster
// so the picture reads as heat: dark red where a pixel is shaded once, bright red at 8, yellow from 32.
inline constexpr const char* kOverdrawFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() {
    o_color = vec4(1.0 / 8.0, 1.0 / 32.0, 1.0 / 255.0, 0.0);
}
)";

}  // namespace engine::shaders

// GLSL ES 3.00 sources of the draw passes. Kept to what WebGL2 and phone drivers accept.
// Fragment stages run in highp, which OpenGL ES 3.0 guarantees there: a software rasteriser that
// honours mediump emulates 16-bit floats and rounds after every operation, which made the UI's
// rounded shapes cost five times as much per pixel as the same sums in full precision.
#pragma once

namespace engine::gles3 {

// Solid draws of instanced meshes: lit, unlit and outlines. Per instance: model matrix and colour
// (for the outline pass the colour's alpha carries the outline width). The faces are flat or
// gently curved, so the light and the fog are worked out per vertex and the fragment stage only
// writes the interpolated colour: most of a frame's pixels cost one varying and one store.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
uniform float u_outline;
uniform float u_lit;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
out vec4 v_color;
void main() {
    mat3 m = mat3(i_model0.xyz, i_model1.xyz, i_model2.xyz);
    // Normals go through the cofactor matrix, the inverse transpose up to the determinant's scale,
    // signed so that a mirroring transform keeps them facing out.
    vec3 c0 = cross(m[1], m[2]), c1 = cross(m[2], m[0]), c2 = cross(m[0], m[1]);
    vec3 n = normalize(mat3(c0, c1, c2) * a_normal) * sign(dot(m[0], c0));
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    vec4 c;
    if (u_outline > 0.0) {
        world.xyz += n * i_color.a;
        c = vec4(i_color.rgb, 1.0);
    } else {
        c = a_color * i_color;
        if (u_lit > 0.5) c.rgb *= u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);
    }
    float fog = u_fog.z * clamp((length(world.xyz - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    v_color = vec4(mix(c.rgb, u_fogColor, fog), c.a);
    gl_Position = u_viewProj * world;
}
)";

// The fragment stage of the solid draws and of the water: the colour worked out per vertex.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// The water: gentle waves moved per vertex, and its shading per vertex too (the light, the
// fresnel toward the sky, the sun's highlight, the fog): the waves are long and low, so every term
// changes slowly across a cell of the plane, and the water's many pixels cost what a tile's do.
inline constexpr const char* kWaterVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
uniform float u_wave;
uniform float u_time;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
out vec4 v_color;
void main() {
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    float p1 = world.x * 0.35 + u_time * 1.1;
    float p2 = world.z * 0.45 + u_time * 0.8;
    world.y += u_wave * 0.5 * (sin(p1) + sin(p2));
    vec3 n = normalize(vec3(-u_wave * 0.175 * cos(p1), 1.0, -u_wave * 0.225 * cos(p2)));
    vec4 color = a_color * i_color;
    vec3 c = color.rgb * (u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0));
    vec3 toEye = normalize(u_eye - world.xyz);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 h = normalize(toEye - u_lightDir);
    float highlight = pow(max(dot(n, h), 0.0), 60.0);
    c = mix(c, u_fogColor, fresnel * 0.6) + u_lightColor * highlight * 0.6;
    float fog = u_fog.z * clamp((length(world.xyz - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    v_color = vec4(mix(c, u_fogColor, fog), mix(color.a, 1.0, fresnel));
    gl_Position = u_viewProj * world;
}
)";

// The sky: one triangle over the viewport at the far plane, a gradient from the horizon colour to
// the zenith colour. It is drawn after the solid draws with the depth test, so it shades only the
// pixels nothing covers.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in float v_t;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
    float t = clamp(v_t, 0.0, 1.0);
    o_color = vec4(mix(u_horizon, u_top, t * t * (3.0 - 2.0 * t)), 1.0);
}
)";

// Quads of particles, labels and the UI. The texture is either the glyph atlas (coverage in red)
// or an RGBA sprite. Shape quads cut a rounded rectangle, circle or ring out of themselves with a
// distance function in pixel units, so their edges stay smooth at any size.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_shape2;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_shape2;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_shape2 = a_shape2;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_shape2;
uniform sampler2D u_texture;
uniform float u_rgba;
out vec4 o_color;
void main() {
    vec4 texel = texture(u_texture, v_uv);
    vec4 c = u_rgba > 0.5 ? texel * v_color : vec4(v_color.rgb, v_color.a * texel.r);
    if (v_shape2.z > 0.5) {
        vec2 q = abs(v_shape.xy) - v_shape.zw + vec2(v_shape2.x);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape2.x;
        float soft = max(v_shape2.w, 0.0001);
        float coverage = clamp(0.5 - d / soft, 0.0, 1.0);
        if (v_shape2.y > 0.0) coverage *= clamp(0.5 + (d + v_shape2.y) / soft, 0.0, 1.0);
        c.a *= coverage;
    }
    if (c.a <= 0.002) discard;
    o_color = c;
}
)";

}  // namespace engine::gles3

// Shader text that the effects share.
#pragma once

#include <string>

namespace shaders {

/// Limited-range BT.601 from the three planes: `vec4 pictureAt(vec2 point)`.
inline constexpr char kPicturePrelude[] = R"(
precision highp float;
uniform sampler2D tex_y;
uniform sampler2D tex_u;
uniform sampler2D tex_v;
varying highp vec2 vTextureCoord;
vec4 pictureAt(vec2 p) {
    float y = 1.1643 * (texture2D(tex_y, p).r - 0.0625);
    float u = texture2D(tex_u, p).r - 0.5;
    float v = texture2D(tex_v, p).r - 0.5;
    return vec4(y + 1.5958 * v, y - 0.39173 * u - 0.81290 * v, y + 2.017 * u, 1.0);
}
)";

/// Position through `uMVPMatrix`, texture coordinate passed on.
inline constexpr char kMeshVertex[] = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoor;
uniform mat4 uMVPMatrix;
varying highp vec2 vTextureCoord;
void main() {
    gl_Position = uMVPMatrix * vec4(aPosition, 1.0);
    vTextureCoord = aTexCoor;
}
)";

/// A flat quad: `a_position` through `u_mapMatrix`, `a_texCoord` passed on as `v_texCoord`.
inline constexpr char kTexturedVertex[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mapMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mapMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

/// A fragment shader: the prelude, then `body`, which defines main().
inline std::string fragment(const char* body) {
    return std::string(kPicturePrelude) + body;
}

} // namespace shaders

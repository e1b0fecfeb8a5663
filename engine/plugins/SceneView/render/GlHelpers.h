// What every effect draws with: shader and texture helpers, GL object owners and the matrix block.
// All of it needs the renderer's context current on the calling thread.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <span>
#include <utility>

namespace gles {

/// Drains and logs the pending GL errors.
void checkGlError(const char* operation);

/// 0 when the shader does not compile; the info log is logged.
GLuint buildShader(const char* source, GLenum type);
/// 0 when linking fails. Both shaders are deleted whatever the outcome.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource);

/// Uploads one 8-bit plane of tightly packed rows. A texture of that size already is only refilled.
void uploadPlane(GLuint texture, const uint8_t* data, int width, int height, std::array<int, 2>& specifiedSize);

/// Owns one GL name and deletes it with the matching call.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : m_name(name) {}
    GlName(GlName&& other) noexcept : m_name(std::exchange(other.m_name, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        reset(std::exchange(other.m_name, 0));
        return *this;
    }
    ~GlName() { reset(); }

    void reset(GLuint name = 0) {
        if (m_name != 0)
            Delete(m_name);
        m_name = name;
    }
    GLuint get() const { return m_name; }
    explicit operator bool() const { return m_name != 0; }

private:
    GLuint m_name = 0;
};

void deleteProgram(GLuint name);
void deleteBuffer(GLuint name);
void deleteTexture(GLuint name);

using Program = GlName<deleteProgram>;
using Buffer = GlName<deleteBuffer>;
using Texture = GlName<deleteTexture>;

Texture makeTexture();
/// A static vertex buffer holding `floats`.
Buffer makeVertexBuffer(std::span<const float> floats);

/// The picture's three planes, as the renderer hands them to an effect.
using PlaneTextures = std::array<GLuint, 3>;

/// Binds the planes to units 0, 1 and 2 and points the samplers `tex_y`, `tex_u`, `tex_v` (or the given names) there.
void bindPlanes(GLuint program, const PlaneTextures& planes, const char* const (&samplers)[3]);
void bindPlanes(GLuint program, const PlaneTextures& planes);

} // namespace gles

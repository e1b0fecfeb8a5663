// The half sphere of radius 6 that most fisheye views draw, built once into a vertex buffer.
#pragma once

#include "engine/plugins/SceneView/render/GlHelpers.h"

#include <functional>
#include <vector>

/// One vertex: position and texture coordinate.
struct MeshVertex {
    float x = 0, y = 0, z = 0;
    float s = 0, t = 0;
};

class DomeMesh {
public:
    static constexpr float kSpan = 3.14159f;
    static constexpr float kStep = kSpan * 0.015f;
    static constexpr float kRadius = 6.0f;

    /// The vertex at azimuth a and elevation b (radians); elevation 0 is the rim, pi/2 the pole.
    using VertexOf = std::function<MeshVertex(double a, double b)>;

    /// 134 columns of azimuth over [0, 2 span) and 34 rows of elevation over [0, span / 2), angles accumulated in
    /// double precision, two triangles a cell: 27336 vertices.
    static std::vector<MeshVertex> vertices(const VertexOf& vertexOf);
    /// The usual vertex: -R (sin a cos b, cos a cos b, zScale sin b), texture coordinate (a, b).
    static MeshVertex domeVertex(double a, double b, float zScale = 1.0f);

    void build(const VertexOf& vertexOf);
    /// Feeds `aPosition` and `aTexCoor` of the program in use and draws the triangles.
    void draw(GLuint program) const;
    int vertexCount() const { return m_count; }

private:
    gles::Buffer m_buffer;
    int m_count = 0;
};

/// Draws `count` interleaved vertices of `buffer` through `aPosition` (3 floats) and `aTexCoor` (2 floats) of the
/// program in use, and leaves neither the arrays enabled nor the buffer bound.
void drawVertices(GLuint program, GLuint buffer, GLenum mode, int count);

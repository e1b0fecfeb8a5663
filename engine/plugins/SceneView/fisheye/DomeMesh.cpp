/*
 * Tessellates a half sphere into a plain triangle list, uploads it and draws it through a
 * program's two attributes. build() takes the shape from a callback, so a view can supply its own
 * dome, and keeps the buffer and vertex count that draw() later hands to drawVertices(). build()
 * therefore has to run before draw() has anything to show.
 */
#include "DomeMesh.h"

#include <cmath>

std::vector<MeshVertex> DomeMesh::vertices(const VertexOf& vertexOf) {
    const double step = kStep;
    std::vector<MeshVertex> mesh;
    const auto columns = static_cast<size_t>(std::floor(2 * kSpan / kStep)) + 1;
    const auto rows = static_cast<size_t>(std::floor(kSpan / (2 * kStep))) + 1;
    mesh.reserve(columns * rows * 6);
    // The last cells start at 1.995 and 0.495 spans and end at 2.01 and 0.51, so the mesh overlaps
    // its own seam and reaches just past the pole instead of leaving a gap.
    for (double a = 0; a < 2 * kSpan; a += step)
        for (double b = 0; b < kSpan * 0.5; b += step)
            for (const auto& [da, db] : {std::pair{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}})
                mesh.push_back(vertexOf(a + da * step, b + db * step));
    return mesh;
}

MeshVertex DomeMesh::domeVertex(double a, double b, float zScale) {
    const auto x = static_cast<float>(std::sin(a) * std::cos(b));
    const auto y = static_cast<float>(std::cos(a) * std::cos(b));
    const auto z = static_cast<float>(std::sin(b));
    return {-kRadius * x, -kRadius * y, -kRadius * z * zScale, static_cast<float>(a), static_cast<float>(b)};
}

void DomeMesh::build(const VertexOf& vertexOf) {
    const std::vector<MeshVertex> mesh = vertices(vertexOf);
    // The vertices go in as one flat float array, which holds only while MeshVertex is exactly
    // five packed floats.
    m_buffer = gles::makeVertexBuffer({&mesh.front().x, mesh.size() * 5});
    m_count = static_cast<int>(mesh.size());
}

void DomeMesh::draw(GLuint program) const {
    drawVertices(program, m_buffer.get(), GL_TRIANGLES, m_count);
}

void drawVertices(GLuint program, GLuint buffer, GLenum mode, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLint position = glGetAttribLocation(program, "aPosition");
    const GLint texture = glGetAttribLocation(program, "aTexCoor");
    constexpr GLsizei kStride = sizeof(MeshVertex);
    // A location is -1 when the linked program has no such active attribute; that input is then
    // skipped.
    if (position >= 0) {
        glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
        glEnableVertexAttribArray(position);
    }
    if (texture >= 0) {
        glVertexAttribPointer(texture, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, s)));
        glEnableVertexAttribArray(texture);
    }
    glDrawArrays(mode, 0, count);
    for (const GLint attribute : {position, texture})
        if (attribute >= 0)
            glDisableVertexAttribArray(attribute);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

#pragma once

#include <algorithm>

#include "engine/include/QM2ConfigValues.h"

/// The faces that the client has named lately, by their id. Not thread-safe.
class FaceList {
public:
    /// A face replaces the one with its id; once the list is full, a new one replaces the oldest.
    void merge(const std::vector<QM2FaceInfo>& faces) {
        for (const QM2FaceInfo& face : faces) {
            const auto known = std::ranges::find(m_faces, face.dwImageID, &QM2FaceInfo::dwImageID);
            if (known != m_faces.end()) {
                *known = face;
            } else if (m_faces.size() < kMaxFaces) {
                m_faces.push_back(face);
            } else {
                m_faces[m_oldest] = face;
                m_oldest = (m_oldest + 1) % kMaxFaces;
            }
        }
    }

    const std::vector<QM2FaceInfo>& faces() const { return m_faces; }

private:
    static constexpr size_t kMaxFaces = 20;

    std::vector<QM2FaceInfo> m_faces;
    size_t m_oldest = 0;
};

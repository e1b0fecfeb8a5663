#pragma once

#include "GlHelpers.h"
#include "Matrix.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

/// A detected face as a frame's face list carries it, in picture pixels with the origin top left.
struct FaceRecord {
    uint32_t dwImageID = 0;
    int32_t dwGender = 0; ///< nonzero: male
    int32_t dwLabelValue = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::string name; ///< at most 31 characters; empty when unknown
};

/// Which parts of the overlay are drawn (QM2_CFG_DISPLAY_FACE_OPTION).
enum FaceOption : uint32_t {
    kFaceBox = 1,
    kFaceGender = 2,
    kFaceNumber = 4,
    kFaceName = 8,
};

/// Boxes round faces and up to three text lines beside each, drawn in the picture's own coordinates. Text comes from
/// a TrueType font, rasterised once into a table of the printable ASCII glyphs. Render thread only.
class FaceOverlay {
public:
    static constexpr size_t kMaxFaces = 50;
    static constexpr size_t kMaxLineLength = 50;

    FaceOverlay();
    ~FaceOverlay();

    /// False when the font cannot be used: boxes are still drawn, lines never.
    bool LoadFont(const std::string& path);
    void InitBoxShader();
    /// More than kMaxFaces are refused, and the faces before stay.
    bool SetFaces(const std::vector<FaceRecord>& faces, int videoWidth, int videoHeight, uint32_t option);
    /// texCoords: the picture quad's, for the text; mvp: the picture's.
    bool Draw(const std::array<float, 8>& texCoords, const Mat4& mvp);

    bool fontLoaded() const { return m_fontLoaded; }

private:
    struct Glyphs;

    bool DrawTextLine(const std::string& text, float x, float y, float size);
    bool RenderTextToTexture(const std::string& text, GLuint texture);

    std::unique_ptr<Glyphs> m_glyphs;
    bool m_fontLoaded = false;
    gles::Program m_textProgram;
    gles::Program m_boxProgram;
    gles::Texture m_lineTexture;
    float m_textRatio = 1;
    std::vector<FaceRecord> m_faces;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    uint32_t m_option = 0;
    std::vector<uint8_t> m_line;
    std::array<float, 8> m_texCoords{};
};

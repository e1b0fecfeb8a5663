#pragma once

#include "GlHelpers.h"
#include "Matrix.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>

/// One RGB or RGBA picture drawn as a blended rectangle over the video: the logo of a bitmap file, or a picture that
/// its owner uploads. Render thread only.
class QuadOverlay {
public:
    /// {x, y, width, height} in window fractions, x and y of the top-left corner.
    using Placement = std::array<float, 4>;
    /// Four vertices of three floats, and four texture coordinate pairs.
    using Quad = std::array<float, 12>;
    using TexCoords = std::array<float, 8>;

    /// Enables blending for the context. False when the program cannot be built: the overlay then draws nothing.
    bool Init();

    /// format is GL_RGB or GL_RGBA; the rows follow each other without padding.
    void UploadImage(const uint8_t* pixels, int width, int height, GLenum format);
    /// A bitmap of 24 or 32 bits a pixel whose rows carry no padding; anything else leaves the last picture.
    void LoadBmpFile(const std::filesystem::path& path, const Placement& placement);

    /// `positions` serve until a bitmap has given a placement. False with nothing to draw.
    bool Draw(const Quad& positions, const TexCoords& texCoords, const Mat4& matrix) const;

    bool hasPicture() const { return m_imageState != ImageState::None; }

private:
    enum class ImageState { None, TopFirst, BottomFirst };

    Quad placedQuad() const;

    ImageState m_imageState = ImageState::None;
    gles::Program m_program;
    gles::Texture m_texture;
    std::optional<Placement> m_placement;
};

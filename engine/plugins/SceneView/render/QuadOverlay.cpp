/*
 * Draws one picture as a blended strip of four vertices, taken from raw pixels or from a bitmap
 * file. Init has to succeed first, because uploading and drawing do nothing without the program.
 * LoadBmpFile checks the headers through BitmapHeader, notes the row order and passes the pixels
 * to UploadImage, which fills the texture. Draw then takes the caller's positions or the bitmap's
 * placement, whose vertex order follows the noted row order.
 */
#include "QuadOverlay.h"

#include "Shaders.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Bitmaps keep their pixels blue first; reading the components the other way round gives the right colours.
constexpr char kFragmentShader[] = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord).bgra;
}
)";

/// The fields of a bitmap file's headers that the overlay reads.
struct BitmapHeader {
    static constexpr size_t kMinimumFile = 45;

    // Gives nothing unless the headers agree with the file. The last field read ends at byte 30,
    // within the minimum size, so the reads stay inside the buffer.
    static std::optional<BitmapHeader> read(std::span<const uint8_t> file) {
        if (file.size() < kMinimumFile)
            return std::nullopt;
        // Copies into a zeroed 32-bit value, so a two-byte field leaves the upper bytes zero. The
        // result is the file's little-endian number on a little-endian host.
        const auto field = [&](size_t offset, size_t width) {
            uint32_t value = 0;
            std::memcpy(&value, file.data() + offset, width);
            return value;
        };
        BitmapHeader header{field(2, 4), field(10, 4), static_cast<int32_t>(field(18, 4)),
                            static_cast<int32_t>(field(22, 4)), static_cast<uint16_t>(field(28, 2))};
        // At 24 bits, 4x2 needs exactly 3 x 4 x 2 = 24 bytes after the offset. A 3x2 bitmap needs
        // 18, so one with rows padded to 12 bytes holds 24 and is refused. The height is negative
        // for top-first rows, hence the magnitude.
        const int64_t pixelBytes = int64_t{header.bitsPerPixel / 8} * header.width * std::abs(int64_t{header.height});
        if (header.fileSize != file.size() || (header.bitsPerPixel != 24 && header.bitsPerPixel != 32) ||
            header.pixelOffset > header.fileSize || header.width <= 0 ||
            int64_t{header.fileSize} - header.pixelOffset != pixelBytes)
            return std::nullopt;
        return header;
    }

    uint32_t fileSize = 0;
    uint32_t pixelOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
};

} // namespace

bool QuadOverlay::Init() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_program.reset(gles::buildProgram(shaders::kTexturedVertex, kFragmentShader));
    if (!m_program)
        return false;
    m_texture = gles::makeTexture();
    return true;
}

void QuadOverlay::UploadImage(const uint8_t* pixels, int width, int height, GLenum format) {
    if (!m_program)
        return;
    glBindTexture(GL_TEXTURE_2D, m_texture.get());
    // With the default alignment of 4, a row of three RGB pixels would be read as 12 bytes instead
    // of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps, and none are made here. OpenGL ES 2 also needs
    // clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An order that LoadBmpFile has set just before its call is kept.
    if (m_imageState == ImageState::None)
        m_imageState = ImageState::TopFirst;
}

void QuadOverlay::LoadBmpFile(const std::filesystem::path& path, const Placement& placement) {
    std::ifstream stream(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the header check refuses.
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(stream), {}};
    const auto header = BitmapHeader::read(file);
    if (!header)
        return;
    // None makes UploadImage record TopFirst, the order that a negative height stands for.
    m_imageState = header->height < 0 ? ImageState::None : ImageState::BottomFirst;
    UploadImage(file.data() + header->pixelOffset, header->width, std::abs(header->height),
                header->bitsPerPixel == 24 ? GL_RGB : GL_RGBA);
    m_placement = placement;
}

QuadOverlay::Quad QuadOverlay::placedQuad() const {
    // Needs a placement, which Draw checks. {0.25, 0.25, 0.5, 0.5} gives left -0.5, top 0.5, right
    // 0.5 and bottom -0.5.
    const auto [x, y, width, height] = *m_placement;
    const auto left = static_cast<float>((double{x} - 0.5) * 2), top = static_cast<float>((0.5 - double{y}) * 2);
    const float right = left + 2 * width, bottom = top - 2 * height;
    // The texture coordinates are the same for both row orders, so the vertices swap top and
    // bottom instead.
    if (m_imageState == ImageState::TopFirst)
        return {left, bottom, 0, right, bottom, 0, left, top, 0, right, top, 0};
    return {left, top, 0, right, top, 0, left, bottom, 0, right, bottom, 0};
}

bool QuadOverlay::Draw(const Quad& positions, const TexCoords& texCoords, const Mat4& matrix) const {
    if (!m_program || m_imageState == ImageState::None)
        return false;
    const Quad quad = m_placement ? placedQuad() : positions;
    const GLuint program = m_program.get();
    glUseProgram(program);
    const GLint position = glGetAttribLocation(program, "a_position");
    const GLint texture = glGetAttribLocation(program, "a_texCoord");
    // OpenGL keeps the address and reads the floats at glDrawArrays, so quad has to live until
    // then.
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, quad.data());
    glEnableVertexAttribArray(position);
    glVertexAttribPointer(texture, 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
    glEnableVertexAttribArray(texture);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_mapMatrix"), 1, GL_FALSE, matrix.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture.get());
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(position);
    glDisableVertexAttribArray(texture);
    return true;
}

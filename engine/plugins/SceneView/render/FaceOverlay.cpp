/*
 * Turns a stored face list into GL line boxes and textured text quads. LoadFont and InitBoxShader
 * each build one program, and Draw works with whichever of the two exists. SetFaces only stores
 * its input; Draw converts picture pixels to clip coordinates and hands each text to DrawTextLine,
 * which has RenderTextToTexture rasterise it on the CPU. One texture and one pixel buffer serve
 * all lines, so a line has to be drawn before the next is rasterised, and m_textRatio carries its
 * shape from one step to the other.
 */
#include "FaceOverlay.h"

#include "Shaders.h"

#include "engine/platform/PlatLog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

namespace {

constexpr char kFirstGlyph = '!';
constexpr char kLastGlyph = '~';
// Pixel rows kept below the baseline for letters such as 'g'; it is added to the line height and
// taken off again when glyphs are placed.
constexpr int kDescenderMargin = 10;
// FreeType takes sizes in 1/64 point. At the 72 dpi passed with it a point is a pixel, so the em
// is 48 pixels.
constexpr FT_F26Dot6 kCharSize = 48 * 64;

// The texture supplies only coverage in its alpha channel, so the background of a line disappears
// only while blending is on.
constexpr char kTextFragment[] = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec3 u_color;
void main() {
    gl_FragColor = vec4(u_color, texture2D(u_texture, v_texCoord).a);
}
)";

constexpr char kBoxVertex[] = R"(
attribute vec4 a_position;
uniform mat4 u_mvpMatrix;
void main() {
    gl_Position = u_mvpMatrix * a_position;
}
)";

constexpr char kBoxFragment[] = R"(
precision mediump float;
uniform vec3 u_color;
void main() {
    gl_FragColor = vec4(u_color, 1.0);
}
)";

} // namespace

/// The FreeType objects and the rasterised glyphs of '!' to '~'.
struct FaceOverlay::Glyphs {
    // Also runs on a half-filled object when LoadFont gives up, hence the null checks. Glyphs and
    // face are released before the library that allocated them.
    ~Glyphs() {
        for (FT_BitmapGlyph glyph : table)
            FT_Done_Glyph(&glyph->root);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Valid for '!' to '~' only: 'a' (97) is entry 97 - 33 = 64. A space has no entry, so callers
    // handle it first.
    FT_BitmapGlyph glyph(char c) const { return table[static_cast<size_t>(c - kFirstGlyph)]; }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_BitmapGlyph> table;
    int lineHeight = 0;
    int spaceAdvance = 0;
};

FaceOverlay::FaceOverlay() = default;
FaceOverlay::~FaceOverlay() = default;

bool FaceOverlay::LoadFont(const std::string& path) {
    // Built in a local and moved to the member at the end, so a failed load frees its FreeType
    // objects and leaves m_glyphs as it was.
    auto glyphs = std::make_unique<Glyphs>();
    if (FT_Init_FreeType(&glyphs->library) != 0 || FT_New_Face(glyphs->library, path.c_str(), 0, &glyphs->face) != 0 ||
        FT_Set_Char_Size(glyphs->face, kCharSize, kCharSize, 72, 72) != 0)
        return false;
    FT_Pos advance = 0;
    for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
        FT_Glyph glyph = nullptr;
        // A character the font lacks has index 0, the font's "missing" glyph, so the table keeps
        // one entry per character and indexing by offset holds.
        if (FT_Load_Glyph(glyphs->face, FT_Get_Char_Index(glyphs->face, static_cast<FT_ULong>(c)), FT_LOAD_DEFAULT) !=
                0 ||
            FT_Get_Glyph(glyphs->face->glyph, &glyph) != 0)
            return false;
        // The 1 makes FreeType free the outline glyph once the bitmap replaces it. On failure the
        // outline is still ours to free.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
        glyphs->table.push_back(reinterpret_cast<FT_BitmapGlyph>(glyph));
        // Overwritten on each pass, so the value of '~' is the one used below.
        advance = glyphs->face->glyph->metrics.vertAdvance;
    }
    // A space is as wide as the bitmap of 'a'.
    glyphs->spaceAdvance = static_cast<int>(glyphs->glyph('a')->bitmap.width);
    // Advances are in 1/64 pixel: 3072 gives 48, plus the margin makes 58 rows.
    glyphs->lineHeight = static_cast<int>(advance / 64) + kDescenderMargin;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_textProgram.reset(gles::buildProgram(shaders::kTexturedVertex, kTextFragment));
    if (!m_textProgram)
        return false;
    m_lineTexture = gles::makeTexture();
    m_glyphs = std::move(glyphs);
    m_fontLoaded = true;
    return true;
}

void FaceOverlay::InitBoxShader() {
    m_boxProgram.reset(gles::buildProgram(kBoxVertex, kBoxFragment));
    // Line width is context state, so it stays in force for later line drawing too.
    glLineWidth(3.0f);
}

bool FaceOverlay::SetFaces(const std::vector<FaceRecord>& faces, int videoWidth, int videoHeight, uint32_t option) {
    // Refused before anything is stored, so the old option and picture size stay as well.
    if (faces.size() > kMaxFaces)
        return false;
    m_faces = faces;
    // An empty list clears the overlay but keeps the last picture size, whatever size came with
    // it.
    if (!faces.empty()) {
        m_videoWidth = videoWidth;
        m_videoHeight = videoHeight;
    }
    m_option = option;
    return true;
}

bool FaceOverlay::Draw(const std::array<float, 8>& texCoords, const Mat4& mvp) {
    if (!m_textProgram && !m_boxProgram)
        return false;
    m_texCoords = texCoords;
    const auto width = static_cast<float>(m_videoWidth), height = static_cast<float>(m_videoHeight);
    for (const FaceRecord& face : m_faces) {
        const std::array<float, 3> colour = face.dwGender != 0 ? std::array{0.f, 1.f, 0.f} : std::array{1.f, 0.f, 0.f};
        // The box is widened by a fifth of the face on every side, hence the factor 1.4. In a
        // picture 1000 wide, a face at left 400 with width 100 gives x0 = 2 * 380 / 1000 - 1 =
        // -0.24 and boxWidth 0.28, which is pixels 380 to 520. y is flipped because clip space
        // points up, so boxHeight is negative.
        const float x0 = 2 * (face.left - 0.2f * face.width) / width - 1;
        const float y0 = 1 - 2 * (face.top - 0.2f * face.height) / height;
        const float boxWidth = 2 * 1.4f * face.width / width, boxHeight = -2 * 1.4f * face.height / height;
        if ((m_option & kFaceBox) && m_boxProgram) {
            const float x1 = x0 + boxWidth, y1 = y0 + boxHeight;
            // Four separate segments: top, bottom, left and right edge.
            const std::array<float, 16> lines{x0, y0, x1, y0, x0, y1, x1, y1, x0, y0, x0, y1, x1, y0, x1, y1};
            const GLuint program = m_boxProgram.get();
            glUseProgram(program);
            glUniformMatrix4fv(glGetUniformLocation(program, "u_mvpMatrix"), 1, GL_FALSE, mvp.data());
            glUniform3fv(glGetUniformLocation(program, "u_color"), 1, colour.data());
            const GLint position = glGetAttribLocation(program, "a_position");
            // The vertices are read from client memory during the draw call, which requires that
            // no buffer is bound to GL_ARRAY_BUFFER.
            glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, lines.data());
            glEnableVertexAttribArray(position);
            glDrawArrays(GL_LINES, 0, 8);
            glDisableVertexAttribArray(position);
        }
        // Values below 2 hold at most the box bit, so there is no text to prepare.
        if (m_option < 2 || !m_fontLoaded)
            continue;
        std::vector<std::string> texts;
        if ((m_option & kFaceName) && !face.name.empty())
            texts.push_back(face.name);
        if (m_option & kFaceGender)
            texts.push_back(face.dwGender != 0 ? "male" : "female");
        if (m_option & kFaceNumber)
            texts.push_back(std::to_string(face.dwLabelValue));
        // Happens when only the name is wanted and it is empty. The offset lookup below needs at
        // least one line.
        if (texts.empty())
            continue;
        const GLuint program = m_textProgram.get();
        glUseProgram(program);
        const GLint texCoord = glGetAttribLocation(program, "a_texCoord");
        glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords.data());
        glEnableVertexAttribArray(texCoord);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_mapMatrix"), 1, GL_FALSE, mvp.data());
        glUniform3fv(glGetUniformLocation(program, "u_color"), 1, colour.data());
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        // Indexed by line count, to centre the block on the box. y is a line's bottom edge and
        // lines are 0.1 high, so one line spans -0.05 to 0.05, and three start at 0.05 and end at
        // -0.15.
        constexpr std::array kFirstLineOffset{-0.05f, 0.0f, 0.05f};
        float y = y0 + boxHeight / 2 + kFirstLineOffset[texts.size() - 1];
        for (const std::string& text : texts) {
            // A line that cannot be rendered leaves its place blank, since y moves on regardless.
            DrawTextLine(text, x0 + boxWidth + 0.01f, y, 0.1f);
            y -= 0.1f;
        }
        glDisableVertexAttribArray(texCoord);
    }
    return true;
}

// Relies on Draw having made the text program current, set its uniforms and texture coordinates
// and selected unit 0. Only the position attribute is set here.
bool FaceOverlay::DrawTextLine(const std::string& text, float x, float y, float size) {
    if (!RenderTextToTexture(text, m_lineTexture.get()))
        return false;
    const float right = x + m_textRatio * size;
    const std::array<float, 12> quad{x, y, 0, right, y, 0, x, y + size, 0, right, y + size, 0};
    const GLint position = glGetAttribLocation(m_textProgram.get(), "a_position");
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, quad.data());
    glEnableVertexAttribArray(position);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(position);
    return true;
}

bool FaceOverlay::RenderTextToTexture(const std::string& text, GLuint texture) {
    // Refusals happen before the upload, so the texture keeps its former content.
    if (text.size() > kMaxLineLength)
        return false;
    int width = 0;
    for (const char c : text) {
        // One character outside printable ASCII rejects the whole line. Bytes of multi-byte UTF-8
        // characters fail here whether char is signed or not.
        if (c < ' ' || c > kLastGlyph)
            return false;
        // The pen moves by left bearing plus bitmap width, not by the font's advance; the drawing
        // loop below must step the same way.
        width += c == ' ' ? m_glyphs->spaceAdvance
                          : m_glyphs->glyph(c)->left + static_cast<int>(m_glyphs->glyph(c)->bitmap.width);
    }
    // Rounded up to a multiple of 4: 101 becomes 104.
    width = (width + 3) / 4 * 4;
    const int height = m_glyphs->lineHeight;
    m_line.assign(static_cast<size_t>(width) * height, 0);
    for (int row = 0; row < height; ++row) {
        int pen = 0;
        for (const char c : text) {
            if (c == ' ') {
                pen += m_glyphs->spaceAdvance;
                continue;
            }
            const FT_BitmapGlyph glyph = m_glyphs->glyph(c);
            const FT_Bitmap& bitmap = glyph->bitmap;
            // Puts all glyphs on one baseline. With height 58 and top 34, the glyph's first row
            // lands on row 58 - 34 - 10 = 14.
            const int glyphRow = row - (height - glyph->top - kDescenderMargin);
            if (glyphRow >= 0 && glyphRow < static_cast<int>(bitmap.rows))
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int x = pen + glyph->left + static_cast<int>(column);
                    // A negative left bearing can put x before the line's start, so it is checked.
                    // Any coverage counts as full.
                    if (x >= 0 && x < width && bitmap.buffer[glyphRow * bitmap.pitch + column] != 0)
                        m_line[static_cast<size_t>(row) * width + x] = 255;
                }
            pen += glyph->left + static_cast<int>(bitmap.width);
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, m_line.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2.0 samples textures whose sides are not powers of two only with edge clamping and a
    // filter without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Width per unit of line height for DrawTextLine: 232 by 58 pixels gives 232 / 87, about 2.67,
    // so a line of size 0.1 is about 0.27 wide.
    m_textRatio = static_cast<float>(width) / (static_cast<float>(height) * 1.5f);
    return true;
}

/*
 * Draws the flat picture as a four-corner strip, with the logo or mark and then the face boxes
 * over it. Render rebuilds the projection when the window, picture shape, rotation or lens
 * correction changes, then Render_frame draws with whichever program is active. Gestures and
 * setters mostly just change state: zoom and shift are brought into range at the next draw, and
 * lens parameters wait there to be turned into GL state. Until a projection has been set up,
 * nothing is drawn and touch gestures are ignored.
 */
#include "CommonEffect.h"

#include "BuiltInMark.h"
#include "Shaders.h"
#include "engine/include/QM2Config.h"
#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by the plain and the correcting program, so Render_frame can look up the same attribute
// and matrix names in either.
constexpr char kVertexShader[] = R"(
attribute vec4 vPosition;
attribute vec2 a_texCoord;
uniform mat4 uMVPMatrix;
varying highp vec2 vTextureCoord;
void main() {
    gl_Position = uMVPMatrix * vec4(vPosition.xyz, 1.0);
    vTextureCoord = a_texCoord;
}
)";

// pictureAt is not defined in this body; shaders::fragment has to supply it together with the
// plane samplers.
constexpr char kFragmentBody[] = R"(
void main() {
    gl_FragColor = pictureAt(vTextureCoord);
}
)";

// Brown-Conrady lens correction in texture units; the planes are converted without range expansion.
constexpr char kDistortionFragmentBody[] = R"(
uniform float k1, k2, k3, p1, p2, fx, fy, ox, oy;
void main() {
    float x0 = (vTextureCoord.s - ox) / fx;
    float y0 = (vTextureCoord.t - oy) / fy;
    float r2 = x0 * x0 + y0 * y0;
    float k = 1.0 + k1 * r2 + k2 * r2 * r2 + k3 * r2 * r2 * r2;
    float x = (x0 * k + 2.0 * p1 * x0 * y0 + p2 * (r2 + 2.0 * x0 * x0)) * fx + ox;
    float y = (y0 * k + 2.0 * p2 * x0 * y0 + p1 * (r2 + 2.0 * y0 * y0)) * fy + oy;
    if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    float Y = texture2D(tex_y, vec2(x, y)).r;
    float U = texture2D(tex_u, vec2(x, y)).r - 0.5;
    float V = texture2D(tex_v, vec2(x, y)).r - 0.5;
    gl_FragColor = vec4(Y + 1.13983 * V, Y - 0.39465 * U - 0.58060 * V, Y + 2.03211 * U, 1.0);
}
)";

constexpr size_t kDistortionCount = 13;
/// Lens correction cuts the picture's height to this share.
constexpr float kCorrectedHeight = 0.83f;

// Index into m_texCoords. Angles other than 90, 180 and 270 count as unturned, so -90 or 360 gives
// 0.
int rotationIndex(int rotation) {
    switch (rotation) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

} // namespace

// Defined here because the header only declares it; the destructor must stay below this point,
// where unique_ptr can see the complete type.
struct CommonEffect::DistortionProgram {
    gles::Program program;
};

CommonEffect::CommonEffect() {
    for (int index = 0; index < 4; ++index)
        m_texCoords[index] = texCoordsFor(index * 90);
    // When Init fails the overlay is dropped. setLogo then does nothing, and Render_frame can
    // still show the correction mark.
    m_logo = std::make_unique<QuadOverlay>();
    if (!m_logo->Init())
        m_logo.reset();
}

CommonEffect::~CommonEffect() = default;

// Corners go in strip order, which must match texCoordsFor. For example (0.5, 0.5, 0.5, 0.5) fills
// the quarter from 0 to 1 in both axes. The logo is drawn on the same quad and moves with it.
void CommonEffect::setQuad(float halfWidth, float halfHeight, float centreX, float centreY) {
    const float left = centreX - halfWidth, right = centreX + halfWidth;
    const float bottom = centreY - halfHeight, top = centreY + halfHeight;
    m_vertices = {left, bottom, 0, right, bottom, 0, left, top, 0, right, top, 0};
}

// Unturned, the bottom corners get t = 1, so the texture's first row is on top. For 90 the texture
// corner (0, 0) lands top-right, a clockwise quarter turn; for 270 it lands bottom-left.
std::array<float, 8> CommonEffect::texCoordsFor(int rotation) {
    switch (rotationIndex(rotation)) {
    case 1: return {1, 1, 1, 0, 0, 1, 0, 0};
    case 2: return {1, 0, 0, 0, 1, 1, 0, 1}; // upside down and mirrored: a half turn
    case 3: return {0, 0, 0, 1, 1, 0, 1, 1};
    default: return {0, 1, 1, 1, 0, 0, 1, 0};
    }
}

// The sizes are only logged; drawing takes the window and picture sizes from each frame.
int CommonEffect::Initialize(int width, int height) {
    PlatLogPrintVerbose("[VideoRender] CommonEffect::Initialize %dx%d", width, height);
    m_program.reset(gles::buildProgram(kVertexShader, shaders::fragment(kFragmentBody).c_str()));
    SetEnableGLDepth(false);
    return 0;
}

void CommonEffect::setDistortion(const std::vector<double>* parameters) {
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_DISTORTION_PARAM m_pDistortionParam.dwCount: %zu.\r\n",
                 parameters ? parameters->size() : 0);
    // Null is stored as an empty list, which means "switch correction off". An unset optional
    // means "nothing new", so the two must not be mixed up.
    if (parameters)
        m_pendingDistortion = *parameters;
    else
        m_pendingDistortion = std::vector<double>();
}

// Keeps the pointer, not a copy: the callback object must live as long as drags can report through
// it.
void CommonEffect::setUiCallback(const QM2DisplayUiCallback* callback) {
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_UICALLBACK in.\r\n");
    m_uiCallback = callback;
}

void CommonEffect::setLogo(const QM2VideoLogo& logo) {
    if (m_logo)
        m_logo->LoadBmpFile(logo.path, {logo.x, logo.y, logo.width, logo.height});
}

// A path shorter than two characters counts as none. The font is loaded once, when the first drawn
// frame creates the face overlay, so the path has to be set before that.
void CommonEffect::setFontPath(const std::string& path) {
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_FONT_PATH .");
    m_fontPath = path.size() >= 2 ? path : std::string();
}

void CommonEffect::setFaceNames(const std::vector<QM2FaceInfo>* names, std::mutex* lock) {
    m_faceNames = names;
    m_faceNamesLock = lock;
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_FACE_MUTEX _pFaceInfoMutex:%p", static_cast<void*>(lock));
}

void CommonEffect::setFaceOption(uint32_t option) {
    m_faceOption = option;
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_FACE_OPTION m_dwFaceOption:%u.", option);
}

void CommonEffect::Render(const EffectFrame& frame) {
    // The pending parameters are applied only later, in Render_frame, so the height must be worked
    // out from what will be active then. With correction on, a 1080-row picture counts as 896
    // rows.
    const bool distortionChanged = m_pendingDistortion.has_value();
    int pictureHeight = frame.videoHeight;
    if (distortionChanged ? m_pendingDistortion->size() == kDistortionCount : m_distortionProgram != nullptr)
        pictureHeight = static_cast<int>(static_cast<float>(frame.videoHeight) * kCorrectedHeight);

    // A new picture shape or rotation needs a new projection as much as a new window does.
    const std::array picture{frame.videoWidth, pictureHeight, frame.rotation};
    const bool needsSetUp = frame.displayWidth != m_viewWidth || frame.displayHeight != m_viewHeight || !m_inited ||
                            distortionChanged || picture != m_projectedPicture;
    // A window size of zero keeps the previous projection and viewport, if there is one.
    if (needsSetUp && frame.displayWidth != 0 && frame.displayHeight != 0)
        setUpProjection(frame, pictureHeight);
    if (!m_inited) {
        PlatLogPrintVerbose("[VideoRender] CommonEffect::Render not set up");
        return;
    }
    ClearFrame();
    glViewport(0, 0, m_viewWidth, m_viewHeight);
    Render_frame(frame);
}

void CommonEffect::setUpProjection(const EffectFrame& frame, int pictureHeight) {
    // Cleared first, so that each early return leaves the effect undrawn and the next frame tries
    // again.
    m_inited = false;
    if (frame.displayWidth <= 10 || frame.displayHeight <= 10 || frame.videoWidth <= 0 || pictureHeight <= 0)
        return;
    // A quarter turn swaps the picture's sides, and its aspect ratio with them.
    const bool isTurned = frame.rotation == 90 || frame.rotation == 270;
    const float videoRatio = isTurned ? static_cast<float>(pictureHeight) / static_cast<float>(frame.videoWidth)
                                      : static_cast<float>(frame.videoWidth) / static_cast<float>(pictureHeight);
    const float windowRatio = static_cast<float>(frame.displayWidth) / static_cast<float>(frame.displayHeight);
    m_frustumX = m_frustumY = 1.0f;
    // Widening the visible range on one axis leaves the bars. A 640x480 picture in a 1600x900
    // window gives m_frustumX = 1.778 / 1.333 = 1.333, so the quad from -1 to 1 covers three
    // quarters of the width, 1200 pixels.
    if (windowRatio > videoRatio)
        m_frustumX = windowRatio / videoRatio;
    else
        m_frustumY = videoRatio / windowRatio;
    // The camera stands at z = 1 and the quad at z = 0, exactly on the near plane at distance 1.
    // These extents are therefore the visible range in quad units, and near and camera distance
    // must change together.
    m_matrix.setProjectFrustum(-m_frustumX, m_frustumX, -m_frustumY, m_frustumY, m_projectNear, m_projectFar);
    m_viewWidth = frame.displayWidth;
    m_viewHeight = frame.displayHeight;
    m_projectedPicture = {frame.videoWidth, pictureHeight, frame.rotation};
    m_inited = true;
}

void CommonEffect::applyDistortion() {
    if (!m_pendingDistortion)
        return;
    // Taking the value out leaves the optional unset, so the work below runs once per change and
    // not in every frame.
    m_distortion = std::exchange(m_pendingDistortion, std::nullopt).value();
    if (m_distortion.size() != kDistortionCount)
        m_distortion.clear();
    // The crop loop below recognises a corner by an exact 0. Starting from an already cropped
    // table, it would take both sides for the far one.
    for (int index = 0; index < 4; ++index)
        m_texCoords[index] = texCoordsFor(index * 90);
    if (m_distortion.empty()) {
        m_distortionProgram.reset();
        m_distortionMark.reset();
        return;
    }
    if (!m_distortionProgram) {
        auto program = std::make_unique<DistortionProgram>();
        program->program.reset(gles::buildProgram(kVertexShader, shaders::fragment(kDistortionFragmentBody).c_str()));
        // Without a program the picture goes on being drawn by the plain one, uncropped.
        if (!program->program)
            return;
        m_distortionProgram = std::move(program);
    }
    const GLuint program = m_distortionProgram->program.get();
    // glUniform1f writes to the program in use, and the values stay in that program, so they are
    // set only when the parameters change.
    glUseProgram(program);
    constexpr std::array kNames{"k1", "k2", "k3", "p1", "p2", "fx", "fy", "ox", "oy"};
    for (size_t index = 0; index < kNames.size(); ++index)
        glUniform1f(glGetUniformLocation(program, kNames[index]), static_cast<float>(m_distortion[index]));
    // Left and top are offsets from 0, right and bottom from 1, so the latter two are negative to
    // cut inwards. A left of 0.05 and a right of -0.05 keep 0.05 to 0.95 of the width.
    const auto left = static_cast<float>(m_distortion[10]), right = static_cast<float>(1 + m_distortion[12]);
    const auto top = static_cast<float>(m_distortion[11]), bottom = static_cast<float>(1 + m_distortion[9]);
    for (auto& set : m_texCoords)
        for (size_t index = 0; index < set.size(); index += 2) {
            set[index] = set[index] == 0 ? left : right;
            set[index + 1] = set[index + 1] == 0 ? top : bottom;
        }
    // The mark is uploaded once and kept through later parameter changes, until correction is
    // switched off.
    if (!m_distortionMark) {
        m_distortionMark = std::make_unique<QuadOverlay>();
        if (m_distortionMark->Init()) {
            const std::vector<uint8_t> mark = builtInMark();
            m_distortionMark->UploadImage(mark.data(), kMarkWidth, kMarkHeight, GL_RGBA);
        }
    }
}

void CommonEffect::Render_frame(const EffectFrame& frame) {
    // Has to come first: it can replace both the program and the texture coordinates picked below,
    // and it changes the program in use.
    applyDistortion();
    const GLuint program = m_distortionProgram ? m_distortionProgram->program.get() : m_program.get();
    glUseProgram(program);
    const std::array<float, 8>& texCoords = m_texCoords[rotationIndex(frame.rotation)];
    const GLint position = glGetAttribLocation(program, "vPosition");
    const GLint texture = glGetAttribLocation(program, "a_texCoord");
    // With a buffer bound, GL would read the pointers below as offsets into it instead of as
    // client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glEnableVertexAttribArray(position);
    glVertexAttribPointer(texture, 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
    glEnableVertexAttribArray(texture);

    Update_camposrot();
    const Mat4 mvp = m_matrix.finalMatrix();
    glUniformMatrix4fv(glGetUniformLocation(program, "uMVPMatrix"), 1, GL_FALSE, mvp.data());
    gles::bindPlanes(program, frame.planes);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(position);
    glDisableVertexAttribArray(texture);

    // Computed afresh, since m_texCoords may be cropped for lens correction and the overlays must
    // show their whole image.
    const std::array<float, 8> markTexCoords = texCoordsFor(frame.rotation);
    if (m_logo && m_logo->hasPicture()) {
        m_logo->Draw(m_vertices, markTexCoords, mvp);
    } else if (m_distortionMark) {
        // A fifth of the window wide, in the picture's bottom-right corner, in the mark's own proportion.
        const float left = 1 - 0.4f * m_frustumX;
        // The visible height is 2 * m_frustumY units. In a 1600x900 window with m_frustumY = 1,
        // the height is 0.711 times the mark's height-to-width proportion; 0.711 units are 320
        // pixels, a fifth of the window's width.
        const float top =
            -1 + m_frustumY * 0.4f * (static_cast<float>(m_viewWidth) / m_viewHeight) * kMarkHeight / kMarkWidth;
        m_distortionMark->Draw({left, -1, 0, 1, -1, 0, left, top, 0, 1, top, 0}, markTexCoords, mvp);
    }
    drawFaces(frame, mvp);
    // Pairs with the push in Update_camposrot; the two must stay balanced in each frame.
    m_matrix.pop();
}

void CommonEffect::drawFaces(const EffectFrame& frame, const Mat4& mvp) {
    if (!m_faceOverlay) {
        m_faceOverlay = std::make_unique<FaceOverlay>();
        if (m_fontPath.empty() || !m_faceOverlay->LoadFont(m_fontPath))
            PlatLogPrintVerbose("[VideoRender] GlesRenderEffect:: Render_frame _aiRectRender init warnning");
        m_faceOverlay->InitBoxShader();
    }
    // Leaves m_previousFaces alone, so names outlast frames without faces.
    if (m_faces.empty())
        return;
    // Names are filled in on a copy; m_faces stays as the caller gave it.
    std::vector<FaceRecord> faces = m_faces;
    {
        // Held while the caller's names are read and released before drawing. Without a mutex the
        // list is read unlocked.
        std::unique_lock<std::mutex> lock;
        if (m_faceNamesLock)
            lock = std::unique_lock(*m_faceNamesLock);
        if (m_faceNames)
            for (const QM2FaceInfo& entry : *m_faceNames)
                for (FaceRecord& face : faces)
                    if (entry.dwImageID == face.dwImageID && !entry.name.empty())
                        face.name = entry.name;
        // A face that lost its name keeps the one of a face of the last frame at about the same place.
        const int nearby = std::max(32, frame.videoWidth / 32), resized = std::max(18, frame.videoWidth / 16);
        // Left edge, width and height are compared, and the last match wins. At 1920 pixels wide,
        // the left edge and the width may differ by 60 and the height by 120; at 640, by 32, 32
        // and 40.
        for (FaceRecord& face : faces)
            if (face.name.empty())
                for (const FaceRecord& previous : m_previousFaces)
                    if (!previous.name.empty() && std::abs(face.left - previous.left) <= nearby &&
                        std::abs(face.width - previous.width) <= std::min(nearby, resized) &&
                        std::abs(face.height - previous.height) <= resized)
                        face.name = previous.name;
        // Stored with the carried names included, so a name passes on from frame to frame while
        // the face stays close.
        m_previousFaces = faces;
    }
    m_faceOverlay->SetFaces(faces, frame.videoWidth, frame.videoHeight, m_faceOption);
    m_faceOverlay->Draw(texCoordsFor(frame.rotation), mvp);
}

// The animation steps before the clamp, so that its result is also kept in range. The shift goes
// into the view and the zoom into the model, so the shift is in view units and does not grow with
// the zoom.
void CommonEffect::Update_camposrot() {
    UpdateZoomAnimation();
    ClampScaleAndTranslation();
    m_matrix.identity();
    m_matrix.push();
    MatrixLookAt(m_matrix.view, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    translate(m_matrix.view, m_transX, m_transY, 0);
    scale(m_matrix.model, m_scaleRatio, m_scaleRatio, 1);
}

void CommonEffect::ClampScaleAndTranslation() {
    // std::clamp needs its lower limit not above the upper one, and setMaxScale accepts values
    // below m_minScale.
    m_scaleRatio = std::clamp(m_scaleRatio, m_minScale, std::max(m_minScale, m_maxScale));
    // At zoom 1.5 the quad reaches from -1.5 to 1.5 and may shift by 0.5 before its border comes
    // inside -1 to 1. At zoom 1 the limit is 0, which centres the picture again.
    m_edgeX = m_edgeY = m_scaleRatio - 1;
    m_transX = std::clamp(m_transX, -m_edgeX, m_edgeX);
    m_transY = std::clamp(m_transY, -m_edgeY, m_edgeY);
}

// Advances one step per drawn frame, so its speed follows the frame rate: from 1 to 4 takes about
// 50 frames. Direction 0 means that zooming in or out is still to be chosen.
void CommonEffect::UpdateZoomAnimation() {
    if (!m_animating)
        return;
    if (m_animationDirection == 0) {
        if (m_minScale < m_scaleRatio && m_scaleRatio <= m_maxScale) {
            m_animationDirection = -1;
            // Spreads the shift over the zoom steps so that both end together. From zoom 4 with a
            // shift of 1.5, the step is 1.5 * 0.06 / 3 = 0.03, and 50 steps bring the shift to 0
            // and the zoom to 1. The 0.06 must equal m_animationScaleStep.
            m_animationStepX = m_transX * 0.06f / (m_scaleRatio - m_minScale);
            m_animationStepY = m_transY * 0.06f / (m_scaleRatio - m_minScale);
        } else if (m_scaleRatio <= m_minScale) {
            m_animationStepX = m_animationStepY = 0;
            m_animationDirection = 1;
        }
    }
    const auto direction = static_cast<float>(m_animationDirection);
    m_transX += m_animationStepX * direction;
    m_scaleRatio += m_animationScaleStep * direction;
    m_transY += m_animationStepY * direction;
    // The last step can overshoot, so the zoom is set to the exact limit; direction 0 lets the
    // next double click choose again.
    if (m_animationDirection < 0 && m_scaleRatio <= m_minScale) {
        m_scaleRatio = m_minScale;
        m_animationDirection = 0;
        m_animating = false;
    } else if (m_animationDirection > 0 && m_scaleRatio >= m_maxScale) {
        m_scaleRatio = m_maxScale;
        m_animationDirection = 0;
        m_animating = false;
    }
}

void CommonEffect::OnTouchPinch(float zoomRate, float, float) {
    if (!m_inited)
        return;
    m_animating = false;
    // Only the side of 1 counts, not the size of the rate: 1.2 and 3 both add 0.055, while 1 or
    // less takes it off. The result may leave the range until the next draw clamps it.
    m_scaleRatio += zoomRate > 1.0f ? 0.055f : -0.055f;
}

// Only raises the flag; UpdateZoomAnimation picks the direction at the next draw.
void CommonEffect::OnDoubleClick(float x, float y) {
    if (m_inited && x >= 0 && x <= static_cast<float>(m_viewWidth) && y >= 0 && y <= static_cast<float>(m_viewHeight))
        m_animating = true;
}

void CommonEffect::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    if (!m_inited || curX <= 0 || curX > static_cast<float>(m_viewWidth) || curY <= 0 ||
        curY > static_cast<float>(m_viewHeight))
        return;
    const float dx = curX - prevX, dy = curY - prevY;
    // Touch y and view y run in opposite directions, hence the minus. A drag of 100 pixels at zoom
    // 2 shifts by 0.2 view units.
    m_transY -= dy * 0.001f * m_scaleRatio;
    m_transX += dx * 0.001f * m_scaleRatio;
    // Jitter of up to 0.4 pixels does not stop a running zoom.
    if (std::abs(dx) + std::abs(dy) > 0.4f)
        m_animating = false;
    // The limits are those of the last draw, while the shift is not clamped yet. At zoom 1 they
    // are 0, so even the first drag counts as reaching an edge.
    if (-m_edgeX < m_transX && m_transX < m_edgeX && -m_edgeY < m_transY && m_transY < m_edgeY)
        return;
    enum Edge : uint32_t { kNone = 0, kTop = 1, kLeft = 2, kBottom = 4, kRight = 8 };
    // The larger component decides, so one edge at most is reported per move, and an exact
    // diagonal reports none. kRight goes with growing x, kTop with growing y.
    const bool isAcross = std::abs(dx) > std::abs(dy), isDown = std::abs(dy) > std::abs(dx);
    Edge edge = kNone;
    if (m_transX >= m_edgeX && dx > 0 && isAcross)
        edge = kRight;
    else if (m_transX <= -m_edgeX && dx < 0 && isAcross)
        edge = kLeft;
    else if (m_transY <= -m_edgeY && dy > 0 && isDown)
        edge = kTop;
    else if (m_transY >= m_edgeY && dy < 0 && isDown)
        edge = kBottom;
    if (edge != kNone)
        reportToUi(m_uiCallback, QM2_CFG_DISPLAY_EDGE_REACHED, edge);
}

// Limited here too, because a pinch can leave the stored zoom out of range until the next draw:
// 0.945 is returned as 1.
float CommonEffect::GetScaleRatio() const {
    return std::max(std::min(m_scaleRatio, m_maxScale), 1.0f);
}

// Uses the maximum in force now, so a higher one must be set first: asking for 6 under a maximum
// of 4 stores 4.
void CommonEffect::setScaleRatio(float ratio) {
    m_scaleRatio = std::max(std::min(ratio, m_maxScale), 1.0f);
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_SCALE_RATIO mScaleRatio:%f.\r\n", m_scaleRatio);
}

// Zero and negative values are ignored. A zoom above a lowered maximum is pulled down at the next
// draw.
void CommonEffect::setMaxScale(float ratio) {
    if (ratio > 0)
        m_maxScale = ratio;
    PlatLogPrint("CommonEffect::setConfig, QM2_CFG_DISPLAY_MAX_SCALE mScaleRatio:%f.\r\n", m_scaleRatio);
}

namespace {

// Positions in the status record; saving and applying must use the same ones.
enum CommonStatus : size_t {
    kTransX = 140,
    kTransY = 144,
    kStepX = 152,
    kStepY = 160,
    kScale = 168,
};

} // namespace

void CommonEffect::saveCurrentStatus(StatusRecord& record) {
    record.put(kTransX, m_transX);
    record.put(kTransY, m_transY);
    record.put(kStepX, m_animationStepX);
    record.put(kStepY, m_animationStepY);
    record.put(kScale, m_scaleRatio);
}

// Values are taken over unclamped and brought into range at the next draw. Whether an animation
// was running, and in which direction, is not in the record.
void CommonEffect::applyStatus(const StatusRecord& record) {
    m_scaleRatio = record.getFloat(kScale);
    m_transX = record.getFloat(kTransX);
    m_transY = record.getFloat(kTransY);
    m_animationStepX = record.getFloat(kStepX);
    m_animationStepY = record.getFloat(kStepY);
}

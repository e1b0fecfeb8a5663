/*
 * Draws four steerable views into one dome mesh, or one of them over the whole window. Touch
 * handlers change a quadrant's pan and zoom without bounding them; the next Render that shows the
 * quadrant bounds both in placeCamera and derives tilt and translation from the zoom. Quadrants
 * are numbered clockwise from the bottom left, and the viewports, quadrantAt and the pan offsets
 * share that numbering. With m_cruise set, drawing advances the angles, and the touring flags
 * choose the quadrants that turn.
 */
#include "MultiView.h"

#include <algorithm>
#include <cmath>

namespace {

// The rim of the dome samples the circle of radius frad / 2, its pole the centre; the factor 0.8 shrinks the
// pole's share.
constexpr char kFragment[] = R"(
uniform float fratio;
uniform float frad;
void main() {
    float s = vTextureCoord.s;
    float t = vTextureCoord.t;
    float fir = frad * ((0.8 - 1.0) * t + 1.0 + fratio) * (1.0 - t / 1.570795);
    gl_FragColor = pictureAt(vec2(fir * sin(s) / 2.0 + 0.5, 0.5 - fir * cos(s) / 2.0));
}
)";

constexpr float kBaseTilt = -55.0705986f;
constexpr float kBaseTranY = 2.2072001f;
constexpr float kBaseTranZ = 1.0399932f;
// Zoom at which the tilt reaches 0: 5.50706 * 10 - 55.0706 = 0.
constexpr float kMaxZoom = kBaseTilt / -10;
constexpr float kTouchScale = 0.1125f;
constexpr float kCruiseStep = 0.043269236f;
// Added to the pan only when drawing, so four quadrants with angle 0 look in directions 90 degrees
// apart.
constexpr std::array kPanOffset{180.0f, 270.0f, 0.0f, 90.0f};

// Record offsets used besides those of DomeStatus. kTouring is the first of four: the flags lie at
// 240, 244, 248 and 252.
enum MultiViewStatus : size_t {
    kEnlarged = 172,
    kBigIndex = 212,
    kCurrentIndex = 216,
    kTouring = 240,
};

// Adds or takes away a single turn, so the result lies in [0, 360) for input from -360 to just
// under 720: -30 gives 330, 370 gives 10, and 0 goes up to 360 and back to 0.
float wrapOnce(float degrees) {
    if (degrees <= 0)
        degrees += 360;
    if (degrees >= 360)
        degrees -= 360;
    return degrees;
}

} // namespace

int MultiView::Initialize(int, int) {
    m_mesh.build([](double a, double b) { return DomeMesh::domeVertex(a, b); });
    m_initResourceSuc = buildProgram(shaders::kMeshVertex, shaders::fragment(kFragment), {"frad", "fratio"});
    SetEnableGLDepth(false);
    return m_initResourceSuc ? 0 : -1;
}

// Counts y from the top, while the viewports count it from the bottom. The middle lines belong to
// the left and the top, and an x or y of 0 lies outside: in 800 x 600, (400, 300) gives 1, (100,
// 500) gives 0 and (0, 500) gives -1.
int MultiView::quadrantAt(float x, float y, int width, int height) {
    const auto halfWidth = static_cast<float>(width >> 1), halfHeight = static_cast<float>(height >> 1);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const bool left = x > 0 && x <= halfWidth, right = x > halfWidth && x <= w;
    const bool top = y > 0 && y <= halfHeight, bottom = y > halfHeight && y <= h;
    if (left)
        return bottom ? 0 : top ? 1 : -1;
    if (right)
        return top ? 2 : bottom ? 3 : -1;
    return -1;
}

void MultiView::Render(const EffectFrame& frame) {
    if (!resourcesReady())
        return;
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        // Halving drops an odd pixel: a width of 801 gives viewports of 400, and the last column
        // is not covered.
        const int w = width / 2, h = height / 2;
        m_viewports = {{{0, 0, w, h}, {0, h, w, h}, {w, h, w, h}, {w, 0, w, h}}};
        for (RotTranMatrix& matrix : m_matrices)
            setWindowFrustum(matrix, 1.0f, 1.5f, 25.0f);
    });
    ClearFrame();
    if (!windowReady(ready))
        return;
    const auto draw = [&](int index, const std::array<int, 4>& viewport) {
        RotTranMatrix& matrix = m_matrices[static_cast<size_t>(index)];
        matrix.identity();
        matrix.push();
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        placeCamera(index, matrix);
        useProgram(matrix.finalMatrix(), frame.planes);
        // Uniforms go to the program in use, so useProgram has to come first.
        setUniform("frad", 0.998f);
        setUniform("fratio", 0.0f);
        m_mesh.draw(m_program.get());
        matrix.pop();
    };
    if (m_enlarged) {
        draw(m_bigIndex, {0, 0, m_window.width(), m_window.height()});
        return;
    }
    for (int index = 0; index < kQuadrants; ++index)
        draw(index, m_viewports[static_cast<size_t>(index)]);
}

// Turns the quadrant's zoom into a pose. The tilt rises by 10 degrees per unit while both
// translations shrink in step to 0: zoom 2.75353 gives tilt -27.535, r = -0.5, tranY 1.1036 and
// tranZ 0.52. A negative zoom returns to the widest pose. The bounded zoom is written back, so the
// next drag starts from it.
void MultiView::placeCamera(int index, RotTranMatrix& matrix) {
    Quadrant& quadrant = m_quadrants[static_cast<size_t>(index)];
    if (quadrant.tz < 0) {
        quadrant.rotZ = kBaseTilt, quadrant.tranZ = kBaseTranZ, quadrant.tranY = kBaseTranY, quadrant.tz = 0;
    } else {
        quadrant.tz = std::min(quadrant.tz, kMaxZoom);
        quadrant.rotZ = quadrant.tz * 10 + kBaseTilt;
        const float r = (quadrant.rotZ - kBaseTilt) / kBaseTilt;
        quadrant.tranZ = kBaseTranZ * r + kBaseTranZ;
        quadrant.tranY = kBaseTranY * r + kBaseTranY;
    }
    // These steps do not commute: with the translation before the tilt or after the pan, the view
    // would shift along other axes.
    MatrixLookAt(matrix.view, 0, 0, 2.0f, 0, 0, -4, 0, 4, -4);
    rotate(matrix.view, 180, 0, 0, 1);
    rotate(matrix.view, quadrant.rotZ, 1, 0, 0);
    translate(matrix.view, 0, quadrant.tranY, quadrant.tranZ);
    quadrant.zAngle = wrapOnce(quadrant.zAngle);
    // The cruise steps once for every quadrant drawn, so four times a frame while all four are shown.
    if (m_cruise)
        cruiseStep();
    rotate(matrix.view, quadrant.zAngle + kPanOffset[static_cast<size_t>(index)], 0, 0, 1);
}

void MultiView::cruiseStep() {
    for (Quadrant& quadrant : m_quadrants)
        if (quadrant.touring)
            quadrant.zAngle = wrapOnce(quadrant.zAngle + m_cruiseVelocity * kCruiseStep);
    updateCruising();
}

// GetFishEyeCruiseState reports m_cruising, which drops once no quadrant tours, while m_cruise
// stays set.
void MultiView::updateCruising() {
    m_cruising = std::ranges::any_of(m_quadrants, &Quadrant::touring);
}

void MultiView::OnTouchDown(float x, float y) {
    if (const int index = quadrantAt(x, y, m_window.width(), m_window.height()); index >= 0)
        m_quadrants[static_cast<size_t>(index)].touring = false;
    updateCruising();
}

void MultiView::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    const float dx = curX - prevX, dy = curY - prevY;
    // The current point picks the quadrant, so a drag that crosses a middle line goes on in the
    // neighbour.
    const int index = m_enlarged ? m_bigIndex : quadrantAt(curX, curY, m_window.width(), m_window.height());
    if (index < 0)
        return;
    Quadrant& quadrant = m_quadrants[static_cast<size_t>(index)];
    m_currentIndex = index;
    quadrant.touring = false;
    // A drag of 100 pixels to the right pans 22.5 degrees in a quadrant and 11.25 when enlarged;
    // 100 pixels up add 2.25 to the zoom, which is 22.5 degrees of tilt.
    quadrant.zAngle += (m_enlarged ? 1 : 2) * dx * kTouchScale;
    quadrant.tz += -dy * kTouchScale * 0.2f;
    updateCruising();
}

void MultiView::OnDoubleClick(float x, float y) {
    if (m_enlarged) {
        m_enlarged = false;
        return;
    }
    m_enlarged = true;
    // A point outside the quadrants, such as x = 0, leaves m_bigIndex alone and enlarges that one
    // again.
    if (const int index = quadrantAt(x, y, m_window.width(), m_window.height()); index >= 0)
        m_bigIndex = index;
    // Lets a following fling act on the enlarged quadrant.
    m_currentIndex = m_bigIndex;
}

// A fling is one jump of the angle, not a motion over frames: 1000 gives +6.075 degrees, -1000
// gives -4.86.
void MultiView::StartAcceleratedVelocity(float velocityX, float) {
    Quadrant& quadrant = m_quadrants[static_cast<size_t>(m_currentIndex)];
    // Turning back goes slower than turning on: the factors differ.
    quadrant.zAngle += velocityX >= 0 ? std::abs(velocityX) * 6.075f / 1000 : -std::abs(velocityX) * 4.86f / 1000;
    quadrant.touring = false;
}

// Sets touring in every quadrant alike, so switching on again also restarts those that a touch had
// stopped.
void MultiView::SetFishEyeCruiseState(bool state, float velocity) {
    m_cruise = m_cruising = state;
    for (Quadrant& quadrant : m_quadrants)
        quadrant.touring = state;
    m_cruiseVelocity = velocity;
}

// Values of one kind lie side by side, 4 apart per quadrant: the zoom of quadrant 2 is at kTz + 8.
// applyStatus has to read the same offsets with the same types.
void MultiView::saveCurrentStatus(StatusRecord& record) {
    for (size_t i = 0; i < kQuadrants; ++i) {
        const Quadrant& quadrant = m_quadrants[i];
        record.put(DomeStatus::kTranZ + 4 * i, quadrant.tranZ);
        record.put(DomeStatus::kRotZ + 4 * i, quadrant.rotZ);
        record.put(DomeStatus::kTranY + 4 * i, quadrant.tranY);
        record.put(DomeStatus::kTz + 4 * i, quadrant.tz);
        record.put(DomeStatus::kZAngle + 4 * i, quadrant.zAngle);
        record.put(kTouring + 4 * i, quadrant.touring);
    }
    record.put(kEnlarged, m_enlarged);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
    record.put(kBigIndex, int32_t{m_bigIndex});
    record.put(kCurrentIndex, int32_t{m_currentIndex});
}

void MultiView::applyStatus(const StatusRecord& record) {
    for (size_t i = 0; i < kQuadrants; ++i) {
        Quadrant& quadrant = m_quadrants[i];
        quadrant.tranZ = record.getFloat(DomeStatus::kTranZ + 4 * i);
        quadrant.rotZ = record.getFloat(DomeStatus::kRotZ + 4 * i);
        quadrant.tranY = record.getFloat(DomeStatus::kTranY + 4 * i);
        quadrant.tz = record.getFloat(DomeStatus::kTz + 4 * i);
        quadrant.zAngle = record.getFloat(DomeStatus::kZAngle + 4 * i);
        quadrant.touring = record.getBool(kTouring + 4 * i);
    }
    m_enlarged = record.getBool(kEnlarged);
    m_cruise = record.getBool(DomeStatus::kCruise);
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
    // A record from elsewhere must not index past the four quadrants.
    m_bigIndex = std::clamp(record.getInt(kBigIndex), 0, kQuadrants - 1);
    m_currentIndex = std::clamp(record.getInt(kCurrentIndex), 0, kQuadrants - 1);
}

/*
 * Paints the backdrop of the half sphere: a slowly turning picture on a large square, then star
 * points over it. initialize has to run before loadCloud, which uploads into the textures made
 * there, and draw leaves out a layer whose program is not built. Both layers take the sphere's
 * tilt and pan but stand at the distance that layerDistance computes. Animation advances per draw
 * call, not by time: spin angle, brightness and twinkling are members that drawing changes.
 */
#include "SkyBackground.h"

#include "DomeMesh.h"
#include "engine/platform/PlatLog.h"
#include "engine/plugins/SceneView/render/Shaders.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kCloudFragment[] = R"(
void main() {
    gl_FragColor = pictureAt(vTextureCoord);
}
)";

// The size also travels as a varying because a fragment shader cannot read gl_PointSize.
constexpr char kStarVertex[] = R"(
attribute vec3 aPosition;
uniform mat4 uMVPMatrix;
uniform float uPointSize;
uniform float uPointLight;
varying float vPointSize;
varying vec4 vAmbient;
void main() {
    gl_Position = uMVPMatrix * vec4(aPosition, 1.0);
    gl_PointSize = uPointSize;
    vPointSize = uPointSize;
    vAmbient = vec4(uPointLight, uPointLight, uPointLight, 1.0);
}
)";

// Points of size 2.0 get the dimmer colour. The exact comparison works because 2.0 has an exact
// float value and is the same across a point.
constexpr char kStarFragment[] = R"(
precision mediump float;
varying float vPointSize;
varying vec4 vAmbient;
void main() {
    if (vPointSize == 2.0)
        gl_FragColor = vec4(0.4, 0.4, 0.5, 1.0) * vAmbient;
    else
        gl_FragColor = vec4(0.9, 0.9, 1.0, 1.0) * vAmbient;
}
)";

constexpr float kRadius = DomeMesh::kRadius;
constexpr float kBrightnessStep = 0.005f;
constexpr float kSpinStep = 0.65f;
constexpr int kTwinklePeriod = 30;
constexpr float kTwinkleStep = 0.03f;

/// One star layer of a frame: how many stars, how large, with which brightness.
struct StarLayer {
    int count;
    float pointSize;
};
// The layers read the same position buffer from its start, so once the field is settled the 100
// points of the second lie on the first 100 of the first. The size 2.0f marks the base layer, both
// in the fragment shader and in drawStars.
constexpr StarLayer kStarLayers[] = {{350, 2.0f}, {100, 1.5f}, {20, 3.0f}, {10, 3.8f}};

// The swirl of light, a 480 x 480 picture in the block format that decodeCloud reads.
constexpr uint8_t kCloudBlock[] = {
#include "CloudPicture.inc"
};

} // namespace

std::span<const uint8_t> builtInCloud() {
    return kCloudBlock;
}

// Reads little-endian 16-bit tokens: the low byte is a value, bit 15 tells a run from literals,
// and the low five bits of the high byte begin the length. Bytes 07 85 give five times 7; bytes 09
// 03 0A 0B give the literals 09 0A 0B. A block under 4 bytes yields an empty picture and sizes of
// 0; one that ends early leaves the rest of the picture 0.
std::vector<uint8_t> decodeCloud(std::span<const uint8_t> block, int& width, int& height) {
    width = height = 0;
    if (block.size() < 4)
        return {};
    width = block[0] | block[1] << 8;
    height = block[2] | block[3] << 8;
    // One byte per pixel for Y and a quarter as many each for U and V: 480 x 480 takes 230400 + 2
    // * 57600 = 345600 bytes.
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3 / 2, 0);
    size_t in = 4, out = 0;
    while (in + 2 <= block.size()) {
        const unsigned token = block[in] | block[in + 1] << 8;
        const uint8_t value = static_cast<uint8_t>(token & 0xFF);
        // The short form holds lengths up to 31 in a header of 2 bytes.
        size_t length = (token >> 8) & 0x1F, header = 2;
        // A third byte extends the length to 8191: token 0xA107 followed by 0x10 is a run of 0x110
        // = 272 sevens. This bit is tested first and wins when both length bits are set.
        if (token & 0x2000) {
            length = (token & 0x1F00) + (in + 2 < block.size() ? block[in + 2] : 0);
            header = 3;
        } else if (token & 0x4000) {
            // The third byte is the lowest part of the length and the fourth the middle one, which
            // allows up to 2097151.
            const size_t third = in + 2 < block.size() ? block[in + 2] : 0;
            const size_t fourth = in + 3 < block.size() ? block[in + 3] : 0;
            length = ((token & 0x1F00) + fourth) * 256 + third;
            header = 4;
        }
        in += header;
        const auto write = [&](uint8_t byte) {
            // A length comes from the data and can reach past the picture, so the bound is checked
            // for each byte.
            if (out < picture.size())
                picture[out] = byte;
            ++out;
        };
        if (token & 0x8000) {
            for (size_t i = 0; i < length; ++i)
                write(value);
        } else if (length > 0) {
            // The token already carries the first literal, so length - 1 more bytes follow it.
            write(value);
            for (size_t i = 1; i < length && in < block.size(); ++i)
                write(block[in++]);
        }
    }
    return picture;
}

void SkyBackground::initialize() {
    constexpr float side = 4 * kRadius, depth = -2 * kRadius;
    // The vertices are in triangle strip order. The texture's t is 0 at the upper edge, which puts
    // the picture's first row there.
    const MeshVertex quad[] = {
        {-side, -side, depth, 0, 1}, {side, -side, depth, 1, 1}, {-side, side, depth, 0, 0}, {side, side, depth, 1, 0}};
    // Passes the vertices as one run of floats, so MeshVertex has to be exactly five floats
    // without padding.
    m_quad = gles::makeVertexBuffer({&quad[0].x, std::size(quad) * 5});
    for (gles::Texture& plane : m_cloudPlanes)
        plane = gles::makeTexture();
    generateStars();
}

// Goes through the cloud's inputs to the end before it returns, so one run logs each missing one.
// The star program does not affect the result; draw tests it on its own.
bool SkyBackground::buildPrograms() {
    m_cloudProgram.reset(gles::buildProgram(shaders::kMeshVertex, shaders::fragment(kCloudFragment).c_str()));
    if (!m_cloudProgram)
        return false;
    bool complete = true;
    const GLuint program = m_cloudProgram.get();
    for (const auto& [input, handle] :
         {std::pair{"aPosition", "mbackaPositionHandle"}, {"aTexCoor", "mbackaTexCoorHandle"}})
        if (const GLint location = glGetAttribLocation(program, input); location < 0) {
            PlatLogPrintVerbose("[VideoRender] HalfSphere:: buildProgram error %s:%d. ", handle, location);
            complete = false;
        }
    if (const GLint location = glGetUniformLocation(program, "uMVPMatrix"); location < 0) {
        PlatLogPrintVerbose("[VideoRender] HalfSphere:: buildProgram error muBackMVPMatrixHandle:%d. ", location);
        complete = false;
    }
    for (const auto& [input, handle] : {std::pair{"tex_y", "MYHandle"}, {"tex_u", "mUHandle"}, {"tex_v", "mVHandle"}})
        if (glGetUniformLocation(program, input) < 0) {
            PlatLogPrintVerbose("[VideoRender] HalfSphere:: get %s error. ", handle);
            complete = false;
        }
    if (!complete)
        return false;
    m_starProgram.reset(gles::buildProgram(kStarVertex, kStarFragment));
    return true;
}

void SkyBackground::loadCloud() {
    int width = 0, height = 0;
    const std::vector<uint8_t> picture = decodeCloud(builtInCloud(), width, height);
    if (picture.empty())
        return;
    // U begins at byte 230400 and V at 288000 for 480 x 480. A quarter of the luma equals width /
    // 2 * height / 2 only when both sizes are even.
    const size_t lumaBytes = static_cast<size_t>(width) * height, chromaBytes = lumaBytes / 4;
    gles::uploadPlane(m_cloudPlanes[0].get(), picture.data(), width, height, m_cloudSizes[0]);
    gles::uploadPlane(m_cloudPlanes[1].get(), picture.data() + lumaBytes, width / 2, height / 2, m_cloudSizes[1]);
    gles::uploadPlane(m_cloudPlanes[2].get(), picture.data() + lumaBytes + chromaBytes, width / 2, height / 2,
                      m_cloudSizes[2]);
}

void SkyBackground::setProjection(float windowRatio, float near, float far) {
    for (RotTranMatrix* matrix : {&m_cloudMatrix, &m_starMatrix})
        matrix->setProjectFrustum(-windowRatio, windowRatio, -1, 1, near, far);
}

// Adds a cubic term to the sphere's offset from zMax, so the layers match the sphere at zMax and
// run ahead of it elsewhere. With zMax 10 and zMin 6, z = 8 gives (2.3 * 4 / 16 + 1) * -2 + 10 =
// 6.85 and z = 12 gives 12.25. At z = 6 the sum is -3.2 and is held at 0. zMax and zMin have to
// differ because k is a divisor.
float SkyBackground::layerDistance(const SkyCamera& camera) {
    const float e = camera.z - camera.zMax, k = (camera.zMax - camera.zMin) * (camera.zMax - camera.zMin);
    const float speed = e > 0 ? 0.5f : 2.3f;
    return std::max((speed * e * e / k + 1) * e + camera.zMax, 0.0f);
}

void SkyBackground::placeCamera(RotTranMatrix& matrix, const SkyCamera& camera) {
    MatrixLookAt(matrix.view, 0, 0, layerDistance(camera), 0, 0, -4, 0, 4, -4);
    rotate(matrix.view, 180, 0, 0, 1);
    rotate(matrix.view, camera.rotZ, 1, 0, 0);
    translate(matrix.view, 0, camera.tranY, camera.tranZ);
    rotate(matrix.view, camera.angleZ + 180, 0, 0, 1);
}

void SkyBackground::draw(const SkyCamera& camera, bool cloud, bool stars) {
    if (cloud && m_cloudProgram)
        drawCloud(camera);
    if (!stars || !m_starProgram)
        return;
    for (size_t layer = 0; layer < std::size(kStarLayers); ++layer) {
        drawStars(camera, kStarLayers[layer].count, kStarLayers[layer].pointSize, static_cast<int>(layer));
        // The first frame shows three fresh fields in its first three layers.
        if (!m_starsGenerated && layer < 3)
            generateStars();
    }
    // Set only when stars were drawn, so frames without stars do not use up the fresh fields.
    m_starsGenerated = true;
}

void SkyBackground::drawCloud(const SkyCamera& camera) {
    const GLuint program = m_cloudProgram.get();
    glUseProgram(program);
    m_cloudMatrix.identity();
    m_cloudMatrix.push();
    placeCamera(m_cloudMatrix, camera);
    // At 0.65 degrees a draw, a turn takes 554 draws.
    if (m_spinAngle > 360)
        m_spinAngle = 0;
    m_spinAngle += kSpinStep;
    // Turning the model rather than the view spins the square in its own plane and leaves the
    // camera alone.
    rotate(m_cloudMatrix.model, m_spinAngle, 0, 0, 1);
    glUniformMatrix4fv(glGetUniformLocation(program, "uMVPMatrix"), 1, GL_FALSE, m_cloudMatrix.finalMatrix().data());
    gles::bindPlanes(program, {m_cloudPlanes[0].get(), m_cloudPlanes[1].get(), m_cloudPlanes[2].get()});
    drawVertices(program, m_quad.get(), GL_TRIANGLE_STRIP, 4);
    m_cloudMatrix.pop();
}

void SkyBackground::drawStars(const SkyCamera& camera, int count, float pointSize, int layer) {
    if (count > kStarCount || layer < 0 || layer >= kLayers)
        return;
    const GLuint program = m_starProgram.get();
    glUseProgram(program);
    m_starMatrix.identity();
    m_starMatrix.push();
    placeCamera(m_starMatrix, camera);
    glUniformMatrix4fv(glGetUniformLocation(program, "uMVPMatrix"), 1, GL_FALSE, m_starMatrix.finalMatrix().data());
    // Counting in the base layer alone advances the counter once per frame of stars, not once per
    // layer.
    const bool isBase = pointSize == 2.0f;
    if (isBase && ++m_frameCount >= 999999)
        m_frameCount = 0;
    float& brightness = m_brightness[static_cast<size_t>(layer)];
    auto brightening = m_brightening[static_cast<size_t>(layer)];
    // The direction changes at the limits and is kept between them, so the brightness swings from
    // about 0.2 to 1.8 in some 320 draws each way.
    if (brightness >= 1.8f)
        brightening = false;
    else if (brightness <= 0.2f)
        brightening = true;
    m_brightening[static_cast<size_t>(layer)] = brightening;
    brightness += brightening ? kBrightnessStep : -kBrightnessStep;
    glUniform1f(glGetUniformLocation(program, "uPointSize"), pointSize);
    glUniform1f(glGetUniformLocation(program, "uPointLight"), brightness);
    const std::vector<float>& positions = m_twinkled ? m_positions : m_basePositions;
    const GLint position = glGetAttribLocation(program, "aPosition");
    // With no buffer bound, the pointer below means client memory; with one still bound it would
    // be taken as an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 12, positions.data());
    glEnableVertexAttribArray(position);
    glDrawArrays(GL_POINTS, 0, count);
    glDisableVertexAttribArray(position);
    // Runs after the draw, so the moved stars first show in the next layer or frame.
    if (isBase && m_frameCount % kTwinklePeriod == 0)
        twinkle(count);
    m_starMatrix.pop();
}

// Unsigned arithmetic wraps by definition, and the seed of 1 repeats the same sequence in each
// run. The first call gives 2745024 >> 16 = 41.
int SkyBackground::nextRandom() {
    m_random = m_random * 214013u + 2531011u;
    return static_cast<int>((m_random >> 16) & 0x7FFF);
}

// Replaces the whole field and restarts the brightness. The order of the random calls fixes the
// result: the first call ever, 41, makes the first brightness 41 / 2000 = 0.0205, and a change to
// kLayers would shift all the star positions that follow.
void SkyBackground::generateStars() {
    for (size_t layer = 0; layer < kLayers; ++layer) {
        m_brightness[layer] = static_cast<float>(nextRandom() % 2001) / 2000;
        m_brightening[layer] = layer % 2 == 0;
    }
    const int smallest = static_cast<int>(kRadius * 1.55f + 0.2f), largest = static_cast<int>(kRadius * 1.55f + 15.0f);
    m_basePositions.assign(kStarCount * 3, 0);
    for (size_t star = 0; star < kStarCount; ++star) {
        const double angle = (nextRandom() % 2001) * 6.283185307179586 / 2000;
        // Separate radii for the two axes scatter the stars in a ring around the view's axis
        // instead of on circles.
        const int across = nextRandom() % (largest - smallest + 1) + smallest;
        const int down = nextRandom() % (largest - smallest + 1) + smallest;
        m_basePositions[star * 3] = static_cast<float>(std::cos(angle) * across);
        m_basePositions[star * 3 + 1] = static_cast<float>(std::sin(angle) * down);
        m_basePositions[star * 3 + 2] = -1.25f * kRadius;
    }
    m_positions = m_basePositions;
    m_twinkled = false;
}

// Moves up to a fifth of the drawn stars, 70 for 350; a star may be picked twice. Steps start from
// the base position, not from the present one, so a star stays within 0.03 of its base however
// often it is picked.
void SkyBackground::twinkle(int count) {
    constexpr std::array<std::array<float, 2>, 4> kSteps{
        {{kTwinkleStep, 0}, {0, kTwinkleStep}, {-kTwinkleStep, 0}, {0, -kTwinkleStep}}};
    const auto smallest = static_cast<float>(static_cast<int>(kRadius * 1.55f + 0.2f));
    const auto largest = static_cast<float>(static_cast<int>(kRadius * 1.55f + 15.0f));
    for (int i = 0; i < count / 5; ++i) {
        const auto star = static_cast<size_t>(nextRandom() % count);
        auto [dx, dy] = kSteps[static_cast<size_t>(nextRandom() % 4)];
        const float x = m_basePositions[star * 3], y = m_basePositions[star * 3 + 1];
        if (x + dx > largest || x + dx < smallest)
            dx = -dx;
        if (y + dy > largest || y + dy < smallest)
            dy = -dy;
        m_positions[star * 3] = x + dx;
        m_positions[star * 3 + 1] = y + dy;
    }
    // From here on drawStars reads m_positions, until generateStars makes a new field.
    m_twinkled = true;
}

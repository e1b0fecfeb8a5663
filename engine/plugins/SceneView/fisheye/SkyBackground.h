#pragma once

#include "engine/plugins/SceneView/render/GlHelpers.h"
#include "engine/plugins/SceneView/render/Matrix.h"

#include <span>
#include <vector>

/// Where the half sphere's camera stands: the layers behind it follow it at a distance of their own.
struct SkyCamera {
    float z = 0, zMax = 0, zMin = 0;
    float rotZ = 0, tranY = 0, tranZ = 0, angleZ = 0;
};

/// The layers behind the half sphere: a faint swirl of light on a large square that turns slowly, and 680 stars in
/// four layers whose brightness pulses and whose points twinkle. Render thread only.
class SkyBackground {
public:
    static constexpr int kStarCount = 680;
    static constexpr int kLayers = 10;

    /// Builds the quad, the textures and a first star field; the programs come with buildPrograms.
    void initialize();
    /// False when the cloud program lacks a location.
    bool buildPrograms();
    /// Decodes the built-in picture and uploads its planes.
    void loadCloud();
    void setProjection(float windowRatio, float near, float far);

    /// The cloud when `cloud`, then the star layers when `stars`, as they stand before the sphere is drawn.
    void draw(const SkyCamera& camera, bool cloud, bool stars);

    /// The distance of the layers' camera: as the sphere's at the overview, nearer faster as it moves in.
    static float layerDistance(const SkyCamera& camera);

private:
    void drawCloud(const SkyCamera& camera);
    void drawStars(const SkyCamera& camera, int count, float pointSize, int layer);
    void generateStars();
    void twinkle(int count);
    /// The runtime's unseeded rand(): 0 to 32767.
    int nextRandom();
    void placeCamera(RotTranMatrix& matrix, const SkyCamera& camera);

    gles::Program m_cloudProgram;
    gles::Program m_starProgram;
    gles::Buffer m_quad;
    std::array<gles::Texture, 3> m_cloudPlanes;
    std::array<std::array<int, 2>, 3> m_cloudSizes{};
    RotTranMatrix m_cloudMatrix;
    RotTranMatrix m_starMatrix;
    float m_spinAngle = 0;

    std::vector<float> m_basePositions;
    std::vector<float> m_positions;
    bool m_twinkled = false;
    std::array<float, kLayers> m_brightness{};
    std::array<bool, kLayers> m_brightening{};
    int m_frameCount = 0;
    bool m_starsGenerated = false;
    uint32_t m_random = 1;
};

/// The built-in cloud picture's block: width and height (16 bits each), then runs and literals.
std::span<const uint8_t> builtInCloud();
/// Its planes, Y then U then V; what a token would write past the picture is dropped.
std::vector<uint8_t> decodeCloud(std::span<const uint8_t> block, int& width, int& height);

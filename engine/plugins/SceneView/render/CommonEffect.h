#pragma once

#include "FaceOverlay.h"
#include "GlesRenderEffect.h"
#include "QuadOverlay.h"

#include <memory>
#include <mutex>
#include <optional>

/// The plain view: the picture flat, fitted with its aspect kept and turned by the rotation, zoomed by pinch or
/// animated double click, panned while zoomed. With lens parameters it corrects the lens and shows a mark; it also
/// draws the face overlay and a logo when given them.
class CommonEffect final : public GlesRenderEffect {
public:
    CommonEffect();
    ~CommonEffect() override;

    const char* name() const override { return "CommonEffect"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchPinch(float zoomRate, float dX, float dY) override;
    void OnDoubleClick(float x, float y) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    float GetScaleRatio() const override;
    void setScaleRatio(float ratio) override;
    void setMaxScale(float ratio) override;
    /// Thirteen values: k1, k2, k3, p1, p2, fx, fy, ox, oy and four crops; another count turns correction off.
    void setDistortion(const std::vector<double>* parameters) override;
    void setUiCallback(const QM2DisplayUiCallback* callback) override;

    void setLogo(const QM2VideoLogo& logo);
    void setFontPath(const std::string& path);
    /// Names by image id, read under `lock` when one is given; both are the caller's and must outlive the effect.
    void setFaceNames(const std::vector<QM2FaceInfo>* names, std::mutex* lock);
    void setFaceOption(uint32_t option);
    /// The faces of the frames to come, in picture pixels.
    void setFaces(std::vector<FaceRecord> faces) { m_faces = std::move(faces); }

    /// Places the picture quad, which otherwise fills the view from -1 to 1, around a centre in view units.
    void setQuad(float halfWidth, float halfHeight, float centreX, float centreY);
    const QuadOverlay::Quad& quad() const { return m_vertices; }

    float scaleRatio() const { return m_scaleRatio; }
    std::array<float, 2> translation() const { return {m_transX, m_transY}; }

    /// The picture quad's texture coordinates for a rotation: bottom-left, bottom-right, top-left, top-right.
    static std::array<float, 8> texCoordsFor(int rotation);

protected:
    bool notesAtNormalLevel() const override { return true; }
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    struct DistortionProgram;

    void setUpProjection(const EffectFrame& frame, int pictureHeight);
    void Render_frame(const EffectFrame& frame);
    void Update_camposrot();
    void UpdateZoomAnimation();
    void ClampScaleAndTranslation();
    void applyDistortion();
    void drawFaces(const EffectFrame& frame, const Mat4& mvp);

    gles::Program m_program;
    RotTranMatrix m_matrix;
    /// Bottom-left, bottom-right, top-left, top-right: a triangle strip.
    QuadOverlay::Quad m_vertices{-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    float m_projectNear = 1.0f;
    float m_projectFar = 30.0f;
    float m_transX = 0, m_transY = 0;
    float m_scaleRatio = 1.0f;
    float m_minScale = 1.0f, m_maxScale = 4.0f;
    bool m_inited = false;
    int m_viewWidth = 0, m_viewHeight = 0;
    /// What the projection was built for, beside the window: picture size, rotation and lens correction.
    std::array<int, 3> m_projectedPicture{};
    bool m_animating = false;
    int m_animationDirection = 0;
    float m_edgeX = 2.0f, m_edgeY = 2.0f;
    float m_animationStepX = 0, m_animationStepY = 0;
    float m_animationScaleStep = 0.06f;
    float m_frustumX = 1.0f, m_frustumY = 1.0f;
    const QM2DisplayUiCallback* m_uiCallback = nullptr;

    std::optional<std::vector<double>> m_pendingDistortion;
    std::vector<double> m_distortion;
    bool m_distortionChanged = false;
    std::unique_ptr<DistortionProgram> m_distortionProgram;
    std::unique_ptr<QuadOverlay> m_distortionMark;
    std::array<std::array<float, 8>, 4> m_texCoords{};

    std::unique_ptr<QuadOverlay> m_logo;
    std::unique_ptr<FaceOverlay> m_faceOverlay;
    std::string m_fontPath;
    const std::vector<QM2FaceInfo>* m_faceNames = nullptr;
    std::mutex* m_faceNamesLock = nullptr;
    uint32_t m_faceOption = 0;
    std::vector<FaceRecord> m_faces;
    std::vector<FaceRecord> m_previousFaces;
};

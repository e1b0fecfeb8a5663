#pragma once

#include "GlesRenderEffect.h"
#include "engine/include/QM2Setting.h"
#include "engine/plugins/SceneView/display/Planes.h"

#include <memory>
#include <mutex>
#include <optional>

class CommonEffect;

/// Draws planar 4:2:0 pictures into one X11 window with OpenGL ES 2 over EGL, through the effect of the current
/// fisheye mode: the plain effect for mode 0 and a dewarping view for modes 1 to 10.
///
/// Initialize, Uninitialize, Render, CaptureCurEffect, SetFishEyeMode and checkSurfaceSize make GL calls and belong
/// to one thread, the render thread. Gestures, cruise and settings may come from any thread: every operation takes
/// the renderer's lock, and GL work also the lock that all renderers of the process share, in that order.
class CWinOpenGLESRenderer {
public:
    /// The colour space of a snapshot: 8-bit R, G, B, A, rows bottom-up.
    static constexpr uint32_t kSnapshotRgba = 0x4000;
    static constexpr int kModeCount = 11;

    CWinOpenGLESRenderer();
    ~CWinOpenGLESRenderer();

    /// QM2_ERR_DISPLAY_INIT on any EGL failure; what was made until then goes with Uninitialize.
    QM2Result Initialize(unsigned long window, int videoWidth, int videoHeight);
    void Uninitialize();

    /// Draws a frame and shows it. `serial` tells a new picture, which alone is uploaded; its rows may be longer than
    /// the picture is wide.
    void Render(const Planes& picture, uint64_t serial, bool newScaleMode, int rotation);
    /// Draws the last picture again and reads it back before showing it; an error when there is no context.
    QM2Result CaptureCurEffect(QM2Snapshot& snapshot);
    /// Whether a frame would show something that the last one did not: a gesture, a setting, an animation, inertia.
    bool needsFrame() const;
    /// Looks at the window's size; a new one needs a frame.
    void checkSurfaceSize();

    /// Modes above 10 are refused.
    void SetFishEyeMode(int mode);
    /// A demonstration of the views, one call a frame: the side view at the 400th call, the half sphere at the
    /// 800th, the four-way view at the 1200th, and then again. True when it switched.
    bool cycleModes();
    int fishEyeMode() const;
    void SetFishEyeCruiseState(bool state);
    void SetFishEyeCruiseVelocity(float velocity);
    void SetDisBackGroundSts(bool cloud, bool stars);
    void SetInitAnimalSts(bool animate);

    void OnTouchDown(float x, float y);
    void OnTouchUp(float x, float y);
    void OnDoubleClick(float x, float y);
    void OnTouchMove(float prevX, float prevY, float curX, float curY);
    void OnTouchPinch(float zoomRate, float midX, float midY);
    void OnTouchMoveVelocity(float velocityX, float velocityY);

    /// The ids that the window display hands on; 0 for all.
    QM2Result setConfig(const QM2Setting& setting);
    QM2Result GetConfig(const QM2Query& query);

    /// Runs `use(effect)` under the renderer's lock on the plain effect, for what only it draws (faces, logo, font).
    template <typename Use>
    void withPlainEffect(Use use) {
        const std::lock_guard lock(m_lock);
        if (auto* plain = plainEffect())
            use(*plain);
        m_dirty = true;
    }

private:
    struct Egl;

    GlesRenderEffect* current() const { return m_effects[static_cast<size_t>(m_mode)].get(); }
    CommonEffect* plainEffect() const;
    void CreateEffect(int mode);
    bool makeCurrent() const;
    bool querySurfaceSize();
    void uploadPlanes(const Planes& picture);
    void drawEffect(bool newScaleMode, int rotation);
    void stepInertia();
    void reportCruiseState();
    void logTouch(const char* operation, float x, float y) const;

    mutable std::mutex m_lock;
    std::unique_ptr<Egl> m_egl;
    int m_videoWidth = 0, m_videoHeight = 0;
    int m_displayWidth = 0, m_displayHeight = 0;
    std::vector<uint8_t> m_repack;
    std::array<gles::Texture, 3> m_planes;
    std::array<std::array<int, 2>, 3> m_planeSizes{};
    uint64_t m_uploadedSerial = 0;
    bool m_hasPicture = false;
    int m_lastRotation = 0;
    bool m_lastScaleMode = false;

    int m_mode = 0;
    std::array<std::unique_ptr<GlesRenderEffect>, kModeCount> m_effects;
    float m_velocityX = 0, m_velocityY = 0;
    bool m_inertia = false;
    uint32_t m_platform = 0;
    bool m_fullView = false;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
    QM2DisplayUiCallback m_uiCallback;
    int m_reportedCruise = -2;
    StatusRecord m_status;
    float m_scaleRatio = 1.0f, m_maxScale = 4.0f;
    std::optional<std::vector<double>> m_distortion;
    std::array<float, 2> m_lastTouch{};
    int m_cycleCount = 0;

    bool m_dirty = true;
    bool m_settled = false;
};

#pragma once

#include "CWinOpenGLESRenderer.h"
#include "engine/plugins/SceneView/display/IQM2VideoRenderer.h"

#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

/// The window layer's renderer: one render thread that owns the GL context of the window, draws the latest picture of
/// the work buffer every 10 ms while something changes, and serves mode changes, snapshots, resets and the end as
/// requests. Gestures and cruise go straight to the GLES renderer, which takes its own lock. The owner of the
/// drawing context may give hooks (QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT) that run on the render thread when the
/// context is made, reset and released.
///
/// The window layer calls one operation at a time. A request waits for the render thread, which never waits for the
/// caller: the thread takes only the work buffer's lock, the renderer's and the process-wide GL lock, in that order.
class CWinOpenGLDisplay final : public IQM2VideoRenderer {
public:
    CWinOpenGLDisplay();
    ~CWinOpenGLDisplay() override;

    /// Starts the render thread and makes the context there. A null window starts nothing; QM2_ERR_DISPLAY_INIT
    /// when no context could be made, QM2_ERR_DISPLAY_STATE when the thread runs already (also after a Reset).
    QM2Result init(const RendererSetup& setup) override;
    void render() override;
    void render(const Planes& picture) override;
    void render(std::span<const uint8_t> data) override;
    void setRender(bool render) override;
    void Reset() override;
    void Show(bool show) override;
    QM2Result setConfig(const QM2Setting& setting) override;
    QM2Result getConfig(const QM2Query& query) override;

    /// Ends the render thread after releasing the context on it.
    void Uninit();

private:
    enum class Request { None, Init, Uninit, Update, ChangeMode, Capture };

    void Proc(std::stop_token stop);
    /// Runs on the render thread and returns when it is done; at once without a thread.
    void request(Request what);
    void serve(Request what);
    void Internal_Init();
    void Internal_Uninit();
    void Internal_Update();
    void Internal_ChangeMode();
    void Internal_CaptureFrame();
    void draw();
    void wake();
    bool forwardGesture(const QM2Setting& setting);

    CWinOpenGLESRenderer m_renderer;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Request m_request = Request::None; ///< under m_mutex
    bool m_kicked = false;             ///< under m_mutex: a picture or a gesture came
    /// Under m_mutex: the caller's planes, drawn in the work buffer's place, and their count for the renderer.
    std::optional<Planes> m_callerPlanes;
    uint64_t m_callerSerial = 0;
    std::mutex m_requestLock; ///< one request at a time
    std::jthread m_thread;

    // Set before the thread starts, or under a request; read by the thread.
    const WorkBuffer* m_pictures = nullptr;
    QM2Window m_window = 0;
    QM2Size m_pictureSize;
    QM2DisplayContextHooks m_hooks; ///< under m_requestLock: the render thread runs them during requests
    uint32_t m_rotationDegree = 0;
    std::atomic<bool> m_glInited = false;
    QM2Result m_lastError = QM2_OK;
    QM2Snapshot m_snapshot;

    // Read by the thread at every frame.
    std::atomic<uint32_t> m_rotationAngle = 0;
    std::atomic<bool> m_newScaleMode = false;
    std::atomic<bool> m_shown = true;
    std::atomic<bool> m_modeWaits = false; ///< a mode change came while hidden

    // Settings kept for the next context.
    int32_t m_fishEyeMode = 0;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
    bool m_animation = true, m_cloud = true, m_stars = true;
    bool m_fullView = false;
    uint32_t m_scaleRatio = 100, m_maxScale = 400;
};

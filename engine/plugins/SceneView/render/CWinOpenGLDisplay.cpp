/*
 * Runs one thread that owns a window's drawing context and turns calls from outside into work for
 * it. Work that needs the context goes through a single slot, m_request: request() fills it and
 * blocks until Proc has served it. Pictures, gestures and other settings are stored or handed to
 * the renderer, and wake() then asks for a frame. Proc serves a waiting request before it draws,
 * and draw() prefers the caller's planes to the work buffer. init starts the thread before asking
 * it for a context; Uninit has the context released before it stops the thread.
 */
#include "CWinOpenGLDisplay.h"

#include "engine/include/QM2Config.h"
#include "engine/platform/PlatLog.h"

#include <chrono>
#include <system_error>

namespace {

/// The animation step: a drawn frame at most this often.
constexpr auto kFrameStep = std::chrono::milliseconds(10);
/// How often an idle view looks whether its window changed size.
constexpr auto kIdleLook = std::chrono::milliseconds(100);
/// The caller's planes are counted apart from the work buffer's pictures, so that the two never share a number.
constexpr uint64_t kCallerPictures = uint64_t{1} << 63;

// An unset hook is skipped, because calling an empty std::function throws.
void run(const std::function<void()>& hook) {
    if (hook)
        hook();
}

} // namespace

CWinOpenGLDisplay::CWinOpenGLDisplay() {
    PlatLogPrint("[VideoRender] OPENGLD CWinOpenGLDisplay(): [pid %p]", static_cast<void*>(this));
}

CWinOpenGLDisplay::~CWinOpenGLDisplay() {
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::~CWinOpenGLDisplay(): [pid %p]", static_cast<void*>(this));
    // The thread has to end here: members declared after m_thread, such as the hooks, are
    // destroyed before the jthread's own destructor would join it.
    Uninit();
}

QM2Result CWinOpenGLDisplay::init(const RendererSetup& setup) {
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::init(): [pid %p]", static_cast<void*>(this));
    if (setup.window == 0)
        return QM2_OK;
    if (m_thread.joinable()) {
        PlatLogPrint("[VideoRender]CWinOpenGLDisplay::DoInit Error, thread already inited");
        return QM2_ERR_DISPLAY_STATE;
    }
    m_window = setup.window;
    m_pictures = setup.pictures;
    m_pictureSize = setup.pictureSize;
    m_rotationDegree = setup.rotationDegree;
    try {
        m_thread = std::jthread([this](std::stop_token stop) { Proc(stop); });
    } catch (const std::system_error&) {
        PlatLogPrint("[VideoRender]CWinOpenGLDisplay::DoInit Error, init fail");
        m_lastError = QM2_ERR_DISPLAY_INIT;
        return QM2_ERR_DISPLAY_INIT;
    }
    // Blocks until Internal_Init has run on the new thread, so m_glInited then holds the outcome.
    // The request cannot be lost if the thread is slow to start, since Proc tests m_request before
    // it sleeps.
    request(Request::Init);
    return m_glInited ? QM2_OK : QM2_ERR_DISPLAY_INIT;
}

void CWinOpenGLDisplay::Uninit() {
    if (!m_thread.joinable())
        return;
    // Must come before the stop: the context is released on the thread where it is current, and
    // once Proc has left its loop nobody would answer a request.
    request(Request::Uninit);
    m_thread.request_stop();
    // A stop request does not notify a plain condition variable. Without this call an idle thread
    // would see the stop only when its wait of up to 100 ms ran out.
    wake();
    m_thread.join();
    m_thread = {};
    // The caller's planes were lent for this run of the thread only.
    m_callerPlanes.reset();
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::Uninit out");
}

// Drops the caller's planes, so the next frame comes from the work buffer again.
void CWinOpenGLDisplay::render() {
    {
        const std::lock_guard lock(m_mutex);
        m_callerPlanes.reset();
    }
    wake();
}

void CWinOpenGLDisplay::render(const Planes& picture) {
    if (!picture.data[0] || !picture.data[1] || !picture.data[2] || !m_glInited)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_callerPlanes = picture;
        // The renderer uploads a picture when its number changes, so the count must rise even if
        // the caller hands over the same memory again.
        ++m_callerSerial;
    }
    wake();
}

void CWinOpenGLDisplay::render(std::span<const uint8_t> data) {
    PlatLogPrintVerbose("[VideoRender]CWinOpenGLDisplay::render [lsize =%zu,pid=%p]", data.size(),
                        static_cast<void*>(this));
}

// Switching off ends the thread and its context, so drawing again takes a new init. Switching on
// is only logged.
void CWinOpenGLDisplay::setRender(bool render) {
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::setRender(): [pid %p] %d", static_cast<void*>(this), render);
    if (m_glInited && !render)
        Uninit();
}

void CWinOpenGLDisplay::Reset() {
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::Reset(): [pid %p]", static_cast<void*>(this));
    if (!m_glInited)
        return;
    PlatLogPrint("[VideoRender]CWinOpenGLDisplay::Update [pid %p]", static_cast<void*>(this));
    request(Request::Update);
}

void CWinOpenGLDisplay::Show(bool show) {
    {
        // Holding the request lock keeps m_shown from changing while a request is being served. It
        // is released before request() below, which takes the same mutex and would otherwise block
        // on itself.
        const std::lock_guard serialise(m_requestLock);
        m_shown = show;
        PlatLogPrint("[VideoRender]CWinOpenGLDisplay::Show [pid %p] - %d", static_cast<void*>(this), show);
    }
    // A mode chosen while hidden is taken now.
    if (show && m_modeWaits.exchange(false))
        request(Request::ChangeMode);
    wake();
}

void CWinOpenGLDisplay::wake() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under m_mutex so that the wake cannot fall between the thread's test of the flag and
        // its sleep.
        m_kicked = true;
    }
    m_wake.notify_all();
}

// Posts one request and sleeps until Proc sets the slot back to None. m_requestLock keeps a second
// caller from overwriting the slot meanwhile. It must not be called on the render thread, for
// instance from a hook, because that thread would wait for itself.
void CWinOpenGLDisplay::request(Request what) {
    if (!m_thread.joinable())
        return;
    const std::lock_guard serialise(m_requestLock);
    std::unique_lock lock(m_mutex);
    m_request = what;
    m_wake.notify_all();
    m_done.wait(lock, [this] { return m_request == Request::None; });
}

void CWinOpenGLDisplay::Proc(std::stop_token stop) {
    auto nextLook = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
        Request what = Request::None;
        bool kicked = false;
        {
            std::unique_lock lock(m_mutex);
            // needsFrame takes the renderer's lock while m_mutex is held. While busy, new pictures
            // do not end the wait, so they collect into one frame per 10 ms step; in the idle wait
            // a picture ends it at once.
            const bool busy = m_glInited && m_shown && (m_kicked || m_renderer.needsFrame());
            const auto woken = [&] { return stop.stop_requested() || m_request != Request::None || m_kicked; };
            if (busy)
                m_wake.wait_for(lock, kFrameStep, [&] { return stop.stop_requested() || m_request != Request::None; });
            else
                m_wake.wait_for(lock, kIdleLook, woken);
            // With no request the flag is cleared even if the view is hidden or has no context.
            // Left set, it would end every idle wait at once and the loop would spin.
            what = m_request;
            // A picture that came with a request is drawn after it.
            if (what == Request::None)
                kicked = std::exchange(m_kicked, false);
        }
        if (what != Request::None) {
            // Served with m_mutex free, so render() and wake() are not held up by slow context
            // work. The slot is emptied only afterwards, because its return to None is what tells
            // request() that the work is done.
            serve(what);
            {
                const std::lock_guard lock(m_mutex);
                m_request = Request::None;
            }
            m_done.notify_all();
            continue;
        }
        if (!m_glInited || !m_shown)
            continue;
        // A changed size marks the renderer dirty, so needsFrame just below has the frame redrawn
        // in the same pass.
        if (const auto now = std::chrono::steady_clock::now(); now >= nextLook) {
            m_renderer.checkSurfaceSize();
            nextLook = now + kIdleLook;
        }
        if (kicked || m_renderer.needsFrame())
            draw();
    }
    PlatLogPrint("[VideoRender] OPENGLD: Exiting thread");
}

void CWinOpenGLDisplay::draw() {
    PlatLogPrintVerbose("[VideoRender]CWinOpenGLDisplay(%p)::Proc(), OP_BLIT", static_cast<void*>(this));
    const uint32_t angle = m_rotationAngle;
    // An angle of 0 counts as not set: with m_rotationDegree 90, angle 0 draws at 90 and angle 180
    // draws at 180.
    const int rotation = static_cast<int>(angle != 0 ? angle : m_rotationDegree);
    std::optional<Planes> callerPlanes;
    uint64_t callerSerial = 0;
    {
        // Copied under the lock and drawn after it is released, so a caller bringing the next
        // picture does not wait for the upload and the swap.
        const std::lock_guard lock(m_mutex);
        callerPlanes = m_callerPlanes;
        callerSerial = m_callerSerial;
    }
    if (callerPlanes) {
        // The top bit keeps the two sources apart: the caller's picture 5 becomes 2^63 + 5 while
        // the work buffer's stays 5, so a change of source leads to an upload.
        m_renderer.Render(*callerPlanes, kCallerPictures | callerSerial, m_newScaleMode, rotation);
        return;
    }
    m_pictures->read(
        [&](const Planes& planes, uint64_t serial) { m_renderer.Render(planes, serial, m_newScaleMode, rotation); });
}

void CWinOpenGLDisplay::serve(Request what) {
    switch (what) {
    case Request::Init: Internal_Init(); break;
    case Request::Uninit: Internal_Uninit(); break;
    case Request::Update: Internal_Update(); break;
    case Request::ChangeMode: Internal_ChangeMode(); break;
    case Request::Capture: Internal_CaptureFrame(); break;
    case Request::None: break;
    }
}

void CWinOpenGLDisplay::Internal_Uninit() {
    // Cleared first, and the hook runs last, when the renderer has already let go of its context
    // and surface.
    m_glInited = false;
    m_renderer.Uninitialize();
    run(m_hooks.destroy);
}

// Releases the context but leaves the thread alive. With m_glInited false, Proc goes on serving
// requests and draws nothing.
void CWinOpenGLDisplay::Internal_Update() {
    m_glInited = false;
    m_renderer.Uninitialize();
    run(m_hooks.uninit);
    run(m_hooks.update);
}

void CWinOpenGLDisplay::Internal_ChangeMode() {
    PlatLogPrint("[VideoRender] CWinOpenGLDisplay::Internal_ChangeMode m_lFishEyeMode:%d", m_fishEyeMode);
    // A hidden view keeps the mode in m_fishEyeMode and notes that it waits; Show(true) then sends
    // this request again.
    if (!m_shown) {
        PlatLogPrint("[VideoRender] CWinOpenGLDisplay::Internal_ChangeMode show is disabled");
        m_modeWaits = true;
        return;
    }
    // The mode goes first, because the renderer passes the background and animation settings on
    // only when the mode already shown is 1.
    m_renderer.SetFishEyeMode(m_fishEyeMode);
    m_renderer.SetDisBackGroundSts(m_cloud, m_stars);
    m_renderer.SetInitAnimalSts(m_animation);
}

void CWinOpenGLDisplay::Internal_CaptureFrame() {
    PlatLogPrint("[VideoRender] CWinOpenGLDisplay::Internal_CaptureFrame m_lFishEyeMode:%d", m_fishEyeMode);
    // Emptied first, so a hidden view or a failed capture gives an empty snapshot and not the
    // previous one.
    m_snapshot = {};
    if (!m_shown) {
        PlatLogPrint("[VideoRender] CWinOpenGLDisplay::Internal_CaptureFrame show is disabled");
        return;
    }
    if (m_glInited && m_renderer.CaptureCurEffect(m_snapshot) != QM2_OK)
        m_snapshot = {};
}

void CWinOpenGLDisplay::Internal_Init() {
    PlatLogPrint("[VideoRender] OPENGLD: Internal_Init [pid %p]", static_cast<void*>(this));
    // The hook runs before any EGL call and can refuse with a non-zero result. No hook counts as
    // consent.
    const int created = m_hooks.create ? m_hooks.create() : 0;
    PlatLogPrint("[VideoRender] mDisplayContext.fnCreateCallback res = %d, m_lFishEyeMode:%d, m_bNeedFEBgCloud:%d, "
                 "m_bEnableAnimation:%d",
                 created, m_fishEyeMode, m_cloud, m_animation);
    const QM2Result result = created != 0 ? QM2_ERR_DISPLAY_INIT
                                          : m_renderer.Initialize(m_window, static_cast<int>(m_pictureSize.dwWidth),
                                                                  static_cast<int>(m_pictureSize.dwHeight));
    if (result != QM2_OK) {
        PlatLogPrint("[VideoRender] OPENGLD: Init failed res:%u", result);
        m_lastError = QM2_ERR_DISPLAY_INIT;
        // Initialize may have stopped halfway; this frees whatever it had made, and does nothing
        // if it was not reached.
        m_renderer.Uninitialize();
        return;
    }
    // Replays the settings kept here, since Uninitialize resets the mode and drops the views. It
    // has to follow Initialize: the renderer ignores a scale ratio or a maximum scale while it has
    // no view.
    m_renderer.SetFishEyeCruiseState(m_cruise);
    m_renderer.SetFishEyeCruiseVelocity(m_cruiseVelocity);
    m_renderer.SetFishEyeMode(m_fishEyeMode);
    m_renderer.SetDisBackGroundSts(m_cloud, m_stars);
    m_renderer.SetInitAnimalSts(m_animation);
    m_renderer.setConfig({QM2_CFG_DISPLAY_OPENGL_FULLVIEW, m_fullView});
    m_renderer.setConfig({QM2_CFG_DISPLAY_SCALE_RATIO, m_scaleRatio});
    m_renderer.setConfig({QM2_CFG_DISPLAY_MAX_SCALE, m_maxScale});
    // Set last, since Proc and the public calls take it to mean that the renderer is ready.
    m_glInited = true;
}

// Passes a touch setting straight to the renderer without a request, so the caller does not wait
// for the render thread. False means the setting is no gesture and setConfig must handle it.
bool CWinOpenGLDisplay::forwardGesture(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY: {
        const QM2PointF velocity = setting.get(QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY);
        m_renderer.OnTouchMoveVelocity(velocity.x, velocity.y);
        return true;
    }
    case QM2_CFG_DISPLAY_UITOUCH_VELOCITY: {
        const QM2Pinch pinch = setting.get(QM2_CFG_DISPLAY_UITOUCH_VELOCITY);
        m_renderer.OnTouchPinch(pinch.rate, pinch.centre.x, pinch.centre.y);
        return true;
    }
    case QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP: {
        const QM2PointF point = setting.get(QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP);
        m_renderer.OnDoubleClick(point.x, point.y);
        return true;
    }
    case QM2_CFG_DISPLAY_UITOUCH_UP: {
        const QM2PointF point = setting.get(QM2_CFG_DISPLAY_UITOUCH_UP);
        m_renderer.OnTouchUp(point.x, point.y);
        return true;
    }
    case QM2_CFG_DISPLAY_UITOUCH_DOWN: {
        const QM2PointF point = setting.get(QM2_CFG_DISPLAY_UITOUCH_DOWN);
        m_renderer.OnTouchDown(point.x, point.y);
        return true;
    }
    case QM2_CFG_DISPLAY_UITOUCH_MOVED: {
        const QM2TouchMove move = setting.get(QM2_CFG_DISPLAY_UITOUCH_MOVED);
        m_renderer.OnTouchMove(move.from.x, move.from.y, move.to.x, move.to.y);
        return true;
    }
    default: return false;
    }
}

QM2Result CWinOpenGLDisplay::setConfig(const QM2Setting& setting) {
    if (forwardGesture(setting)) {
        wake();
        return QM2_OK;
    }
    switch (setting.id()) {
    case QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT: {
        // The render thread runs the hooks only while it serves a request, and whoever posted that
        // request holds this lock, so a hook is not replaced while it runs.
        const std::lock_guard serialise(m_requestLock);
        m_hooks = setting.get(QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT);
        break;
    }
    case QM2_CFG_DISPLAY_NEW_SCALE_MODE: m_newScaleMode = setting.get(QM2_CFG_DISPLAY_NEW_SCALE_MODE); break;
    case QM2_CFG_DISPLAY_ROTATION_ANGLE: m_rotationAngle = setting.get(QM2_CFG_DISPLAY_ROTATION_ANGLE); break;
    case QM2_CFG_DISPLAY_FISHEYE_MODE:
        m_fishEyeMode = setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE);
        PlatLogPrint("CWinOpenGLDisplay::setConfig, QM2_CFG_DISPLAY_FISHEYE_MODE in type:%d, "
                     "m_bOpenGLESRendererInited:%d.\r\n",
                     m_fishEyeMode, m_glInited.load());
        // Without a context the mode just stays in m_fishEyeMode, and Internal_Init applies it.
        if (m_glInited)
            request(Request::ChangeMode);
        break;
    case QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE:
        m_cruise = setting.get(QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE) != 0;
        m_renderer.SetFishEyeCruiseState(m_cruise);
        break;
    case QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY:
        m_cruiseVelocity = setting.get(QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY);
        m_renderer.SetFishEyeCruiseVelocity(m_cruiseVelocity);
        break;
    // These three are only kept here; the renderer gets them with the next mode change or the next
    // context.
    case QM2_CFG_DISPLAY_FE_BASE_ANIMATION: setting.take(QM2_CFG_DISPLAY_FE_BASE_ANIMATION, m_animation); break;
    case QM2_CFG_DISPLAY_FE_BG_CLOUD: setting.take(QM2_CFG_DISPLAY_FE_BG_CLOUD, m_cloud); break;
    case QM2_CFG_DISPLAY_FE_BG_STAR: setting.take(QM2_CFG_DISPLAY_FE_BG_STAR, m_stars); break;
    case QM2_CFG_DISPLAY_OPENGL_FULLVIEW:
        setting.take(QM2_CFG_DISPLAY_OPENGL_FULLVIEW, m_fullView);
        m_renderer.setConfig(setting);
        break;
    case QM2_CFG_DISPLAY_SCALE_RATIO:
        setting.take(QM2_CFG_DISPLAY_SCALE_RATIO, m_scaleRatio);
        m_renderer.setConfig(setting);
        break;
    case QM2_CFG_DISPLAY_MAX_SCALE:
        setting.take(QM2_CFG_DISPLAY_MAX_SCALE, m_maxScale);
        m_renderer.setConfig(setting);
        break;
    case QM2_CFG_DISPLAY_FE_CURRENTSTATUS:
        PlatLogPrint("CWinOpenGLDisplay::setConfig, QM2_CFG_DISPLAY_FE_CURRENTSTATUS in.");
        m_renderer.setConfig(setting);
        break;
    case QM2_CFG_DISPLAY_FE_PLATFORM:
    case QM2_CFG_DISPLAY_UICALLBACK:
    case QM2_CFG_DISPLAY_DISTORTION_PARAM: m_renderer.setConfig(setting); break;
    default: break;
    }
    // Asks for a frame, so that a new rotation or scale mode shows without waiting for the next
    // picture.
    wake();
    return QM2_OK;
}

QM2Result CWinOpenGLDisplay::getConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_DISPLAY_RENDER_INITED:
        query.answer(QM2_CFG_DISPLAY_RENDER_INITED, m_glInited.load());
        return m_glInited ? QM2_OK : QM2_ERR_DISPLAY_STATE;
    case QM2_CFG_DISPLAY_RENDER_ERROR: return query.answer(QM2_CFG_DISPLAY_RENDER_ERROR, m_lastError);
    case QM2_CFG_DISPLAY_GL_SNAPSHOT:
        request(Request::Capture);
        PlatLogPrint("CWinOpenGLDisplay::getConfig, QM2_CFG_DISPLAY_GL_SNAPSHOT in, dwWidth:%u, dwHeight:%u, "
                     "dwCSType:%u\r\n",
                     m_snapshot.dwWidth, m_snapshot.dwHeight, m_snapshot.dwCSType);
        // Moved out to spare a copy of the pixels; the next capture starts from an empty snapshot
        // anyway.
        return query.answer(QM2_CFG_DISPLAY_GL_SNAPSHOT, std::move(m_snapshot));
    case QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS: m_renderer.GetConfig(query); return QM2_ERR_DISPLAY_STATE;
    case QM2_CFG_DISPLAY_SCALE_RATIO:
    case QM2_CFG_DISPLAY_MAX_SCALE: return m_renderer.GetConfig(query);
    default: return QM2_ERR_DISPLAY_STATE;
    }
}

/*
 * Draws three-plane pictures into a window through EGL and GLES 2, using one view object per mode.
 * Render uploads a picture when its serial is new, lets the current view draw it and swaps the
 * buffers. Touches and settings change the view or the renderer's own state under m_lock and set
 * m_dirty; needsFrame combines that with m_settled to tell whether another frame is worth drawing.
 * Initialize must come first, and Uninitialize must follow it, even when it failed. Work that
 * needs the context belongs on the thread where the context is current.
 */
#include "CWinOpenGLESRenderer.h"

#include "base/Locked.h"

#include "CommonEffect.h"
#include "engine/include/QM2Config.h"
#include "engine/platform/PlatLog.h"
#include "engine/plugins/SceneView/fisheye/Views.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>

namespace {

/// EGL and GL work of all renderers of the process, one at a time.
std::mutex g_GlesMutex;

constexpr int kMaxMode = 10;
// Each frame keeps nine tenths of the speed, and the glide ends once both axes are below 0.5. From
// 10 it goes 9, 8.1, 7.29 and so on, and ends at the 29th step. A release must exceed 0.1 on one
// axis to start it.
constexpr float kInertiaDecay = 0.9f;
constexpr float kInertiaStop = 0.5f;
constexpr float kInertiaStart = 0.1f;

} // namespace

// The members start at EGL's "none" values, so Uninitialize can tell what an Initialize that
// stopped halfway had made.
struct CWinOpenGLESRenderer::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

CWinOpenGLESRenderer::CWinOpenGLESRenderer() = default;

CWinOpenGLESRenderer::~CWinOpenGLESRenderer() {
    Uninitialize();
}

// Makes the context current on the calling thread, or returns false when there is none. A context
// can be current on one thread at a time, so the call fails on a second thread while the render
// thread holds it. Callers hold both locks.
bool CWinOpenGLESRenderer::makeCurrent() const {
    if (!m_egl || m_egl->context == EGL_NO_CONTEXT)
        return false;
    if (eglGetCurrentContext() == m_egl->context)
        return true;
    if (eglMakeCurrent(m_egl->display, m_egl->surface, m_egl->surface, m_egl->context) == EGL_TRUE)
        return true;
    PlatLogPrint("[VideoRender] CWinOpenGLESRenderer::Initialize eglMakeCurrent error");
    return false;
}

// Builds display, surface and context in turn, then what needs a current context: the view and the
// textures. On failure m_egl keeps the handles made so far, and the caller must run Uninitialize
// to free them. Calling it twice without Uninitialize in between would lose the first handles.
QM2Result CWinOpenGLESRenderer::Initialize(unsigned long window, int videoWidth, int videoHeight) {
    // Where both locks are needed, m_lock is taken before the process-wide one. Taking them the
    // other way round could deadlock two threads.
    const std::lock_guard lock(m_lock);
    const std::lock_guard glLock(g_GlesMutex);
    PlatLogPrint("[VideoRender] CWinOpenGLESRenderer::Initialize in");
    if (window == 0)
        return QM2_ERR_DISPLAY_INIT;
    m_videoWidth = videoWidth;
    m_videoHeight = videoHeight;
    m_egl = std::make_unique<Egl>();
    const auto fail = [](const char* text) {
        PlatLogPrint("[VideoRender] CWinOpenGLESRenderer::Initialize %s error", text);
        return QM2_ERR_DISPLAY_INIT;
    };
    m_egl->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (m_egl->display == EGL_NO_DISPLAY)
        return fail("eglGetDisplay");
    if (eglInitialize(m_egl->display, nullptr, nullptr) != EGL_TRUE)
        return fail("eglInitialize");
    constexpr EGLint kAttributes[] = {EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_ALPHA_SIZE,
                                      8,
                                      EGL_DEPTH_SIZE,
                                      8,
                                      EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_ES2_BIT,
                                      EGL_SURFACE_TYPE,
                                      EGL_WINDOW_BIT,
                                      EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(m_egl->display, kAttributes, &config, 1, &configs) != EGL_TRUE)
        return fail("eglChooseConfig");
    if (configs < 1)
        return fail("numConfigs");
    m_egl->surface = eglCreateWindowSurface(m_egl->display, config, window, nullptr);
    if (m_egl->surface == EGL_NO_SURFACE)
        return fail("eglCreateWindowSurface");
    constexpr EGLint kContext[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_egl->context = eglCreateContext(m_egl->display, config, EGL_NO_CONTEXT, kContext);
    if (m_egl->context == EGL_NO_CONTEXT)
        return fail("eglCreateContext");
    if (eglMakeCurrent(m_egl->display, m_egl->surface, m_egl->surface, m_egl->context) != EGL_TRUE)
        return fail("eglMakeCurrent");
    // Nothing waits for the vertical blank: the render thread paces itself.
    eglSwapInterval(m_egl->display, 0);
    querySurfaceSize();
    // m_mode can already differ from 0 here, because SetFishEyeMode keeps a mode that was chosen
    // before there was a context.
    CreateEffect(m_mode);
    for (gles::Texture& plane : m_planes)
        plane = gles::makeTexture();
    // The new textures have no storage yet, so the sizes remembered for the old ones must not be
    // matched against them.
    m_planeSizes = {};
    m_dirty = true;
    return QM2_OK;
}

// Can be called at any time, also twice: without m_egl there is nothing to free. GL objects go
// first, while the context is current, then the context and the surface.
void CWinOpenGLESRenderer::Uninitialize() {
    const std::lock_guard lock(m_lock);
    const std::lock_guard glLock(g_GlesMutex);
    if (!m_egl)
        return;
    // Without a current context the GL calls of the releases do nothing, and the objects go with the context.
    makeCurrent();
    for (auto& effect : m_effects)
        effect.reset();
    PlatLogPrintVerbose("[VideoRender] Uninitialize() [pid %p]", nullptr);
    for (gles::Texture& plane : m_planes)
        plane.reset();
    m_displayWidth = m_displayHeight = 0;
    m_mode = 0;
    // Together with the serial this forces an upload in the next context, even if the same picture
    // is drawn again.
    m_hasPicture = false;
    m_uploadedSerial = 0;
    // The default display is common to the whole process, so ending it here would take the other
    // renderers' contexts with it.
    if (m_egl->display != EGL_NO_DISPLAY) {
        // Unbound first, because EGL puts off destroying a context or surface that is still
        // current.
        eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_egl->context != EGL_NO_CONTEXT)
            eglDestroyContext(m_egl->display, m_egl->context);
        if (m_egl->surface != EGL_NO_SURFACE)
            eglDestroySurface(m_egl->display, m_egl->surface);
    }
    eglReleaseThread();
    m_egl.reset();
}

// The cast holds because CreateEffect puts nothing but a CommonEffect into slot 0. The result is
// null while that slot is empty.
CommonEffect* CWinOpenGLESRenderer::plainEffect() const {
    return static_cast<CommonEffect*>(m_effects[0].get());
}

// Makes the view of a mode on first use and keeps it until Uninitialize, so switching back finds
// the same object. The mode must lie in 0 to kMaxMode, as it indexes the array unchecked.
void CWinOpenGLESRenderer::CreateEffect(int mode) {
    auto& slot = m_effects[static_cast<size_t>(mode)];
    if (slot)
        return;
    if (mode == 0) {
        auto plain = std::make_unique<CommonEffect>();
        if (m_distortion)
            plain->setDistortion(&*m_distortion);
        plain->Initialize(m_videoWidth, m_videoHeight);
        // The view gets the address of m_uiCallback, so a callback set later reaches it without
        // another call.
        plain->setUiCallback(&m_uiCallback);
        plain->setScaleRatio(m_scaleRatio);
        plain->setMaxScale(m_maxScale);
        slot = std::move(plain);
        return;
    }
    // A null result leaves the slot empty, and drawEffect then just logs. A platform set later
    // does not change a view that is already made.
    slot = makeFisheyeView(mode, m_platform);
    if (slot)
        slot->Initialize(m_videoWidth, m_videoHeight);
}

// Stores the size only when both queries succeed, and marks the frame dirty on a change so that an
// idle view is drawn again. Needs m_egl to be set.
bool CWinOpenGLESRenderer::querySurfaceSize() {
    EGLint width = 0, height = 0;
    if (eglQuerySurface(m_egl->display, m_egl->surface, EGL_WIDTH, &width) != EGL_TRUE ||
        eglQuerySurface(m_egl->display, m_egl->surface, EGL_HEIGHT, &height) != EGL_TRUE)
        return false;
    if (width != m_displayWidth || height != m_displayHeight) {
        m_displayWidth = width;
        m_displayHeight = height;
        m_dirty = true;
    }
    return true;
}

void CWinOpenGLESRenderer::checkSurfaceSize() {
    const std::lock_guard lock(m_lock);
    const std::lock_guard glLock(g_GlesMutex);
    if (makeCurrent())
        querySurfaceSize();
}

void CWinOpenGLESRenderer::uploadPlanes(const Planes& given) {
    const auto width = static_cast<int>(given.size.dwWidth), height = static_cast<int>(given.size.dwHeight);
    // Chroma has half the size, rounded up, so an odd last column or row keeps its colour: 1921 x
    // 1081 gives 961 x 541.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    // GLES 2 reads rows back to back, so planes with longer rows are packed first, into a buffer that only grows.
    Planes picture = given;
    if (given.lumaStride != given.size.dwWidth || given.chromaStride != static_cast<uint32_t>(chromaWidth)) {
        if (m_repack.size() < given.packedBytes())
            m_repack.resize(given.packedBytes());
        given.packInto(m_repack.data());
        picture = Planes::ofPacked(m_repack.data(), given.size);
    }
    gles::uploadPlane(m_planes[0].get(), picture.data[0], width, height, m_planeSizes[0]);
    for (const int chroma : {1, 2})
        gles::uploadPlane(m_planes[chroma].get(), picture.data[chroma], chromaWidth, chromaHeight,
                          m_planeSizes[chroma]);
    // The video size follows the uploaded picture, so a stream that changes its size is drawn with
    // the new one.
    m_videoWidth = width;
    m_videoHeight = height;
    m_hasPicture = true;
}

// Runs once per drawn frame and slows the glide before applying it: a speed of 10 moves the view
// with 9 first. It uses current() unchecked, so drawEffect tests the view beforehand.
void CWinOpenGLESRenderer::stepInertia() {
    if (!m_inertia)
        return;
    m_velocityX = static_cast<float>(double{m_velocityX} * kInertiaDecay);
    m_velocityY = static_cast<float>(double{m_velocityY} * kInertiaDecay);
    if (std::abs(m_velocityX) < kInertiaStop && std::abs(m_velocityY) < kInertiaStop)
        m_inertia = false;
    else
        current()->StartAcceleratedVelocity(m_velocityX, m_velocityY);
}

// Tells the callback when the cruise state changes. While m_reportedCruise is -2 the state is only
// remembered: a first 0 stays silent and a later 1 is reported. A -1 is not reported and does not
// replace the last value. The callback runs under both locks, so it must not call anything that
// takes the GL lock.
void CWinOpenGLESRenderer::reportCruiseState() {
    const int state = current()->GetFishEyeCruiseState();
    if (m_reportedCruise == -2) {
        m_reportedCruise = state;
    } else if (m_uiCallback && state != -1 && state != m_reportedCruise) {
        m_reportedCruise = state;
        m_uiCallback(QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED, static_cast<uint32_t>(state));
    }
}

void CWinOpenGLESRenderer::drawEffect(bool newScaleMode, int rotation) {
    GlesRenderEffect* effect = current();
    if (!effect) {
        PlatLogPrintVerbose("[VideoRender] NULL == m_RenderEffect[%d] ", m_mode);
        return;
    }
    // Taken before the inertia step and the drawing, so that movement from either shows up in the
    // comparison at the end.
    const QM2FishEyeStatus before = effect->saveStatus();
    stepInertia();
    reportCruiseState();
    effect->Render({m_displayWidth,
                    m_displayHeight,
                    m_videoWidth,
                    m_videoHeight,
                    {m_planes[0].get(), m_planes[1].get(), m_planes[2].get()},
                    newScaleMode,
                    rotation});
    // Settled means that nothing glides, the view does not animate by itself and this frame left
    // its status as it was. Until then needsFrame asks for more frames.
    m_settled = !m_inertia && !effect->animatesOnItsOwn() && effect->saveStatus() == before;
}

void CWinOpenGLESRenderer::Render(const Planes& picture, uint64_t serial, bool newScaleMode, int rotation) {
    const std::lock_guard lock(m_lock);
    const std::lock_guard glLock(g_GlesMutex);
    if (!makeCurrent() || !querySurfaceSize())
        return;
    // Frames drawn for a gesture or an animation repeat the serial and skip the upload. The second
    // test covers a first picture whose serial equals the reset value 0.
    if (serial != m_uploadedSerial || !m_hasPicture) {
        uploadPlanes(picture);
        m_uploadedSerial = serial;
    }
    // Kept for CaptureCurEffect, which draws the same frame again without being given these
    // values.
    m_lastRotation = rotation;
    m_lastScaleMode = newScaleMode;
    // Cleared after querySurfaceSize, which may just have set it; this frame already uses the new
    // size.
    m_dirty = false;
    drawEffect(newScaleMode, rotation);
    if (eglSwapBuffers(m_egl->display, m_egl->surface) != EGL_TRUE)
        PlatLogPrint("[VideoRender] EGLRenderer::DoRender eglSwapBuffers() returned error %d", eglGetError());
}

// Draws the current frame again and copies it out before the swap. The redraw counts as a frame,
// so it also moves the inertia and cruise reporting on by one step.
QM2Result CWinOpenGLESRenderer::CaptureCurEffect(QM2Snapshot& snapshot) {
    const std::lock_guard lock(m_lock);
    const std::lock_guard glLock(g_GlesMutex);
    if (!makeCurrent())
        return QM2_ERR_DISPLAY_INIT;
    querySurfaceSize();
    // What the back buffer holds after a swap is undefined: draw the frame again and read it before showing it.
    drawEffect(m_lastScaleMode, m_lastRotation);
    // The whole window: a view of several panels leaves the viewport of the panel it drew last.
    const int width = m_displayWidth, height = m_displayHeight;
    // Four bytes per pixel, so 1920 x 1080 takes 8294400 bytes. The cast comes first so that the
    // product is not computed in int.
    snapshot.pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading starts at the lower left corner, so the first row of the snapshot is the bottom row
    // of the window.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, snapshot.pixels.data());
    gles::checkGlError("CaptureCurEffect");
    snapshot.dwWidth = static_cast<uint32_t>(width);
    snapshot.dwHeight = static_cast<uint32_t>(height);
    snapshot.dwCSType = kSnapshotRgba;
    eglSwapBuffers(m_egl->display, m_egl->surface);
    return QM2_OK;
}

// Without a picture there is nothing to draw. Otherwise a frame is due when something was set
// since the last one or when the view is still moving.
bool CWinOpenGLESRenderer::needsFrame() const {
    const std::lock_guard lock(m_lock);
    return m_hasPicture && (m_dirty || !m_settled);
}

// Switches the view and carries the cruise over to it. It has to run where the context can be made
// current, which is why the display sends mode changes to its render thread as requests.
void CWinOpenGLESRenderer::SetFishEyeMode(int mode) {
    PlatLogPrint("[VideoRender] CWinOpenGLESRenderer::SetFishEyeMode %d", mode);
    const std::lock_guard lock(m_lock);
    // The cast turns a negative mode into a huge number, so one comparison refuses both ends: -1
    // becomes 4294967295, far above 10.
    if (static_cast<unsigned>(mode) > kMaxMode) {
        PlatLogPrint("[VideoRender] CWinOpenGLESRenderer::SetFishEyeMode %d refused, the modes end at %d", mode,
                     kMaxMode);
        return;
    }
    if (mode == m_mode)
        return;
    // The view may have started or stopped the cruise itself, so its own state is read back before
    // it is left. A negative state leaves m_cruise as it was.
    if (const GlesRenderEffect* effect = current(); effect && effect->GetFishEyeCruiseState() >= 0)
        m_cruise = effect->GetFishEyeCruiseState() == 1;
    // Changed before the context is tested, so without a context the choice is kept and Initialize
    // makes the view.
    m_mode = mode;
    m_dirty = true;
    const std::lock_guard glLock(g_GlesMutex);
    if (!makeCurrent())
        return;
    CreateEffect(mode);
    if (GlesRenderEffect* effect = current()) {
        // Done at every switch and not just for a new view, because a view made earlier still has
        // the cruise settings of its last use.
        effect->setUiCallback(&m_uiCallback);
        effect->SetFishEyeCruiseState(m_cruise, m_cruiseVelocity);
        // The cylinder and the bowl are seen from outside, so their far side must stay hidden.
        effect->SetEnableGLDepth(mode == 5 || mode == 6);
    }
}

bool CWinOpenGLESRenderer::cycleModes() {
    struct Stop {
        int count;
        int mode;
    };
    // Call 400 switches to mode 2, call 800 to mode 1 and call 1200 to mode 3. The count then
    // starts again at 0, so call 1600 gives mode 2 once more. All other calls return false.
    static constexpr std::array<Stop, 3> kStops{{{400, 2}, {800, 1}, {1200, 3}}};
    ++m_cycleCount;
    const auto stop = std::ranges::find(kStops, m_cycleCount, &Stop::count);
    if (stop == kStops.end())
        return false;
    if (stop == kStops.end() - 1)
        m_cycleCount = 0;
    SetFishEyeMode(stop->mode);
    return true;
}

int CWinOpenGLESRenderer::fishEyeMode() const {
    return zr::copyLocked(m_lock, m_mode);
}

void CWinOpenGLESRenderer::SetFishEyeCruiseState(bool state) {
    const std::lock_guard lock(m_lock);
    m_cruise = state;
    if (GlesRenderEffect* effect = current())
        effect->SetFishEyeCruiseState(state, 1.0f);
    m_dirty = true;
}

void CWinOpenGLESRenderer::SetFishEyeCruiseVelocity(float velocity) {
    const std::lock_guard lock(m_lock);
    m_cruiseVelocity = velocity;
    // A speed given while the cruise is off is only stored; SetFishEyeMode hands it to the next
    // view.
    if (GlesRenderEffect* effect = current(); effect && m_cruise) {
        // A glide still running would go on pushing the view while it cruises.
        m_inertia = false;
        effect->SetFishEyeCruiseState(true, velocity);
    }
    m_dirty = true;
}

void CWinOpenGLESRenderer::SetDisBackGroundSts(bool cloud, bool stars) {
    const std::lock_guard lock(m_lock);
    // Passed on in mode 1 alone and not stored here, so the caller has to send it again after a
    // switch to that mode. SetInitAnimalSts works the same way.
    if (m_mode == 1 && current())
        current()->SetDisBackGroundSts(cloud, stars);
    m_dirty = true;
}

void CWinOpenGLESRenderer::SetInitAnimalSts(bool animate) {
    const std::lock_guard lock(m_lock);
    if (m_mode == 1 && current())
        current()->SetInitAnimalSts(animate);
    m_dirty = true;
}

void CWinOpenGLESRenderer::logTouch(const char* operation, float x, float y) const {
    PlatLogPrintVerbose("[VideoRender] CWinOpenGLESRenderer::%s (%f, %f) in %dx%d", operation, x, y, m_displayWidth,
                        m_displayHeight);
}

void CWinOpenGLESRenderer::OnTouchDown(float x, float y) {
    const std::lock_guard lock(m_lock);
    logTouch("OnTouchDown", x, y);
    // Every touch leaves its position here, because OnTouchPinch measures the shift of its centre
    // from the last one.
    m_lastTouch = {x, y};
    if (GlesRenderEffect* effect = current())
        effect->OnTouchDown(x, y);
    m_dirty = true;
}

void CWinOpenGLESRenderer::OnTouchUp(float x, float y) {
    const std::lock_guard lock(m_lock);
    logTouch("OnTouchUp", x, y);
    if (GlesRenderEffect* effect = current())
        effect->OnTouchUp(x, y);
    m_lastTouch = {x, y};
    m_dirty = true;
}

void CWinOpenGLESRenderer::OnDoubleClick(float x, float y) {
    const std::lock_guard lock(m_lock);
    logTouch("OnDoubleClick", x, y);
    if (GlesRenderEffect* effect = current())
        effect->OnDoubleClick(x, y);
    m_lastTouch = {x, y};
    m_dirty = true;
}

void CWinOpenGLESRenderer::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    const std::lock_guard lock(m_lock);
    logTouch("OnTouchMove from", prevX, prevY);
    logTouch("OnTouchMove to", curX, curY);
    if (GlesRenderEffect* effect = current())
        effect->OnTouchMove(prevX, prevY, curX, curY);
    m_lastTouch = {curX, curY};
    m_dirty = true;
}

void CWinOpenGLESRenderer::OnTouchPinch(float zoomRate, float midX, float midY) {
    const std::lock_guard lock(m_lock);
    PlatLogPrintVerbose("[VideoRender] CWinOpenGLESRenderer::OnTouchPinch rate %f", zoomRate);
    logTouch("OnTouchPinch", midX, midY);
    if (GlesRenderEffect* effect = current())
        effect->OnTouchPinch(zoomRate, static_cast<float>((double{midX} - m_lastTouch[0]) * 0.1),
                             static_cast<float>((double{midY} - m_lastTouch[1]) * 0.1));
    m_lastTouch = {midX, midY};
    m_dirty = true;
}

void CWinOpenGLESRenderer::OnTouchMoveVelocity(float velocityX, float velocityY) {
    const std::lock_guard lock(m_lock);
    logTouch("OnTouchMoveVelocity", velocityX, velocityY);
    m_velocityX = velocityX;
    m_velocityY = velocityY;
    // One axis above the threshold is enough. A slower release, such as (0, 0), also ends a glide
    // that is still running. The first movement comes with the next frame, in stepInertia.
    m_inertia = std::abs(velocityX) > kInertiaStart || std::abs(velocityY) > kInertiaStart;
    m_dirty = true;
}

QM2Result CWinOpenGLESRenderer::setConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_lock);
    // Set for any setting, known or not, at the cost of at most one extra frame.
    m_dirty = true;
    GlesRenderEffect* effect = current();
    switch (setting.id()) {
    case QM2_CFG_DISPLAY_FE_PLATFORM:
        m_platform = setting.get(QM2_CFG_DISPLAY_FE_PLATFORM);
        PlatLogPrint("CWinOpenGLESRenderer::setConfig, QM2_CFG_DISPLAY_FE_PLATFORM in, m_dwFEPlatform:%u\r\n",
                     m_platform);
        break;
    case QM2_CFG_DISPLAY_DISTORTION_PARAM:
        m_distortion = setting.get(QM2_CFG_DISPLAY_DISTORTION_PARAM);
        // m_distortion holds a value from here on. The view is given a pointer into it, so the
        // renderer stays the owner.
        PlatLogPrint("CWinOpenGLESRenderer::setConfig, QM2_CFG_DISPLAY_DISTORTION_PARAM in, count:%zu\r\n",
                     m_distortion->size());
        if (effect)
            effect->setDistortion(&*m_distortion);
        break;
    case QM2_CFG_DISPLAY_UICALLBACK:
        m_uiCallback = setting.get(QM2_CFG_DISPLAY_UICALLBACK);
        PlatLogPrint("CWinOpenGLESRenderer::setConfig, QM2_CFG_DISPLAY_UICALLBACK in, set:%d\r\n",
                     static_cast<bool>(m_uiCallback));
        break;
    case QM2_CFG_DISPLAY_FE_CURRENTSTATUS:
        if (!effect) {
            PlatLogPrint("CWinOpenGLESRenderer set QM2_CFG_DISPLAY_FE_CURRENTSTATUS m_RenderEffect[m_FishEyeMode] == "
                         "NULL");
            break;
        }
        // The record is kept even if the mode test below refuses it: one written in mode 2 is
        // stored but not applied while mode 5 is shown.
        m_status.bytes = setting.get(QM2_CFG_DISPLAY_FE_CURRENTSTATUS);
        PlatLogPrint("CWinOpenGLESRenderer set QM2_CFG_DISPLAY_FE_CURRENTSTATUS, written in mode %d, shown in %d",
                     m_status.getInt(StatusRecord::kMode), m_mode);
        // A record is the layout of the view that wrote it, and means nothing to another.
        if (m_status.getInt(StatusRecord::kMode) == m_mode) {
            m_status.put(StatusRecord::kRestoreFlag, int32_t{1});
            effect->restoreStatus(m_status.bytes);
        }
        break;
    case QM2_CFG_DISPLAY_OPENGL_FULLVIEW:
        m_fullView = setting.get(QM2_CFG_DISPLAY_OPENGL_FULLVIEW);
        PlatLogPrint("CWinOpenGLESRenderer::setConfig, QM2_CFG_DISPLAY_OPENGL_FULLVIEW in, m_bOpenglFullView:%d\r\n",
                     m_fullView);
        break;
    case QM2_CFG_DISPLAY_SCALE_RATIO:
        // Percent becomes a factor, so 150 gives 1.5. Without a view the value is not even stored,
        // which is why the display sends it again after Initialize.
        if (effect) {
            m_scaleRatio = static_cast<float>(setting.get(QM2_CFG_DISPLAY_SCALE_RATIO)) / 100;
            effect->setScaleRatio(m_scaleRatio);
        }
        break;
    case QM2_CFG_DISPLAY_MAX_SCALE:
        if (effect) {
            m_maxScale = static_cast<float>(setting.get(QM2_CFG_DISPLAY_MAX_SCALE)) / 100;
            effect->setMaxScale(m_maxScale);
        }
        break;
    default: break;
    }
    return QM2_OK;
}

QM2Result CWinOpenGLESRenderer::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_lock);
    GlesRenderEffect* effect = current();
    switch (query.id()) {
    case QM2_CFG_DISPLAY_SCALE_RATIO:
        // Read from the view and not from m_scaleRatio, which holds the last configured value. The
        // cast cuts off any fraction of a percent.
        if (effect)
            query.answer(QM2_CFG_DISPLAY_SCALE_RATIO, static_cast<uint32_t>(effect->GetScaleRatio() * 100));
        break;
    case QM2_CFG_DISPLAY_MAX_SCALE:
        query.answer(QM2_CFG_DISPLAY_MAX_SCALE, static_cast<uint32_t>(m_maxScale * 100));
        break;
    case QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS:
        if (effect) {
            effect->reportStatus(m_status.bytes);
            // Stamped after the view has filled the record; setConfig compares this mode with the
            // one shown when the record comes back.
            m_status.put(StatusRecord::kMode, int32_t{m_mode});
        }
        PlatLogPrint("CWinOpenGLESRenderer get QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, mode %d", m_mode);
        query.answer(QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, m_status.bytes);
        break;
    default: break;
    }
    return QM2_OK;
}

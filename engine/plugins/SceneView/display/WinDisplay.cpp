#include "WinDisplay.h"

#include "Layout.h"
#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <utility>

#define DISPLAY_LOG(format, ...) PlatLogPrint("[%s]" format, kLogTag __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr const char* kLogTag = "VideoRender";

/// What every new renderer is told, in this order, with the values that hold until the player sets others.
std::vector<QM2Setting> lastingSettings() {
    return {
        {QM2_CFG_DISPLAY_ROTATION_ANGLE, 0},      {QM2_CFG_DISPLAY_EAGL_LAYER, nullptr},
        {QM2_CFG_DISPLAY_FE_PLATFORM, 0},         {QM2_CFG_DISPLAY_FE_BG_CLOUD, false},
        {QM2_CFG_DISPLAY_FE_BG_STAR, false},      {QM2_CFG_DISPLAY_FE_BASE_ANIMATION, false},
        {QM2_CFG_DISPLAY_FISHEYE_MODE, 0},        {QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, 0},
        {QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY, 0}, {QM2_CFG_DISPLAY_UICALLBACK, nullptr},
        {QM2_CFG_DISPLAY_OPENGL_FULLVIEW, false}, {QM2_CFG_DISPLAY_SCALE_RATIO, 100},
        {QM2_CFG_DISPLAY_MAX_SCALE, 400},         {QM2_CFG_DISPLAY_DISTORTION_PARAM, {}},
    };
}

/// These mean something only to a renderer that is there at that moment.
constexpr QM2ConfigId kPassingSettings[] = {
    QM2_CFG_PLAYER_MODE,
    QM2_CFG_DISPLAY_STATUS,
    QM2_CFG_DISPLAY_UITOUCH_DOWN,
    QM2_CFG_DISPLAY_UITOUCH_MOVED,
    QM2_CFG_DISPLAY_UITOUCH_UP,
    QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY,
    QM2_CFG_DISPLAY_UITOUCH_VELOCITY,
    QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP,
};

} // namespace

WinDisplay::WinDisplay(RendererFactory makeRenderer)
    : m_makeRenderer(std::move(makeRenderer)), m_lastingSettings(lastingSettings()) {
    DISPLAY_LOG("WinDisplayCreateGDI --, pDisplayContext=%p", static_cast<void*>(this));
}

bool WinDisplay::takes(QM2ConfigId id) {
    static const std::vector<QM2Setting> kLasting = lastingSettings();
    constexpr QM2ConfigId kKept[] = {
        QM2_CFG_DISPLAY_OPENGLES_SUPPORT, QM2_CFG_CODEC_ALIGNINFO,          QM2_CFG_DISPLAY_YUV_BUFFER,
        QM2_CFG_DISPLAY_YUV_BUFFER_LEN,   QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, QM2_CFG_DISPLAY_FE_CURRENTSTATUS,
    };
    return std::ranges::count(kLasting, id, &QM2Setting::id) > 0 || std::ranges::count(kKept, id) > 0 ||
           std::ranges::count(kPassingSettings, id) > 0;
}

bool WinDisplay::keeps(QM2ConfigId id) {
    return takes(id) && std::ranges::count(kPassingSettings, id) == 0;
}

QM2Result WinDisplay::SetParam(const QM2Setting& setting) {
    switch (setting.id()) {
    case WIN_DISPLAY_PARAM_VIEWPORT: SetViewport(setting.get(WIN_DISPLAY_PARAM_VIEWPORT)); return QM2_OK;
    case WIN_DISPLAY_PARAM_CONTINUOUS: SetContinuous(setting.get(WIN_DISPLAY_PARAM_CONTINUOUS)); return QM2_OK;
    case WIN_DISPLAY_PARAM_FRAMEINFO:
        m_frameInfo = setting.get(WIN_DISPLAY_PARAM_FRAMEINFO);
        // The planes lie back to back, each row as wide as the picture.
        DISPLAY_LOG("WinDisplaySetParam WIN_DISPLAY_PARAM_FRAMEINFO width=%u,height=%u,stride=%u,sliceheight=%u",
                    m_frameInfo.dwWidth, m_frameInfo.dwHeight, m_frameInfo.dwWidth, m_frameInfo.dwHeight);
        return QM2_OK;
    default: break;
    }
    if (!takes(setting.id())) {
        DISPLAY_LOG("WinDisplaySetParam --, res=%u", QM2_ERR_UNSUPPORTED);
        return QM2_ERR_UNSUPPORTED;
    }
    if (setting.take(QM2_CFG_DISPLAY_OPENGLES_SUPPORT, m_useOpenGles)) {
        PlatLogPrint("m_bUseOpenGles=%d", m_useOpenGles);
        return QM2_OK;
    }
    if (setting.take(QM2_CFG_CODEC_ALIGNINFO, m_alignment)) {
        DISPLAY_LOG("WinDisplay::WinDisplaySetParam QM2_CFG_CODEC_ALIGNINFO bNeedCrop = %d.", m_alignment.bNeedCrop);
        return QM2_OK;
    }
    setting.take(QM2_CFG_DISPLAY_STATUS, m_shown);
    if (setting.take(QM2_CFG_DISPLAY_YUV_BUFFER, m_application.buffer) ||
        setting.take(QM2_CFG_DISPLAY_YUV_BUFFER_LEN, m_application.length) ||
        setting.take(QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, m_application.lock))
        return QM2_OK;

    setting.take(QM2_CFG_DISPLAY_FISHEYE_MODE, m_fishEyeMode);
    const auto lasting = std::ranges::find(m_lastingSettings, setting.id(), &QM2Setting::id);
    if (lasting != m_lastingSettings.end())
        *lasting = setting;
    else if (setting.id() == QM2_CFG_DISPLAY_FE_CURRENTSTATUS)
        m_viewStatus = setting;

    if (m_renderer)
        m_renderer->setConfig(setting);
    return QM2_OK;
}

QM2Result WinDisplay::GetParam(const QM2Query& query) {
    switch (query.id()) {
    case WIN_DISPLAY_PARAM_OUTPUT: return query.answer(WIN_DISPLAY_PARAM_OUTPUT, {});
    case WIN_DISPLAY_PARAM_VIEWPORT: return query.answer(WIN_DISPLAY_PARAM_VIEWPORT, m_viewport);
    case QM2_CFG_DISPLAY_OPENGLES_SUPPORT: return query.answer(QM2_CFG_DISPLAY_OPENGLES_SUPPORT, m_useOpenGles);
    case QM2_CFG_DISPLAY_GL_SNAPSHOT:
    case QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS:
    case QM2_CFG_DISPLAY_SCALE_RATIO:
    case QM2_CFG_DISPLAY_MAX_SCALE:
        if (m_renderer)
            m_renderer->getConfig(query);
        return QM2_OK;
    default: return QM2_ERR_UNSUPPORTED;
    }
}

void WinDisplay::Init() {
    DISPLAY_LOG("WinDisplayInit(%p)", static_cast<void*>(this));
}

void WinDisplay::Uninit() {
    DISPLAY_LOG("WinDisplayUninit(%p)", static_cast<void*>(this));
}

void WinDisplay::Update() {
    m_needsUpdate = false;
}

void WinDisplay::SetViewport(const Viewport& viewport) {
    DISPLAY_LOG("WinDisplay(%p)::WinDisplaySetParam(VIEWPORT), hWnd=0x%lx", static_cast<void*>(this), viewport.window);
    m_needsUpdate = true;
    // Without a window there is nothing to draw into, whatever the area says.
    if (viewport.window == 0) {
        if (m_renderer)
            PlatLogPrint("surface is null, so delete opengl renderer");
        m_renderer.reset();
        m_viewport = viewport;
        return;
    }
    if (viewport.area.width() <= 0 || viewport.area.height() <= 0)
        return;
    const QM2Window before = std::exchange(m_viewport, viewport).window;
    if (before != viewport.window && m_renderer) {
        DISPLAY_LOG("WinDisplaySetParam WIN_DISPLAY_PARAM_VIEWPORT pViewPort->hWnd = 0x%lx", viewport.window);
        m_renderer.reset();
    }
}

void WinDisplay::SetContinuous(bool continuous) {
    if (std::exchange(m_continuous, continuous) != continuous)
        m_renderer.reset();
}

// The renderer stops drawing too, so that of the two layers over one window only the shown one draws into it.
void WinDisplay::Show(bool show) {
    m_shown = show;
    if (m_renderer)
        m_renderer->Show(show);
}

void WinDisplay::HandOverTo(WinDisplay& next) {
    if (&next == this)
        return;
    Show(false);
    if (!m_renderer)
        return;
    if (m_fishEyeMode != 0) {
        QM2FishEyeStatus status;
        m_renderer->getConfig({QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, status});
        const QM2Setting view{QM2_CFG_DISPLAY_FE_CURRENTSTATUS, status};
        m_viewStatus = next.m_viewStatus = view;
        if (next.m_renderer)
            next.m_renderer->setConfig(view);
    }
    m_renderer.reset();
}

QM2Result WinDisplay::EraseRect(QM2Window window, const QM2Rect& area, uint32_t value) {
    DISPLAY_LOG("WinDisplayEraseRect hWnd=0x%lx, rect=%d,%d,%d,%d, value=%u", window, area.left, area.top, area.right,
                area.bottom, value);
    return QM2_ERR_UNSUPPORTED;
}

QM2Result WinDisplay::Blit(const Planes& picture, uint32_t colourCode, const QM2FishEyeParam& lens) {
    if (!m_shown) {
        PlatLogPrintVerbose("[%s]WinDisplay::WinDisplayBlit pDisplayContext->bShowIt:%d need not show it", kLogTag,
                            m_shown);
        return QM2_OK;
    }
    if (!picture.data[0] && !picture.data[1] && !picture.data[2]) {
        DISPLAY_LOG("WinDisplay::WinDisplayBlit no plane!!");
        return QM2_OK;
    }
    if (!m_useOpenGles)
        return QM2_OK;
    if (m_frameInfo.dwWidth > picture.lumaStride) {
        DISPLAY_LOG("SoftwareYUVRender, QM2_ERR_INVALID_PARAM.");
        return QM2_ERR_INVALID_PARAM;
    }
    if (m_application.buffer && m_application.length > 0 && m_application.lock) {
        if (picture.packedBytes() > m_application.length)
            return QM2_ERR_OUTPUT_TOO_SMALL;
        picture.packInto(m_application.buffer);
        return QM2_OK;
    }
    if (colourCode != kColourCodePlanar && colourCode != kColourCodeInterleaved)
        return QM2_ERR_UNSUPPORTED;

    const Planes content = picture.cropped(contentArea(picture.size, lens));
    m_workBuffer.store(content);
    if (!m_renderer) {
        const RendererSetup setup{m_viewport.window, &m_workBuffer, picture.size, content.size,
                                  m_frameInfo.dwRotationDegree};
        if (const QM2Result result = InitOpenglRenderer(setup); result != QM2_OK) {
            DISPLAY_LOG("InitOpenglRenderer create opengl renderer fail res:%u", result);
            return QM2_ERR_DISPLAY_INIT;
        }
    }
    m_renderer->render();
    return QM2_OK;
}

QM2Rect WinDisplay::contentArea(QM2Size picture, const QM2FishEyeParam& lens) const {
    if (m_fishEyeMode != 0)
        return fishEyeCrop(lens, picture, m_fishEyeMode);
    const bool hasPadding = m_alignment.bNeedCrop && m_alignment.dwCropWidth < picture.dwWidth;
    const uint32_t width = picture.dwWidth - (hasPadding ? m_alignment.dwCropWidth : 0);
    return {0, 0, static_cast<int32_t>(width & ~1u), static_cast<int32_t>(picture.dwHeight)};
}

QM2Result WinDisplay::InitOpenglRenderer(const RendererSetup& setup) {
    DISPLAY_LOG("InitOpenglRenderer, in.");
    DISPLAY_LOG("InitOpenglRenderer OpenGL Renderer case.");
    auto renderer = m_makeRenderer ? m_makeRenderer() : nullptr;
    DISPLAY_LOG("InitOpenglRenderer Opengl renderer pRender=%p", static_cast<void*>(renderer.get()));
    if (!renderer)
        return QM2_ERR_DISPLAY_INIT;
    if (m_fishEyeMode != 0)
        DISPLAY_LOG("InitOpenglRenderer Opengl fisheye rendererdw, SrcWidth = %u, dwSrcHeight = %u, "
                    "pDisplayContext->dwFEWidth= %u,pDisplayContext->dwFEHeight= %u",
                    setup.sourceSize.dwWidth, setup.sourceSize.dwHeight, setup.pictureSize.dwWidth,
                    setup.pictureSize.dwHeight);
    for (const QM2Setting& setting : m_lastingSettings)
        renderer->setConfig(setting);
    const QM2Result result = renderer->init(setup);
    DISPLAY_LOG("InitOpenglRenderer out bInited:%d", result == QM2_OK);
    if (result != QM2_OK)
        return result;
    if (m_viewStatus)
        renderer->setConfig(*m_viewStatus);
    m_renderer = std::move(renderer);
    return QM2_OK;
}

// Life cycle and drawing. Settings and queries are in DisplayParams.cpp.
#include "CQM2SceneView.h"

#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

/// The kind of picture that the layer's output format stands for.
uint32_t outputTypeOf(uint32_t formatIndex) {
    constexpr std::pair<uint32_t, uint32_t> kOutputTypes[] = {{1, 256}, {5, 1024}, {15, 1},
                                                              {39, 1},  {16, 2},   {35, 16384}};
    const auto* found = std::ranges::find(kOutputTypes, formatIndex, &std::pair<uint32_t, uint32_t>::first);
    return found == std::end(kOutputTypes) ? 0 : found->second;
}

bool isDrawableOutput(uint32_t outputType) {
    constexpr uint32_t kDrawable[] = {1, 256, 1024, 16384, 32769};
    return std::ranges::count(kDrawable, outputType) > 0;
}

/// The blit's code for a rotation.
uint32_t rotationCode(uint32_t degrees) {
    switch (degrees) {
    case 90: return 3;
    case 180: return 6;
    case 270: return 5;
    default: return 0;
    }
}

CQM2SceneView::LayerFactory layersDrawingWith(RendererFactory makeRenderer) {
    return [makeRenderer = std::move(makeRenderer)]() -> std::unique_ptr<WinDisplay> {
        try {
            return std::make_unique<WinDisplay>(makeRenderer);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    };
}

/// The order in which a new layer is given the settings kept for it; any others follow.
constexpr QM2ConfigId kHandingOrder[] = {
    QM2_CFG_DISPLAY_OPENGLES_SUPPORT, QM2_CFG_DISPLAY_OPENGL_FULLVIEW,    QM2_CFG_DISPLAY_UICALLBACK,
    QM2_CFG_DISPLAY_FISHEYE_MODE,     QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY,
    QM2_CFG_DISPLAY_FE_CURRENTSTATUS, QM2_CFG_DISPLAY_FE_BASE_ANIMATION,  QM2_CFG_DISPLAY_FE_BG_STAR,
    QM2_CFG_DISPLAY_FE_BG_CLOUD,      QM2_CFG_DISPLAY_YUV_BUFFER,         QM2_CFG_DISPLAY_YUV_BUFFER_LEN,
    QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, QM2_CFG_DISPLAY_ROTATION_ANGLE,     QM2_CFG_DISPLAY_FE_PLATFORM,
    QM2_CFG_DISPLAY_EAGL_LAYER,       QM2_CFG_DISPLAY_SCALE_RATIO,        QM2_CFG_DISPLAY_MAX_SCALE,
    QM2_CFG_DISPLAY_DISTORTION_PARAM,
};

} // namespace

CQM2SceneView::CQM2SceneView(RendererFactory makeRenderer, std::chrono::milliseconds switchWait)
    : CQM2SceneView(layersDrawingWith(std::move(makeRenderer)), switchWait) {}

CQM2SceneView::CQM2SceneView(LayerFactory makeLayer, std::chrono::milliseconds switchWait)
    : m_switchWait(switchWait), m_makeLayer(std::move(makeLayer)) {
    PlatLogPrint("MSG--::Begin QM2 display module Constructor.");
    PlatLogPrint("MSG--::End QM2 display module Constructor.");
}

CQM2SceneView::~CQM2SceneView() {
    PlatLogPrint("MSG--::Begin QM2 display module DeConstructor.");
    Uninit();
    PlatLogPrint("MSG--::End QM2 display module DeConstructor.");
}

QM2Result CQM2SceneView::Init(const QM2DisplayParam& param) {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("CQM2SceneView(%p)::Init in parent object(%p)", this, m_parent);
    if (m_inited)
        return QM2_ERR_DISPLAY_STATE;
    PlatLogPrint("CQM2SceneView(%p)::Init clip:%d,%d,%d,%d;screen:%d,%d,%d,%d", this, param.clip.left, param.clip.top,
                 param.clip.right, param.clip.bottom, param.screen.left, param.screen.top, param.screen.right,
                 param.screen.bottom);
    if (m_firstWindow == 0)
        m_firstWindow = param.window;
    QM2Result result = adoptParam(param);
    if (result == QM2_OK)
        result = CreateDisplayHandle();
    if (result != QM2_OK) {
        Uninit();
        return result;
    }
    m_current = high();
    m_inited = true;
    m_fullscreen = 0;
    handOnSettings();
    PlatLogPrint("CQM2SceneView(%p)::Init ou parent object(%p)", this, m_parent);
    return QM2_OK;
}

// A high layer that cannot be made leaves the low one to stand in for both; without a low one there is no display.
QM2Result CQM2SceneView::CreateDisplayHandle() {
    m_highLayer.reset();
    m_lowLayer.reset();
    PlatLogPrint("CQM2SceneView(%p)::CreateDisplayHandle parent object(%p) before WinDisplayCreateGDI", this, m_parent);
    m_highLayer = m_makeLayer();
    m_lowLayer = m_makeLayer();
    m_highNeedsInit = m_lowNeedsInit = true;
    if (m_lowLayer)
        return QM2_OK;
    PlatLogPrint("CQM2SceneView(%p)::CreateDisplayHandle parent object(%p) WinDisplayCreateGDI failed", this, m_parent);
    return QM2_ERR_DISPLAY_INIT;
}

// Both layers, so that the paused picture is drawn as the playing ones are.
void CQM2SceneView::handOnSettings() {
    std::vector<QM2Setting> ordered = m_layerSettings;
    std::ranges::stable_sort(ordered, {}, [](const QM2Setting& setting) {
        return std::ranges::find(kHandingOrder, setting.id()) - std::begin(kHandingOrder);
    });
    for (const QM2Setting& setting : ordered) {
        if (setting.id() == QM2_CFG_DISPLAY_FISHEYE_MODE)
            PlatLogPrint("QM2SceneViewer(%p)::Init, m_lFishEyeMode = 0x%x.  m_pFEStatusDataDict %d", this,
                         setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE),
                         std::ranges::count(m_layerSettings, QM2_CFG_DISPLAY_FE_CURRENTSTATUS.id, &QM2Setting::id) > 0);
        forEachLayer([&](WinDisplay& layer) { layer.SetParam(setting); });
    }
}

QM2Result CQM2SceneView::Uninit() {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("CQM2SceneView(%p)::Uninit in parent object(%p)", this, m_parent);
    if (m_current)
        m_current->Uninit();
    m_current = nullptr;
    m_highLayer.reset();
    m_lowLayer.reset();
    m_highNeedsInit = m_lowNeedsInit = true;
    m_switchPending = false;
    m_param = {};
    m_area.reset();
    m_layout.reset();
    m_drawCallback = nullptr;
    m_shown = true;
    m_fullscreen = 0;
    m_inited = false;
    return QM2_OK;
}

QM2Result CQM2SceneView::adoptParam(const QM2DisplayParam& param) {
    m_param = param;
    const auto area = WindowArea::check(m_param);
    if (!area)
        return QM2_ERR_INVALID_PARAM;
    PlatLogPrint("MSG--::DisParam updated rt< %d,%d,%d,%d>", area->visible.left, area->visible.top, area->visible.right,
                 area->visible.bottom);
    m_area = area;
    m_layout.reset();
    return QM2_OK;
}

// The layer follows the new window at once, so that a paused picture need not wait for the next one; that one lays
// out again all the same, and erases what the picture left behind.
QM2Result CQM2SceneView::changeParam(const QM2DisplayParam& param) {
    if (const QM2Result result = adoptParam(param); result != QM2_OK)
        return result;
    if (m_inited && m_format.dwWidth != 0 && m_format.dwHeight != 0 && m_param.window != 0) {
        prepareLayer();
        m_layout.reset();
    }
    return QM2_OK;
}

QM2Result CQM2SceneView::DrawFrame(const QM2Picture& picture, bool /*redraw*/) {
    const std::lock_guard lock(m_mutex);
    if (m_param.window == 0)
        return QM2_ERR_NOT_READY;
    const bool switching = m_switchPending;
    const QM2Result result = drawOn(picture, switching);
    // A switch that waits for this picture may go on, whatever became of it.
    if (switching)
        m_drawDone.Set();
    PlatLogPrintVerbose("==[MSG]: DrawFrame End [%u]", result);
    return result;
}

QM2Result CQM2SceneView::drawOn(const QM2Picture& picture, bool switching) {
    if (!m_shown)
        return QM2_OK;
    if ((!picture.data && !m_sharedSource) || picture.info.dwWidth == 0 || picture.info.dwHeight == 0)
        return QM2_ERR_INVALID_PARAM;
    if (!m_inited)
        return QM2_ERR_NOT_READY;

    const CMBenchmark::Scope timing(m_benchmark, kDrawTiming);
    // A handle from before a switch to a fisheye mode can still only be drawn by its reader.
    if (m_drawCallback && picture.data && (m_current->fishEyeMode() < 1 || picture.isHandle))
        return m_drawCallback(picture.data);
    // Back on the high layer, this picture is the first that it shows again.
    if (switching) {
        m_layout.reset();
        if (m_current == high()) {
            low()->HandOverTo(*high());
            high()->Show(true);
        }
    }
    return blit(picture);
}

QM2Result CQM2SceneView::blit(const QM2Picture& picture) {
    const auto planes = inputPlanes(picture);
    if (!planes)
        return picture.data && !picture.isHandle ? QM2_ERR_UNSUPPORTED : QM2_ERR_INVALID_PARAM;
    m_lastFormat = picture.info;
    if (std::exchange(m_format, picture.info) != picture.info)
        m_layout.reset();
    PlatLogPrintVerbose("==[MSG]: DrawFrame m_FrameInfo.dwWidth: %u , m_FrameInfo.dwHeight: %u", m_format.dwWidth,
                        m_format.dwHeight);
    if (!m_layout) {
        if (const QM2Result result = prepareLayer(); result != QM2_OK)
            return result;
        eraseBackground();
        m_switchPending = false;
    }
    PlatLogPrintVerbose(
        "DrawDeviceDisplayBufferUsingKXBlit bShow %d, CurDisplay %d, Wnd %lu.m_FrameInfo.dwCSType=0x%x ", m_shown,
        m_current == high(), m_param.window, m_format.dwCSType);
    if (m_current->fishEyeMode() != 0) {
        const QM2Rect& source = m_layout->source;
        const QM2FishEyeParam lens =
            lensInPixels(m_lens, {static_cast<uint32_t>(source.width()), static_cast<uint32_t>(source.height())});
        if (std::exchange(m_lensCentreX, lens.lCenterX) != lens.lCenterX)
            PlatLogPrint("CQM2SceneView::DrawDeviceDisplayBufferUsingKXBlit FishEye lCenterX: %d, lCenterY: %d, "
                         "lRadiusX: %d, lRadiusY: %d ",
                         lens.lCenterX, lens.lCenterY, lens.lRadiusX, lens.lRadiusY);
    }
    const CMBenchmark::Scope timing(m_benchmark, kBlitTiming);
    return m_current->Blit(planes->cropped(m_layout->source), colourCodeOf(m_format.dwCSType), m_lens);
}

// After a change of the parameters, or of the picture's format: lays the picture out for the layer's output and
// gives the layer its viewport.
QM2Result CQM2SceneView::prepareLayer() {
    // A shared source lends its planes only until it fills them again.
    m_current->SetParam({WIN_DISPLAY_PARAM_CONTINUOUS, m_sharedSource == nullptr});
    OutputDescription output;
    m_current->GetParam({WIN_DISPLAY_PARAM_OUTPUT, output});
    QM2Size alignment{4, 4};
    forEachLayer([&](WinDisplay& layer) {
        OutputDescription its;
        layer.GetParam({WIN_DISPLAY_PARAM_OUTPUT, its});
        alignment = {std::max(alignment.dwWidth, its.widthAlignment),
                     std::max(alignment.dwHeight, its.heightAlignment)};
    });
    m_options.alignment = {std::lcm(4u, alignment.dwWidth), std::lcm(4u, alignment.dwHeight)};
    m_options.snapToLeftEdge = m_param.window == m_firstWindow;
    updateLayout();
    m_current->SetParam({WIN_DISPLAY_PARAM_FRAMEINFO, m_format});
    if (!isDrawableOutput(outputTypeOf(output.formatIndex)))
        return QM2_ERR_UNSUPPORTED;
    if (const QM2Result result = UpdateDisplayParam(); result != QM2_OK)
        return result;
    PlatLogPrint("Call KXBlitInitParam()");
    logBlitSetup(output);
    return QM2_OK;
}

void CQM2SceneView::updateLayout() {
    if (m_options.fitMode == kFitAspect)
        PlatLogPrint("CQM2SceneView::UpscaleFitInCenterCrop dwAspectRatio = %u", m_format.dwAspectRatio);
    m_layout = Layout::calculate(m_format, *m_area, m_options);
    const QM2Size& resampled = m_layout->resampled;
    const QM2Rect& viewport = m_layout->viewport;
    PlatLogPrint("MSG--::Result image,w:%u,h:%u", resampled.dwWidth, resampled.dwHeight);
    PlatLogPrint("===D= AfterCalc Resample W:%u, H:%u", resampled.dwWidth, resampled.dwHeight);
    PlatLogPrint("===D= AfterCalc srcRt[%d,%d,%d,%d]", viewport.left, viewport.top, viewport.right, viewport.bottom);
}

// Gives the current layer the viewport, reads back how far the layer says that it has turned the picture, and places
// the viewport in the scaled picture.
QM2Result CQM2SceneView::UpdateDisplayParam() {
    const QM2Rect& area = m_layout->viewport;
    const Viewport viewport{m_param.window, (m_options.rotation + m_format.dwRotationDegree) % 360, m_resizeAlgorithm,
                            m_orientationMode, area};
    PlatLogPrint("viewport=%d,%d,%d,%d", area.left, area.top, area.width(), area.height());
    if (m_current->SetParam({WIN_DISPLAY_PARAM_VIEWPORT, viewport}) != QM2_OK)
        return QM2_ERR_UNKOWN;
    bool& needsInit = m_current == m_highLayer.get() ? m_highNeedsInit : m_lowNeedsInit;
    PlatLogPrint("UpdateDisplayParam Init display %d Wnd %lu", needsInit, m_param.window);
    if (std::exchange(needsInit, false))
        m_current->Init();
    else
        m_current->Update();

    Viewport readBack;
    if (m_current->GetParam({WIN_DISPLAY_PARAM_VIEWPORT, readBack}) != QM2_OK)
        return QM2_ERR_UNKOWN;
    uint32_t& turnedBy = readBack.reserved[1];
    if (turnedBy != readBack.rotation)
        turnedBy = (turnedBy + 180) % 360;
    m_turnedBy = turnedBy;
    // By the rotation asked for: a layer that has not turned the picture itself reads back as a half turn, which
    // would place a turned picture's viewport outside it.
    QM2Size resampled = m_layout->resampled;
    if (viewport.rotation % 180 == 90)
        std::swap(resampled.dwWidth, resampled.dwHeight);
    const int32_t left = (static_cast<int32_t>(resampled.dwWidth) - area.width()) / 2;
    const int32_t top = (static_cast<int32_t>(resampled.dwHeight) - area.height()) / 2;
    m_crop = {left, top, left + area.width(), top + area.height()};
    return QM2_OK;
}

// What a software blit would be given; the renderer scales by itself, so this is for the log alone.
void CQM2SceneView::logBlitSetup(const OutputDescription& output) const {
    const uint32_t rotation = (m_options.rotation + m_format.dwRotationDegree) % 360;
    QM2Size resampled = m_layout->resampled;
    if (rotation % 180 == 90)
        std::swap(resampled.dwWidth, resampled.dwHeight);
    const QM2Rect& source = m_layout->source;
    const QM2Rect& viewport = m_layout->viewport;
    PlatLogPrint("==PP==Source Rect [%d,%d,%d,%d]  ", source.left, source.top, source.right, source.bottom);
    PlatLogPrint("==PP==Dst Rect [%d,%d,%d,%d]  ", viewport.left, viewport.top, viewport.right, viewport.bottom);
    PlatLogPrint("==PP==CS Source %u to Dest %u ", colourCodeOf(m_format.dwCSType),
                 colourCodeOf(outputTypeOf(output.formatIndex)));
    PlatLogPrint("==pp==Rotation %u ", rotationCode(rotation));
    PlatLogPrint("==pp==Resample region %u,%u ", resampled.dwWidth, resampled.dwHeight);
    PlatLogPrint("==pp==Crop region %d,%d,%d,%d turned %u ", m_crop.left, m_crop.top, m_crop.right, m_crop.bottom,
                 m_turnedBy);
}

void CQM2SceneView::eraseBackground() const {
    PlatLogPrint("[MSG]---: EraseBG bShow %d hWind %lu", m_shown, m_param.window);
    if (!m_shown)
        return;
    const QM2Rect& screen = m_param.screen;
    PlatLogPrint("[MSG]---: EraseBG screen %d,%d,%d,%d", screen.left, screen.top, screen.right, screen.bottom);
    WinDisplay::EraseRect(m_param.window, screen, m_param.eraseValue);
}

std::optional<Planes> CQM2SceneView::inputPlanes(const QM2Picture& picture) const {
    const QM2Size size{picture.info.dwWidth, picture.info.dwHeight};
    if (picture.data)
        return picture.isHandle ? std::nullopt : Planes::ofFrame(picture.data, picture.info);

    const SharedFrameSource& source = *m_sharedSource;
    PlatLogPrintVerbose("SetInputData m_pSharedMemAgent->dwYStride: %u, m_pSharedMemAgent->dwUVStride: %u ",
                        source.lumaStride, source.chromaStride);
    if (source.size != size || source.lumaStride < size.dwWidth)
        return std::nullopt;
    for (size_t set = 0; set < source.planes.size(); ++set) {
        if (!source.busy[set] && source.planes[set][0])
            return Planes{size, source.planes[set], source.lumaStride, source.chromaStride};
    }
    return std::nullopt;
}

// Playing pictures go to the high layer and a paused one to the low. A source that keeps its pictures repaints the
// paused one at once; any other leaves it to the next picture.
QM2Result CQM2SceneView::ShowDisplayOverlay(bool show) {
    const std::lock_guard overlay(m_overlayMutex);
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("ShowDisplayOverlay %d", show);
    if (m_overlayPinnedTo)
        return *m_overlayPinnedTo == show ? QM2_ERR_UNKOWN : QM2_OK;
    // A low layer that stands in for both is never hidden.
    if (high() == low())
        return QM2_OK;
    moveTo(show ? high() : low());
    if (!m_inited)
        return QM2_OK;
    if (show) {
        low()->HandOverTo(*high());
    } else {
        PlatLogPrint("Close High Display  %d", show);
        high()->HandOverTo(*low());
        low()->Show(true);
    }
    if (m_sharedSource)
        DrawFrame({nullptr, m_lastFormat}, true);
    return QM2_OK;
}

// Called without a lock held. A switch to the low layer returns once a picture has shown it, or the wait has run
// out. The high layer hands the window over first: the low one could not draw into it before. The window keeps the
// high layer's last picture until then.
QM2Result CQM2SceneView::SwtichDisplayHandle(bool toHigh) {
    const std::lock_guard overlay(m_overlayMutex);
    PlatLogPrint("SwtichDisplayHandle %d", toHigh);
    m_overlayPinnedTo = toHigh;
    std::unique_lock lock(m_mutex);
    if (high() == low())
        return QM2_OK;
    moveTo(toHigh ? high() : low());
    if (!m_inited)
        return QM2_OK;
    m_drawDone.Reset();
    if (!toHigh) {
        PlatLogPrint("Close High Display  %d", toHigh);
        high()->HandOverTo(*low());
        low()->Show(true);
        lock.unlock();
        PlatLogPrint("Wait for DrawFrame ");
        m_drawDone.Wait(static_cast<int>(m_switchWait.count()));
        m_drawDone.Reset();
    }
    return QM2_OK;
}

bool CQM2SceneView::moveTo(WinDisplay* layer) {
    if (std::exchange(m_current, layer) == layer)
        return false;
    m_switchPending = true;
    return true;
}

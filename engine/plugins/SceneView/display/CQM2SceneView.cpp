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

} // namespace

CQM2SceneView::CQM2SceneView(RendererFactory makeRenderer, std::chrono::milliseconds switchWait)
    : m_switchWait(switchWait), m_high(makeRenderer), m_low(std::move(makeRenderer)) {
    PlatLogPrint("MSG--::Begin QM2 display module Constructor.");
    PlatLogPrint("MSG--::End QM2 display module Constructor.");
}

CQM2SceneView::~CQM2SceneView() {
    PlatLogPrint("MSG--::Begin QM2 display module DeConstructor.");
    PlatLogPrint("MSG--::End QM2 display module DeConstructor.");
}

QM2Result CQM2SceneView::Init(const QM2DisplayParam& param) {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("CQM2SceneView(%p)::Init in parent object(%p)", this, m_parent);
    if (m_inited)
        return QM2_ERR_DISPLAY_STATE;
    const QM2Result result = adoptParam(param);
    m_inited = result == QM2_OK;
    if (!m_inited)
        Uninit();
    m_current = &m_high;
    PlatLogPrint("CQM2SceneView(%p)::Init ou parent object(%p)", this, m_parent);
    return result;
}

QM2Result CQM2SceneView::Uninit() {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("CQM2SceneView(%p)::Uninit in parent object(%p)", this, m_parent);
    for (WinDisplay* layer : {&m_high, &m_low}) {
        layer->SetViewport({});
        layer->Show(true);
    }
    m_current = &m_high;
    m_switchPending = false;
    m_param = {};
    m_area.reset();
    m_layout.reset();
    m_drawCallback = nullptr;
    m_shown = true;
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
        if (m_current == &m_high) {
            m_low.HandOverTo(m_high);
            m_high.Show(true);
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
    if (!m_layout) {
        if (const QM2Result result = prepareLayer(); result != QM2_OK)
            return result;
        eraseBackground();
        m_switchPending = false;
    }
    const CMBenchmark::Scope timing(m_benchmark, kBlitTiming);
    return m_current->Blit(planes->cropped(m_layout->source), colourCodeOf(m_format.dwCSType), m_format, m_lens);
}

// After a change of the parameters, or of the picture's format: lays the picture out for the layer's output and
// gives the layer its viewport.
QM2Result CQM2SceneView::prepareLayer() {
    // A shared source lends its planes only until it fills them again.
    m_current->SetContinuous(m_sharedSource == nullptr);
    const OutputDescription output = m_current->outputDescription();
    m_options.alignment = {std::lcm(4u, output.widthAlignment), std::lcm(4u, output.heightAlignment)};
    if (!isDrawableOutput(outputTypeOf(output.formatIndex)))
        return QM2_ERR_UNSUPPORTED;
    updateLayout();
    m_current->SetViewport({m_param.window, (m_options.rotation + m_format.dwRotationDegree) % 360, m_resizeAlgorithm,
                            m_orientationMode, m_layout->viewport});
    PlatLogPrint("Call KXBlitInitParam()");
    logBlitSetup();
    return QM2_OK;
}

void CQM2SceneView::updateLayout() {
    m_layout = Layout::calculate(m_format, *m_area, m_options);
    const QM2Rect& viewport = m_layout->viewport;
    PlatLogPrint("MSG--::Result image,w:%u,h:%u viewport=%d,%d,%d,%d", m_layout->resampled.dwWidth,
                 m_layout->resampled.dwHeight, viewport.left, viewport.top, viewport.width(), viewport.height());
}

// What a software blit would be given; the renderer scales by itself, so this is for the log alone.
void CQM2SceneView::logBlitSetup() const {
    const Viewport& viewport = m_current->viewport();
    const bool turned = viewport.rotation % 180 == 90;
    QM2Size resampled = m_layout->resampled;
    if (turned)
        std::swap(resampled.dwWidth, resampled.dwHeight);
    const QM2Rect& source = m_layout->source;
    PlatLogPrint("==PP==Source Rect [%d,%d,%d,%d]  ", source.left, source.top, source.right, source.bottom);
    PlatLogPrint("==PP==Dst Rect [%d,%d,%d,%d]  ", viewport.area.left, viewport.area.top, viewport.area.right,
                 viewport.area.bottom);
    PlatLogPrint("==PP==CS Source %u to Dest %u ", colourCodeOf(m_format.dwCSType),
                 colourCodeOf(outputTypeOf(m_current->outputDescription().formatIndex)));
    PlatLogPrint("==pp==Rotation %u ", rotationCode(viewport.rotation));
    PlatLogPrint("==pp==Resample region %u,%u ", resampled.dwWidth, resampled.dwHeight);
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
    moveTo(show ? m_high : m_low);
    if (!m_inited)
        return QM2_OK;
    if (show) {
        m_low.HandOverTo(m_high);
    } else {
        PlatLogPrint("Close High Display  %d", show);
        m_high.HandOverTo(m_low);
        m_low.Show(true);
    }
    if (m_sharedSource)
        DrawFrame({nullptr, m_lastFormat}, true);
    return QM2_OK;
}

// Called without a lock held. A switch to the low layer returns once a picture has shown it, or the wait has run
// out. The high layer hands the window over first: the low one could not draw into it before. The window keeps the
// high layer's last picture until then.
QM2Result CQM2SceneView::SwtichDisplayHandle(bool high) {
    const std::lock_guard overlay(m_overlayMutex);
    PlatLogPrint("SwtichDisplayHandle %d", high);
    m_overlayPinnedTo = high;
    std::unique_lock lock(m_mutex);
    moveTo(high ? m_high : m_low);
    if (!m_inited)
        return QM2_OK;
    m_drawDone.Reset();
    if (!high) {
        PlatLogPrint("Close High Display  %d", high);
        m_high.HandOverTo(m_low);
        m_low.Show(true);
        lock.unlock();
        PlatLogPrint("Wait for DrawFrame ");
        m_drawDone.Wait(static_cast<int>(m_switchWait.count()));
        m_drawDone.Reset();
    }
    return QM2_OK;
}

bool CQM2SceneView::moveTo(WinDisplay& layer) {
    if (std::exchange(m_current, &layer) == &layer)
        return false;
    m_switchPending = true;
    return true;
}

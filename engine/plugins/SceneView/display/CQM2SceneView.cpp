// Life cycle and drawing. Settings and queries are in DisplayParams.cpp.
#include "CQM2SceneView.h"

#include "engine/platform/PlatLog.h"

#include <utility>

CQM2SceneView::CQM2SceneView(RendererFactory makeRenderer) : m_layer(std::move(makeRenderer)) {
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
    PlatLogPrint("CQM2SceneView(%p)::Init ou parent object(%p)", this, m_parent);
    return result;
}

QM2Result CQM2SceneView::Uninit() {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("CQM2SceneView(%p)::Uninit in parent object(%p)", this, m_parent);
    m_layer.SetWindow(0);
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
    m_layer.SetWindow(param.window);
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
    if (!m_shown)
        return QM2_OK;
    if ((!picture.data && !m_sharedSource) || picture.info.dwWidth == 0 || picture.info.dwHeight == 0)
        return QM2_ERR_INVALID_PARAM;
    if (!m_inited)
        return QM2_ERR_NOT_READY;

    const CMBenchmark::Scope timing(m_benchmark, kDrawTiming);
    // A handle from before a switch to a fisheye mode can still only be drawn by its reader.
    if (m_drawCallback && picture.data && (m_layer.fishEyeMode() < 1 || picture.isHandle))
        return m_drawCallback(picture.data);
    return blit(picture);
}

QM2Result CQM2SceneView::blit(const QM2Picture& picture) {
    const auto planes = inputPlanes(picture);
    if (!planes)
        return QM2_ERR_INVALID_PARAM;
    m_lastFormat = picture.info;
    if (std::exchange(m_format, picture.info) != picture.info || !m_layout)
        updateLayout();
    const CMBenchmark::Scope timing(m_benchmark, kBlitTiming);
    return m_layer.Blit(planes->cropped(m_layout->source), m_format, m_lens);
}

void CQM2SceneView::updateLayout() {
    m_layout = Layout::calculate(m_format, *m_area, m_options);
    const QM2Rect& viewport = m_layout->viewport;
    PlatLogPrint("MSG--::Result image,w:%u,h:%u viewport=%d,%d,%d,%d", m_layout->resampled.dwWidth,
                 m_layout->resampled.dwHeight, viewport.left, viewport.top, viewport.width(), viewport.height());
}

std::optional<Planes> CQM2SceneView::inputPlanes(const QM2Picture& picture) const {
    const QM2Size size{picture.info.dwWidth, picture.info.dwHeight};
    if (picture.data)
        return picture.isHandle ? std::nullopt : std::optional(Planes::ofPacked(picture.data, size));

    const SharedFrameSource& source = *m_sharedSource;
    if (source.size != size || source.lumaStride < size.dwWidth)
        return std::nullopt;
    for (size_t set = 0; set < source.planes.size(); ++set) {
        if (!source.busy[set] && source.planes[set][0])
            return Planes{size, source.planes[set], source.lumaStride, source.chromaStride};
    }
    return std::nullopt;
}

// Playing and paused pictures share one window layer, so that a setting made in either state holds in both. All that
// is left to do here is to repaint from a source that keeps its pictures.
QM2Result CQM2SceneView::ShowDisplayOverlay(bool show) {
    const std::lock_guard lock(m_mutex);
    PlatLogPrint("ShowDisplayOverlay %d", show);
    if (m_overlayPinnedTo)
        return *m_overlayPinnedTo == show ? QM2_ERR_UNKOWN : QM2_OK;
    if (m_sharedSource)
        DrawFrame({nullptr, m_lastFormat}, true);
    return QM2_OK;
}

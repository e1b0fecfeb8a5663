/*
 * Takes the player's settings and answers its queries, each chosen by id. A value that concerns
 * the view itself is stored here; one that concerns a renderer goes on to both window layers and,
 * if it lasts, into a list for later layers. A changed layout option drops the calculated layout,
 * so that it has to be made again, while a new zoom is laid out at once when the area and the
 * picture's format are known. Apart from the switch between layers, everything here runs under the
 * parameter lock.
 */
#include "CQM2SceneView.h"
#include "engine/common/BenchmarkTiming.h"
#include "engine/platform/PlatLog.h"

#include <algorithm>

namespace {

/// Accepted, and of no consequence in a window that the renderer repaints whole.
constexpr QM2ConfigId kIgnoredSettings[] = {
    QM2_CFG_DISPLAY_REPAINT,           QM2_CFG_DISPLAY_COLOR_ADJUST,     QM2_CFG_DISPLAY_DEVICE_MODE,
    QM2_CFG_DISPLAY_OPENGL_SCALE_RECT, QM2_CFG_DISPLAY_YUV_BUFFER_MODE,  QM2_CFG_DISPLAY_IS_MULTI,
    QM2_CFG_DISPLAY_FONT_PATH,         QM2_CFG_DISPLAY_FACE_INFO,        QM2_CFG_DISPLAY_FACE_MUTEX,
    QM2_CFG_DISPLAY_FACE_OPTION,       QM2_CFG_DISPLAY_BACKGROUND_COLOR, QM2_CFG_DISPLAY_VIDEO_LOGO,
    QM2_CFG_CODEC_ALIGNED_SIZE,
};

// Modes 0, 1 and 2 are accepted.
constexpr uint32_t kLastOrientationMode = 2;
// Both limits are themselves allowed: 25 and 800 pass, 24 and 801 do not.
constexpr uint32_t kMinZoomPercent = 25;
constexpr uint32_t kMaxZoomPercent = 800;

} // namespace

// The order of the tests matters. The switch between layers leaves before a lock is taken, and
// values that are merely stored or ignored leave ahead of the switch statement. A case that breaks
// there, like an id without a case, ends in setLayerParam; a case that returns does not.
QM2Result CQM2SceneView::SetDisplayParam(const QM2Setting& setting) {
    // It waits for a picture, which needs the lock.
    if (setting.id() == QM2_CFG_DISPLAY_SWITCH_HANDLE)
        return SwtichDisplayHandle(setting.get(QM2_CFG_DISPLAY_SWITCH_HANDLE));
    if (setting.id() == QM2_CFG_DISPLAY_UPDATE) {
        // Update goes to both layers, so the overlay lock keeps a switch between them out and the
        // parameter lock keeps drawing out.
        const std::lock_guard overlay(m_overlayMutex);
        const std::lock_guard lock(m_mutex);
        forEachLayer([](WinDisplay& layer) { layer.Update(); });
        return QM2_OK;
    }
    const std::lock_guard lock(m_mutex);
    // A setting has one id, so at most one of these fields is written, and the chain stops at the
    // one that matches.
    if (setting.take(QM2_CFG_COMMON_FISHEYE_PARAM, m_lens) || setting.take(QM2_CFG_PLAYER_PARENT_OBJECT, m_parent) ||
        setting.take(QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK, m_drawCallback) ||
        std::ranges::count(kIgnoredSettings, setting.id()) > 0)
        return QM2_OK;

    switch (setting.id()) {
    case QM2_CFG_DISPLAY_PARAM: {
        const QM2DisplayParam& param = setting.get(QM2_CFG_DISPLAY_PARAM);
        // Repeating the present parameters is a success that changes nothing.
        return param == m_param ? QM2_OK : changeParam(param);
    }
    case QM2_CFG_COMMON_ROTATION:
    case QM2_CFG_COMMON_ORIENTATION_MODE:
    case QM2_CFG_DISPLAY_ASPECT_RECT:
    case QM2_CFG_DISPLAY_FIT_MODE:
    case QM2_CFG_DISPLAY_RESIZE_ALG:
    case QM2_CFG_DISPLAY_FRAMEINFO:
    case QM2_CFG_DISPLAY_LIMIT_TO_VIEWPORT: return setLayoutOption(setting);
    case QM2_CFG_DISPLAY_ZOOM: return setZoom(setting.get(QM2_CFG_DISPLAY_ZOOM));
    case QM2_CFG_COMMON_SHARED_MEMORY:
        // The pointer alone is kept: the source stays the caller's and has to outlive its use
        // here.
        m_sharedSource = static_cast<const SharedFrameSource*>(setting.get(QM2_CFG_COMMON_SHARED_MEMORY));
        return QM2_OK;
    // Of the last frame, its description is stored and not its picture data.
    case QM2_CFG_DISPLAY_LAST_FRAME: m_lastFormat = setting.get(QM2_CFG_DISPLAY_LAST_FRAME).info; return QM2_OK;
    case QM2_CFG_COMMON_BENCHMARK_RESET: {
        const CMBenchmark::Config restart{QM2_PLAYER_MODE_BENCHMARK, 1};
        m_benchmark.SetConfig(&restart);
        return QM2_OK;
    }
    // The timing takes the mode and rate here, then the same setting goes on to the layers.
    case QM2_CFG_PLAYER_MODE: {
        const auto [mode, rate] = setting.get(QM2_CFG_PLAYER_MODE);
        const CMBenchmark::Config config{mode, rate};
        m_benchmark.SetConfig(&config);
        break;
    }
    case QM2_CFG_DISPLAY_STATUS:
        // A repeat of the present state ends here, so the layers hear only of a change.
        if (setting.get(QM2_CFG_DISPLAY_STATUS) == m_shown)
            return QM2_OK;
        m_shown = setting.get(QM2_CFG_DISPLAY_STATUS);
        if (m_shown)
            PlatLogPrint("CQM2SceneView(%p)::SetDisplayParam parent object(%p) MSG--::Show display", this, m_parent);
        else
            PlatLogPrint("CQM2SceneView(%p)::SetDisplayParam parent object(%p) MSG--::Hide display", this, m_parent);
        break;
    case QM2_CFG_DISPLAY_FULLSCREEN:
        m_fullscreen = setting.get(QM2_CFG_DISPLAY_FULLSCREEN);
        PlatLogPrint("CQM2SceneView(%p)::SetDisplayParam MSG--::Set fullscreen %d", this, m_fullscreen);
        return QM2_OK;
    // The mode is not stored in a field of the view; it is logged and left to the layers.
    case QM2_CFG_DISPLAY_FISHEYE_MODE:
        PlatLogPrint("QM2SceneViewNew::SetDisplayParam, m_lFishEyeMode = 0x%x.",
                     setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE));
        break;
    }
    return setLayerParam(setting);
}

// Until the current layer has drawn, the other one's renderer still holds the view that the window shows. None
// before Init.
WinDisplay* CQM2SceneView::answeringLayer() const {
    WinDisplay* other = m_current == high() ? low() : high();
    // The test for no current layer has to come first, as `other` is then null too. When one layer
    // stands in for both, `other` is the current layer itself and either branch gives the same
    // answer.
    return !m_current || m_current->hasRenderer() || !other->hasRenderer() ? m_current : other;
}

// Both layers are told, so that a setting made while one is current still holds after a switch, and the next pair
// is told what they keep.
QM2Result CQM2SceneView::setLayerParam(const QM2Setting& setting) {
    // An id that the layers do not take is refused before it can enter the kept list.
    if (!WinDisplay::takes(setting.id()))
        return QM2_ERR_UNSUPPORTED;
    // A later value overwrites the earlier one in place, so the list holds one entry for each id
    // and keeps the order in which the ids first came.
    if (WinDisplay::keeps(setting.id())) {
        const auto kept = std::ranges::find(m_layerSettings, setting.id(), &QM2Setting::id);
        if (kept != m_layerSettings.end())
            *kept = setting;
        else
            m_layerSettings.push_back(setting);
    }
    // Layers that do not exist are passed over: before Init the setting is just kept, and still
    // succeeds.
    forEachLayer([&](WinDisplay& layer) { layer.SetParam(setting); });
    return QM2_OK;
}

// Validation comes before any storing, so a refused value leaves the options and the present
// layout as they were.
QM2Result CQM2SceneView::setLayoutOption(const QM2Setting& setting) {
    // 0, 90, 180 and 270 pass; 45 fails the first test and 360 the second.
    if (uint32_t degrees = 0; setting.take(QM2_CFG_COMMON_ROTATION, degrees) && (degrees % 90 != 0 || degrees >= 360)) {
        PlatLogPrint("ERROR--::Rotation don't support:%u", degrees);
        return QM2_ERR_INVALID_PARAM;
    }
    if (uint32_t mode = 0; setting.take(QM2_CFG_COMMON_ORIENTATION_MODE, mode) && mode > kLastOrientationMode) {
        PlatLogPrint("ERROR--::Orientation mode don't support:%u", mode);
        return QM2_ERR_UNSUPPORTED;
    }
    // An algorithm other than 1 or 4 is not an error but becomes 2, so asking for 3 succeeds and
    // gives 2.
    if (uint32_t algorithm = 0; setting.take(QM2_CFG_DISPLAY_RESIZE_ALG, algorithm))
        m_resizeAlgorithm = algorithm == 1 || algorithm == 4 ? algorithm : 2;
    setting.take(QM2_CFG_COMMON_ORIENTATION_MODE, m_orientationMode);
    setting.take(QM2_CFG_COMMON_ROTATION, m_options.rotation);
    setting.take(QM2_CFG_DISPLAY_ASPECT_RECT, m_options.aspect);
    setting.take(QM2_CFG_DISPLAY_FIT_MODE, m_options.fitMode);
    setting.take(QM2_CFG_DISPLAY_LIMIT_TO_VIEWPORT, m_options.limitToViewport);
    setting.take(QM2_CFG_DISPLAY_FRAMEINFO, m_format);
    // Dropped even when the value is the same as before; the cost is one more calculation.
    m_layout.reset();
    return QM2_OK;
}

QM2Result CQM2SceneView::setZoom(uint32_t percent) {
    if (m_options.fitMode != kFitZoom) {
        PlatLogPrint("ERROR--::Unspport Zoom in this mode: %u", m_options.fitMode);
        return QM2_ERR_INVALID_PARAM;
    }
    if (percent < kMinZoomPercent || percent > kMaxZoomPercent) {
        PlatLogPrint("ERROR--::Zoom value invalid:%u", percent);
        return QM2_ERR_INVALID_PARAM;
    }
    // Compared with the scale really in use: if 200 was cut to 156 by the window, asking for 156
    // does nothing, while asking for 200 tries again.
    if (percent == m_options.zoom.effectivePercent())
        return QM2_OK;
    // This also sets the remembered numerator back to 0; otherwise the next layout would go on
    // using the old scale and ignore the new percentage.
    m_options.zoom = {percent};
    m_layout.reset();
    // At once, so that the zoom reads back as the scale that can really be had.
    if (m_area && m_format.dwWidth > 0 && m_format.dwHeight > 0)
        updateLayout();
    PlatLogPrint("MSG--::Zoom parameter been changed:%u", percent);
    return QM2_OK;
}

QM2Result CQM2SceneView::GetDisplayParam(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_COMMON_ROTATION: return query.answer(QM2_CFG_COMMON_ROTATION, m_options.rotation);
    case QM2_CFG_COMMON_BENCHMARK:
        // Two fields of the answer are filled in; the others stay as the caller left them.
        query.out(QM2_CFG_COMMON_BENCHMARK).videoPostProcess = totalTiming(m_benchmark, kBlitTiming);
        query.out(QM2_CFG_COMMON_BENCHMARK).videoRender = totalTiming(m_benchmark, kDrawTiming);
        return QM2_OK;
    case QM2_CFG_COMMON_TIMING_POST_PROCESS:
        return query.answer(QM2_CFG_COMMON_TIMING_POST_PROCESS, totalTiming(m_benchmark, kBlitTiming));
    case QM2_CFG_COMMON_TIMING_RENDER:
        return query.answer(QM2_CFG_COMMON_TIMING_RENDER, totalTiming(m_benchmark, kDrawTiming));
    case QM2_CFG_DISPLAY_PARAM: return query.answer(QM2_CFG_DISPLAY_PARAM, m_param);
    case QM2_CFG_DISPLAY_STATUS: return query.answer(QM2_CFG_DISPLAY_STATUS, m_shown);
    case QM2_CFG_DISPLAY_ZOOM: return query.answer(QM2_CFG_DISPLAY_ZOOM, m_options.zoom.effectivePercent());
    case QM2_CFG_DISPLAY_GL_SNAPSHOT:
        PlatLogPrint("CQM2SceneView::GetDisplayParam, QM2_CFG_DISPLAY_GL_SNAPSHOT.");
        [[fallthrough]];
    case QM2_CFG_DISPLAY_OPENGLES_SUPPORT:
    case QM2_CFG_DISPLAY_SCALE_RATIO:
    case QM2_CFG_DISPLAY_MAX_SCALE:
    case QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS:
        // With no layer there is nobody to ask, and the query succeeds with its output untouched.
        if (WinDisplay* layer = answeringLayer())
            return layer->GetParam(query);
        return QM2_OK;
    default: return QM2_ERR_UNSUPPORTED;
    }
}

/*
 * Holds the parts shared by all effects: clearing, the depth switch and the exchange of view
 * state. State passes through m_status, which the view's own saveCurrentStatus and applyStatus
 * fill and read.
 */
#include "GlesRenderEffect.h"

#include "engine/platform/PlatLog.h"

GlesRenderEffect::~GlesRenderEffect() {
    PlatLogPrintVerbose("[VideoRender] Uninitialize() [pid %p]", static_cast<void*>(this));
}

void GlesRenderEffect::SetEnableGLDepth(bool enable) {
    if (notesAtNormalLevel())
        PlatLogPrint("%s::SetEnableGLDepth enable :%d ", name(), enable);
    else
        PlatLogPrintVerbose("%s::SetEnableGLDepth enable :%d ", name(), enable);
    (enable ? glEnable : glDisable)(GL_DEPTH_TEST);
}

void GlesRenderEffect::reportStatus(QM2FishEyeStatus& record) {
    PlatLogPrintVerbose("%s::GetConfig, QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, pValue = %p.", name(),
                        static_cast<void*>(&record));
    record = saveStatus();
}

void GlesRenderEffect::restoreStatus(const QM2FishEyeStatus& record) {
    PlatLogPrintVerbose("%s::setConfig, QM2_CFG_DISPLAY_FE_CURRENTSTATUS in.", name());
    // Stored before the view reads it, so bytes the view does not use survive into the next saved
    // record.
    m_status.bytes = record;
    applyStatus(m_status);
}

void GlesRenderEffect::ClearFrame() {
    if (m_backgroundColour != m_appliedBackgroundColour) {
        // Picks one byte of 0xRRGGBB and scales it to 0..1: for 0x336699, shift 16 gives 51 / 255
        // = 0.2.
        const auto component = [this](int shift) {
            return static_cast<float>((m_backgroundColour >> shift) & 0xFF) / 255;
        };
        glClearColor(component(16), component(8), component(0), 1.0f);
        m_appliedBackgroundColour = m_backgroundColour;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void reportToUi(const QM2DisplayUiCallback* callback, uint32_t id, uint32_t value) {
    // Without a callback the report is dropped.
    if (callback && *callback)
        (*callback)(id, value);
}

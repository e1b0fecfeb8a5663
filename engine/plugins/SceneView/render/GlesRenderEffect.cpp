#include "GlesRenderEffect.h"

void GlesRenderEffect::ClearFrame() {
    if (m_backgroundColour != m_appliedBackgroundColour) {
        const auto component = [this](int shift) {
            return static_cast<float>((m_backgroundColour >> shift) & 0xFF) / 255;
        };
        glClearColor(component(16), component(8), component(0), 1.0f);
        m_appliedBackgroundColour = m_backgroundColour;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void reportToUi(const QM2DisplayUiCallback* callback, uint32_t id, uint32_t value) {
    if (callback && *callback)
        (*callback)(id, value);
}

/*
 * Puts the tiles above the control bar, passes the bar's requests to the tiles, and forwards a
 * tile's request for settings.
 */
#include "WgtVideoMain.h"

#include "src/ui/Zerano/video/area/WgtVideoArea.h"

WgtVideoMain::WgtVideoMain(QWidget* parent)
    : QFrame(parent), m_area(new WgtVideoArea(this)), m_control(new WgtVideoControl(this)) {
    setObjectName("WgtVideoMain");
    auto* column = MakeLayout<QVBoxLayout>(this);
    // Only the tiles have a stretch factor, so they take the spare height and the bar keeps its
    // own.
    column->addWidget(m_area, 1);
    column->addWidget(m_control);

    connect(m_control, &WgtVideoControl::signalShowFullScreen, m_area, &WgtVideoArea::slotShowVideoFullScreen);
    connect(m_control, &WgtVideoControl::signalResetCalanderTime, m_area, &WgtVideoArea::slotResetCalanderTime);
    connect(m_area, &WgtVideoArea::signalShowSettings, this, &WgtVideoMain::signalShowSettings);
}

void WgtVideoMain::SetControlVisible(bool visible) {
    m_area->setVisible(visible);
}

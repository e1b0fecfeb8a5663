#pragma once

#include "src/ui/Zerano/video/controls/WgtVideoControl.h"

class WgtVideoArea;

/// The main window's video page: the tiles, and the control bar under them. Build it after ZrCore::Initialize().
class WgtVideoMain : public QFrame {
    Q_OBJECT

public:
    explicit WgtVideoMain(QWidget* parent);

    WgtVideoControl* GetVideoControl() const { return m_control; }
    /// Shows or hides the tiles; the bar stays.
    void SetControlVisible(bool visible);

signals:
    /// A tile's menu asks for its camera's settings.
    void signalShowSettings(const std::string& deviceId, const std::string& name, const std::string& token);

private:
    WgtVideoArea* m_area;
    WgtVideoControl* m_control;
};

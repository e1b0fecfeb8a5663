#pragma once

#include <QFrame>

class QPushButton;

/// The context menu of a live tile, as the content of a WgtPopup.
class PopupVideoFeature : public QFrame {
    Q_OBJECT

public:
    explicit PopupVideoFeature(QWidget* parent);

    /// Fills the menu for that tile.
    void SetVideoIndex(int playerIndex);
    void SetFullScreenState(bool fullScreen);

signals:
    /// Asks to enter or to leave full screen.
    void signalFullScreen();
    void signalShowNormalScreen();
    void signalShowSettings(const std::string& deviceId, const std::string& name, const std::string& token);

private:
    QPushButton* addEntry(const char* name, const QString& text, const char* icon, const std::function<void()>& action);
    void slotShowSetting();
    void AdjustSize();

    int m_playerIndex = 0;
    QPushButton* m_fullScreen;
    QPushButton* m_mute;
    QPushButton* m_setting;
};

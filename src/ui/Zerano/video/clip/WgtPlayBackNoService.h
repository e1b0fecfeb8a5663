#pragma once

#include <QDialog>

class ClipTitleBar;

/// Shown in place of an event's clip when the camera has no cloud plan.
class WgtPlayBackNoService : public QDialog {
    Q_OBJECT

public:
    explicit WgtPlayBackNoService(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetEventType(int type);

private:
    ClipTitleBar* m_titleBar;
};

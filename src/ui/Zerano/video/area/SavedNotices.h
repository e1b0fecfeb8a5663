#pragma once

#include "src/ui/Zerano/video/tile/Overlays.h"

#include <QPixmap>

class QBoxLayout;

/// Tells for five seconds that a file was saved, and offers to open its folder.
class SavedNotice : public VideoOverlay {
    Q_OBJECT

public:
    void SetFilePath(const QString& path) { m_path = path; }
    void ShowNotice();

protected:
    explicit SavedNotice(QWidget* parent);
    void addTextAndButton(QBoxLayout* row, const QString& text);

private:
    QString m_path;
    QTimer m_timer;
};

/// For snapshots and recordings, with their picture.
class WgtAlreadySave : public SavedNotice {
    Q_OBJECT

public:
    explicit WgtAlreadySave(QWidget* parent);

    void setPixmap(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

class WgtDownloadAlreadySave : public SavedNotice {
    Q_OBJECT

public:
    explicit WgtDownloadAlreadySave(QWidget* parent);
};

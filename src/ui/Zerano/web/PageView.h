#pragma once

#include "adapters/pagehost/PageHost.h"

#include <QObject>
#include <QRect>

/// One view of the browser engine, in or over a host widget that owns it. The view is made by the first `Load`, and
/// starts hidden. Without a browser engine every operation is harmless. GUI thread only.
class PageView : public QObject {
    Q_OBJECT

public:
    /// A child view fills its host; a floating one covers it, as a window of its own. Both follow the host.
    explicit PageView(QWidget* host, PageWindowKind kind = PageWindowKind::Child);
    ~PageView() override;

    /// False when there is no browser engine.
    bool Load(const QString& url);
    QString Url() const;
    void SetVisible(bool visible);
    void RunScript(const QString& script);
    void ShowDevTools();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// The page in this view is ready. May come twice for one page: from the page and from the engine.
    void signalLoadFinish();
    /// The page in this view asks to be closed.
    void signalCloseWidget();
    /// The page in this view asks for the whole screen, or gives it back.
    void signalShowFullScreen();
    void signalShowNormal();

private:
    void create();
    QRect area() const;

    QWidget* m_host;
    PageWindowKind m_kind;
    PageWindow* m_view = nullptr;
};

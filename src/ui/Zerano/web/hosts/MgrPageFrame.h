#pragma once

#include "adapters/pagehost/PageHost.h"

#include <QObject>

#include <chrono>

class PageView;
class ZrDlgWaiting;

/// Shows the service's pages, one at a time, in or over a widget that owns it. A page stays until it closes itself.
class MgrPageFrame : public QObject {
    Q_OBJECT

public:
    MgrPageFrame(QWidget* parent, PageWindowKind windowKind);

    /// Runs a waiting dialog until the page is ready or the time is up, which ends in a message. A page that comes
    /// later still appears. Does nothing without a network.
    void LoadUrl(const QString& url);
    /// Shows the page as it loads, and returns at once.
    void LoadUrlAndShow(const QString& url);
    /// Takes the page away, as if it had asked for that.
    void ClosePage();

    void SetTimeout(std::chrono::milliseconds timeout);

signals:
    void signalShowWindow(bool aShow);

protected:
    PageView* view() const { return m_view; }

private:
    void showLoadedPage();
    void reportFailure();

    QWidget* m_host;
    PageView* m_view;
    ZrDlgWaiting* m_waiting;
};

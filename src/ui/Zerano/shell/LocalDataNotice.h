#pragma once

#include <QObject>
#include <QStringList>

class QWidget;
struct LedgerNotice;

/// Tells the user in the main window what the local database has lost, or will not keep from this run, once each;
/// what comes while the window is hidden waits until it shows. GUI thread; a child of the window.
class LocalDataNotice : public QObject {
    Q_OBJECT

public:
    explicit LocalDataNotice(QWidget* window);
    ~LocalDataNotice() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString textOf(const LedgerNotice& notice);
    void add(const QString& text);
    void tellWhenShown();

    QWidget* m_window;
    QStringList m_untold;
    bool m_telling = false;
};

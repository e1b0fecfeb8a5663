#pragma once

#include <QWidget>

/// The watchdog's main widget. It is never shown; it only parents the box that tells of a failure.
class HrFaultSender : public QWidget {
    Q_OBJECT

public:
    HrFaultSender();

    /// Modal, and closes by itself: nobody may be there to do it.
    void showError(const QString& message);
};

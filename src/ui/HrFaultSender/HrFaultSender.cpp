/*
 * Shows a failure in a modal box that nobody needs to close.
 */
#include "HrFaultSender.h"

#include <QMessageBox>
#include <QTimer>

using namespace std::chrono_literals;

HrFaultSender::HrFaultSender() {
    setObjectName("HrFaultSenderClass");
    setWindowTitle(tr("HrFaultSender"));
    resize(600, 400);
}

void HrFaultSender::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, tr("Error"), message, QMessageBox::Ok, this);
    // Set before exec(), which blocks until the box closes.
    QTimer::singleShot(30s, &box, &QMessageBox::accept);
    box.exec();
}

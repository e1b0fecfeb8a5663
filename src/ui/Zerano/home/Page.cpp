#include "Page.h"

#include <QLabel>
#include <QMovie>
#include <QScreen>

void ShowBesidePage(QWidget* popup, const QWidget* page, int top) {
    constexpr int kGap = 5;
    popup->adjustSize();
    const QPoint wanted = page->mapToGlobal({page->width() + kGap, top});
    const int lowest = page->screen()->availableGeometry().bottom() - popup->height();
    popup->move(wanted.x(), std::min(wanted.y(), lowest));
    popup->show();
}

Spinner::Spinner(const QString& animation, int side, QWidget* parent) : QWidget(parent), m_label(new QLabel(this)) {
    setObjectName("wgt_Loading");
    setFixedSize(side, side);
    m_label->setFixedSize(size());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMovie(new QMovie(animation, {}, this));
    hide();
}

void Spinner::showEvent(QShowEvent*) {
    move(parentWidget()->rect().center() - rect().center());
    raise();
    m_label->movie()->start();
}

void Spinner::hideEvent(QHideEvent*) {
    m_label->movie()->stop();
}

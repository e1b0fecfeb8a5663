#include "Page.h"

#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QVBoxLayout>

void ShowBesidePage(QWidget* popup, const QWidget* page, int top) {
    constexpr int kGap = 5;
    popup->adjustSize();
    const QPoint wanted = page->mapToGlobal({page->width() + kGap, top});
    const int lowest = page->screen()->availableGeometry().bottom() - popup->height();
    popup->move(wanted.x(), std::min(wanted.y(), lowest));
    popup->show();
}

Spinner::Spinner(const QString& animation, int side, QWidget* parent, const QString& caption)
    : QWidget(parent), m_label(new QLabel(this)) {
    setObjectName("wgt_Loading");
    m_label->setFixedSize(side, side);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMovie(new QMovie(animation, {}, this));
    if (caption.isEmpty()) {
        setFixedSize(m_label->size());
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(m_label, 0, Qt::AlignHCenter);
        auto* text = new QLabel(caption, this);
        text->setObjectName("lab_Loading");
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        setFixedSize(sizeHint());
    }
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

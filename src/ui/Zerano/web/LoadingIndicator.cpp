#include "LoadingIndicator.h"

#include <QEvent>

LoadingIndicator::LoadingIndicator(QWidget* parent)
    : QLabel(parent), m_movie(":/UICommon/Assert/Image/ico_loading.gif") {
    setObjectName("labLoading");
    setFixedSize(60, 60);
    setAlignment(Qt::AlignCenter);
    setMovie(&m_movie);
    hide();
    parent->installEventFilter(this);

    m_timer.setSingleShot(true);
    SetTimeout(kLoadTimeout);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        Stop();
        emit signalTimeout();
    });
}

void LoadingIndicator::Start() {
    StartWithoutTimeout();
    m_timer.start();
}

void LoadingIndicator::StartWithoutTimeout() {
    m_timer.stop();
    m_movie.start();
    center();
    show();
    raise();
}

void LoadingIndicator::Stop() {
    m_timer.stop();
    m_movie.stop();
    hide();
}

void LoadingIndicator::center() {
    move(parentWidget()->rect().center() - rect().center());
}

bool LoadingIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        center();
    return false;
}

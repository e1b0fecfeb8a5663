/*
 * Centres its direct child widgets whenever it is shown or resized or one of them changes size. It
 * learns of a child's resize through an event filter that it installs as each child is added.
 */
#include "QShawdeWidget.h"

#include <QMouseEvent>

QShawdeWidget::QShawdeWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("shawdeWidget");
    setAttribute(Qt::WA_StyledBackground);
    setGeometry(0, 0, 1, 1);
}

QList<QWidget*> QShawdeWidget::pages() const {
    QList<QWidget*> found = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // A child that is a window of its own is placed on the screen, not within this layer, so it is
    // left out.
    found.erase(std::remove_if(found.begin(), found.end(), [](QWidget* page) { return page->isWindow(); }),
                found.end());
    return found;
}

void QShawdeWidget::centerPages() {
    // A page 300 wide in a layer 800 wide lands at x 250; a page larger than the layer gets a
    // negative offset and overhangs both sides.
    for (QWidget* page : pages())
        page->move((width() - page->width()) / 2, (height() - page->height()) / 2);
}

bool QShawdeWidget::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        centerPages();
    else if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    return QWidget::event(event);
}

bool QShawdeWidget::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize)
        centerPages();
    return false;
}

void QShawdeWidget::mousePressEvent(QMouseEvent* event) {
    for (QWidget* page : pages()) {
        // The page's first column and top row count as outside: for a page at x 100, the inside
        // starts at 101.
        const QRect inside = page->geometry().adjusted(1, 1, 0, 0);
        if (page->objectName() == "WgtZrAddDevice" && page->isVisible() && !inside.contains(event->pos()))
            page->close();
    }
}

/*
 * Finds widgets by taking a selector's steps from left to right: the first step searches the whole
 * application, each later one only the descendants of what the step before found.
 */
#include "Selector.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace probe {
namespace {

bool matches(const QWidget* widget, const QRegularExpressionMatch& step) {
    const QString name = step.captured("name");
    const bool named = name.isEmpty() || widget->objectName() == name || widget->inherits(name.toLatin1());
    // A step without quotes has a null text and accepts any widget text; '' is empty but not null,
    // and asks for a widget without text.
    return named && (step.captured("text").isNull() || textOf(widget).trimmed() == step.captured("text"));
}

QWidgetList descendantsOf(const QWidgetList& ancestors) {
    QWidgetList found;
    for (const QWidget* ancestor : ancestors) {
        for (QWidget* widget : ancestor->findChildren<QWidget*>()) {
            // Nested ancestors share descendants, so duplicates are dropped; a single ancestor
            // cannot yield any.
            if (ancestors.size() == 1 || !found.contains(widget))
                found.append(widget);
        }
    }
    return found;
}

QWidgetList allWidgets() {
    QWidgetList all;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A window with a parent turns up among that parent's children, so listing it here would
        // double it.
        if (!window->parent())
            all << window << window->findChildren<QWidget*>();
    }
    return all;
}

} // namespace

QString textOf(const QWidget* widget) {
    const QVariant text = widget->property("text");
    return (text.isValid() ? text : widget->property("currentText")).toString();
}

QWidgetList select(const QString& selector, bool visibleOnly) {
    static const QRegularExpression kStep(R"((?=\S)(?<name>\w*)(?:'(?<text>[^']*)')?(?:\[(?<index>\d+)\])?(?:\s+|$))");
    QWidgetList found;
    bool first = true;
    for (auto steps = kStep.globalMatch(selector); steps.hasNext();) {
        const QRegularExpressionMatch step = steps.next();
        const QWidgetList candidates = std::exchange(first, false) ? allWidgets() : descendantsOf(found);
        found.clear();
        std::ranges::copy_if(candidates, std::back_inserter(found), [&](const QWidget* widget) {
            return matches(widget, step) && (!visibleOnly || widget->isVisible());
        });
        // Counts from zero among the matches left by the filter: [3] keeps the fourth, and an
        // index past the end leaves nothing for later steps.
        if (!step.captured("index").isNull())
            found = found.mid(step.captured("index").toInt(), 1);
    }
    return found;
}

} // namespace probe

#pragma once

#include "base/Export.h"

#include <QVariant>

#include <functional>

class QWidget;

/// Runs the script in a web view; `done` gets its value later. False when the widget is no web view.
extern "C" ZR_EXPORT bool runPageScript(QWidget* view, const QString& script,
                                        std::function<void(const QVariant&)> done);

/*
 * Shared base for the widget tests: the suite's setup prepares curl and the English assets once,
 * while the core is started and shut down around each test. The static helpers look widgets up by
 * name, so a misspelt name fails with an exception instead of a null pointer.
 */
#pragma once

#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "tests/support/Wait.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>

/// The real core without a service, so that the widgets can be fed its signals.
class VideoWidgets : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCurl();
        zr::InstallAssets("en");
    }

    VideoWidgets() { core->Initialize(); }
    ~VideoWidgets() override { core->UnIntialize(); }

    template <typename Widget = QWidget>
    static Widget* child(const QObject& parent, const QString& name = {}) {
        // The search covers nested children, and an empty name matches the first widget of the
        // type.
        Widget* found = parent.findChild<Widget*>(name);
        if (!found)
            throw std::runtime_error("no such widget: " + name.toStdString());
        return found;
    }

    static void click(const QObject& parent, const QString& name) {
        QTest::mouseClick(child(parent, name), Qt::LeftButton);
    }

    static std::string text(const QObject& parent, const QString& name) {
        return child(parent, name)->property("text").toString().toStdString();
    }

    static void moveMouse(QWidget& widget, QPoint point) {
        // Reports the left button as held, which makes the move a drag.
        QMouseEvent event(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }

    ZrCore* const core = ZrCore::Instance();
};

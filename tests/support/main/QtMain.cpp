#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QThread>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    test::isolateEnvironment();
#ifdef ON_DESKTOP
    test::desktop();
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    test::setWaitHook([] {
        if (QThread::currentThread() != qApp->thread())
            return;
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return RUN_ALL_TESTS();
}

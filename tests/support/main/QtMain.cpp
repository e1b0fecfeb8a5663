#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QThread>
#include <gmock/gmock.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#ifdef __SANITIZE_THREAD__
/// Debian's Qt is not instrumented, so the sanitizer sees neither its locks nor that a queued call is handed over under
/// one. These cover what Qt does inside itself, and the making of the copies that travel with such a call.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt5Core.so.5\n"
           "race:QtMetaTypePrivate::QMetaTypeFunctionHelper\n"
           "race:invokeMethod<\n";
}
#endif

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
#ifdef __SANITIZE_ADDRESS__
    // Qt's off-screen platform never frees its screen.
    __lsan_ignore_object(QGuiApplication::primaryScreen());
#endif
    test::setWaitHook([] {
        if (QThread::currentThread() != qApp->thread())
            return;
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    return RUN_ALL_TESTS();
}

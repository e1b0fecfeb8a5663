#include "PageHost.h"

#include "ExtraRoots.h"
#include "ScriptBindings.h"

#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

struct PageWindow {
    QPointer<QWebEngineView> widget;
    PageReadyCallback onReady = nullptr;
    void* user = nullptr;
    QByteArray url;
};

namespace {

struct Engine {
    ScriptBindings bindings;
    QString extraRootsFile;
    QByteArray defaultUserAgent;
    QPointer<QWebEngineProfile> profile;
};

Engine& engine() {
    static Engine instance;
    return instance;
}

/// The first use starts the browser's processes. The profile is off the record: page addresses carry credentials.
QWebEngineProfile* profile() {
    if (!engine().profile) {
        engine().profile = new QWebEngineProfile(qApp);
        engine().profile->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        engine().defaultUserAgent = engine().profile->httpUserAgent().toUtf8();
    }
    return engine().profile;
}

class Page : public QWebEnginePage {
public:
    Page(PageWindow* view, QObject* parent) : QWebEnginePage(::profile(), parent), m_view(view) {
        QWebEngineScript prelude;
        prelude.setSourceCode(engine().bindings.prelude());
        prelude.setInjectionPoint(QWebEngineScript::DocumentCreation);
        prelude.setWorldId(QWebEngineScript::MainWorld);
        scripts().insert(prelude);
        connect(this, &QWebEnginePage::loadFinished, this, &Page::reportReady);
    }

protected:
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& value, QString* result) override {
        const auto answer = engine().bindings.handlePrompt(m_view, this, message, value);
        if (!answer)
            return QWebEnginePage::javaScriptPrompt(origin, message, value, result);
        *result = *answer;
        return true;
    }

    /// The browser knows only the system's roots. A chain that it cannot place is verified again, whole, with ours.
    bool certificateError(const QWebEngineCertificateError& error) override {
        if (error.error() != QWebEngineCertificateError::CertificateAuthorityInvalid)
            return false;
        return verifiesAgainst(engine().extraRootsFile, error.certificateChain(), error.url().host(QUrl::FullyEncoded));
    }

private:
    void reportReady(bool loaded) {
        // Not a slot of this page: the callback may well destroy it.
        QMetaObject::invokeMethod(
            qApp,
            [loaded, page = QPointer(this)] {
                if (loaded && page && page->m_view->onReady)
                    page->m_view->onReady(page->m_view, page->m_view->user);
            },
            Qt::QueuedConnection);
    }

    PageWindow* m_view;
};

} // namespace

void pageInitializeEx(const PageSettings* settings) {
    if (settings)
        engine().extraRootsFile = QString::fromUtf8(settings->extraRootsFile);

    // A GL view would make Qt compose its whole window through GL, which is slow without a GPU and fights with the
    // native video windows. The service's pages are light enough for the software renderer.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // Otherwise the browser prints an error for every connection that the extra roots go on to verify.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // The sandbox refuses to run as root.
}

void pageJsBindFunction(const char* name, ScriptFunction function, void* user, ScriptCallMode mode) {
    engine().bindings.add(name, function, user, mode);
}

PageWindow* pageCreateWebWindow(PageWindowKind kind, QWidget* parent, int x, int y, int width, int height) {
    auto* view = new PageWindow{new QWebEngineView(parent)};
    view->widget->setObjectName("webView");
    view->widget->setPage(new Page(view, view->widget));
    view->widget->setContextMenuPolicy(Qt::NoContextMenu);
    view->widget->setAcceptDrops(false);
    if (kind == PageWindowKind::Floating)
        view->widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    view->widget->setGeometry(x, y, width, height);
    view->widget->hide();
    return view;
}

void pageDestroyWebWindow(PageWindow* view) {
    delete view->widget;
    delete view;
}

void pageOnDocumentReady(PageWindow* view, PageReadyCallback callback, void* user) {
    view->onReady = callback;
    view->user = user;
}

void pageLoadURL(PageWindow* view, const char* url) {
    if (view->widget)
        view->widget->load(QUrl(QString::fromUtf8(url)));
}

const char* pageGetURL(PageWindow* view) {
    view->url = view->widget ? view->widget->url().toEncoded() : QByteArray();
    return view->url.constData();
}

void pageRunJs(PageWindow* view, const char* script) {
    if (view->widget)
        view->widget->page()->runJavaScript("(function () {\n" + QString::fromUtf8(script) + "\n})();");
}

void pageShowWindow(PageWindow* view, bool visible) {
    if (!view->widget)
        return;
    view->widget->setVisible(visible);
    if (visible)
        view->widget->setFocus();
}

void pageMoveWindow(PageWindow* view, int x, int y, int width, int height) {
    if (view->widget)
        view->widget->setGeometry(x, y, width, height);
}

void pageShowDevTools(PageWindow* view) {
    if (!view->widget || view->widget->page()->devToolsPage())
        return;
    auto* tools = new QWebEngineView(view->widget);
    tools->setWindowFlags(Qt::Window);
    tools->setPage(new QWebEnginePage(profile(), tools));
    view->widget->page()->setDevToolsPage(tools->page());
    tools->show();
}

const char* pageGetUserAgent() {
    profile();
    return engine().defaultUserAgent.constData();
}

void pageSetUserAgent(const char* text) {
    profile()->setHttpUserAgent(QString::fromUtf8(text));
}

/*
 * Starts a script in a web view's page without waiting for it; for other widgets `done` is never
 * called.
 */
#include "PageScript.h"

#include <QWebEngineView>

bool runPageScript(QWidget* view, const QString& script, std::function<void(const QVariant&)> done) {
    auto* webView = qobject_cast<QWebEngineView*>(view);
    if (webView)
        webView->page()->runJavaScript(script, std::move(done));
    return webView != nullptr;
}

#include "PageView.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/core/ZrPageLink/PageApi.h"
#include "src/core/ZrPageLink/ZrPageLink.h"

#include <QCoreApplication>
#include <QWidget>

PageView::PageView(QWidget* host, PageWindowKind kind) : QObject(host), m_host(host), m_kind(kind) {
    host->installEventFilter(this);
    const auto whenOurs = [this](auto signal) {
        return [this, signal](void* view) {
            if (view && view == m_view)
                emit(this->*signal)();
        };
    };
    connect(JsBridgeInst(), &ZrPageLink::signalLoadFinish, this, whenOurs(&PageView::signalLoadFinish));
    connect(JsBridgeInst(), &ZrPageLink::signalCloseWidget, this, whenOurs(&PageView::signalCloseWidget));
    connect(JsBridgeInst(), &ZrPageLink::signalShowFullScreen, this, whenOurs(&PageView::signalShowFullScreen));
    connect(JsBridgeInst(), &ZrPageLink::signalShowNormal, this, whenOurs(&PageView::signalShowNormal));
}

PageView::~PageView() {
    if (m_view)
        BindPageApi().pageDestroyWebWindow(m_view);
}

void PageView::create() {
    const PageApi& api = BindPageApi();
    const std::string version = zr::GetFileVersion(QCoreApplication::applicationFilePath().toStdString());
    api.pageSetUserAgent((api.pageGetUserAgent() + (" Zdesk_PC@" + version)).c_str());

    const QRect place = area();
    m_view = api.pageCreateWebWindow(m_kind, m_host, place.x(), place.y(), place.width(), place.height());
    api.pageOnDocumentReady(
        m_view, [](PageWindow* view, void*) { emit JsBridgeInst()->signalLoadFinish(view); }, nullptr);
}

QRect PageView::area() const {
    return {m_kind == PageWindowKind::Floating ? m_host->mapToGlobal({0, 0}) : QPoint(), m_host->size()};
}

bool PageView::Load(const QString& url) {
    if (!BindPageApi().usable())
        return false;
    if (!m_view)
        create();
    BindPageApi().pageLoadURL(m_view, url.toUtf8().constData());
    return true;
}

QString PageView::Url() const {
    return m_view ? QString::fromUtf8(BindPageApi().pageGetURL(m_view)) : QString();
}

void PageView::SetVisible(bool visible) {
    if (m_view)
        BindPageApi().pageShowWindow(m_view, visible);
}

void PageView::RunScript(const QString& script) {
    if (m_view)
        BindPageApi().pageRunJs(m_view, script.toUtf8().constData());
}

void PageView::ShowDevTools() {
    if (m_view)
        BindPageApi().pageShowDevTools(m_view);
}

bool PageView::eventFilter(QObject*, QEvent* event) {
    if (m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        const QRect place = area();
        BindPageApi().pageMoveWindow(m_view, place.x(), place.y(), place.width(), place.height());
    }
    return false;
}

// Answers questions about the client's widgets on a local socket: one JSON object in, one JSON array out.

#include "PageScript.h"
#include "Queries.h"
#include "Selector.h"

#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace probe {
namespace {

using Answer = std::function<void(const QJsonValue&)>;

void evaluate(QWidget* view, const QString& script, const Answer& answer) {
    static const auto run = reinterpret_cast<decltype(&runPageScript)>(
        QLibrary::resolve(qEnvironmentVariable("QT_PLUGIN_PATH") + "/libWidgetProbePages.so", "runPageScript"));
    if (!run(view, script, [answer](const QVariant& value) { answer(QJsonValue::fromVariant(value)); }))
        answer({});
}

/// What changes a widget runs later, from the event loop, since it may open a modal dialog.
bool later(QWidget* widget, std::function<void()> action) {
    QTimer::singleShot(0, widget, std::move(action));
    return true;
}

QJsonValue ask(QWidget* widget, const QString& command, const QString& name, const QJsonValue& value) {
    if (command == "row")
        return describeRow(widget, name);
    if (command == "rows")
        return rowTexts(widget);
    if (command == "get")
        return QJsonValue::fromVariant(widget->property(name.toUtf8()));
    if (command == "set")
        return later(widget, [=] { widget->setProperty(name.toUtf8(), value.toVariant()); });
    if (command == "invoke")
        return later(widget, [=] { QMetaObject::invokeMethod(widget, name.toUtf8()); });
    return {};
}

QString nameOf(const QObject* object) {
    return object ? QString("%1 %2").arg(object->metaObject()->className(), object->objectName()) : QString();
}

/// The last presses and releases, each with the window that the server gave it to and the widget that Qt gave it to
/// first, so that a test whose click came to nothing can tell where it went.
class ClickRecord : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (receiver->isWindowType()) {
            m_clicks.append(QString("%1 %2 at %3,%4 in %5")
                                .arg(QTime::currentTime().toString("HH:mm:ss.zzz"),
                                     type == QEvent::MouseButtonPress ? "press" : "release")
                                .arg(mouse->globalPos().x())
                                .arg(mouse->globalPos().y())
                                .arg(nameOf(receiver)));
            while (m_clicks.size() > kKept)
                m_clicks.removeFirst();
            m_toWidget = true;
        } else if (receiver->isWidgetType() && std::exchange(m_toWidget, false)) {
            m_clicks.last() += " to " + nameOf(receiver);
        }
        return false;
    }

    QJsonArray clicks() const { return QJsonArray::fromStringList(m_clicks); }

private:
    static constexpr int kKept = 20;
    QStringList m_clicks;
    bool m_toWidget = false;
};

ClickRecord& clickRecord() {
    static ClickRecord* record = new ClickRecord;
    return *record;
}

/// What takes the mouse at the moment, and where the last clicks went.
QJsonObject state() {
    return {{"modal", nameOf(QApplication::activeModalWidget())},
            {"popup", nameOf(QApplication::activePopupWidget())},
            {"clicks", clickRecord().clicks()}};
}

void serve(const QJsonObject& request, const Answer& answer) {
    const QString command = request["command"].toString();
    if (command == "blemishes")
        return answer(blemishes());
    if (command == "state")
        return answer(state());

    QWidgetList widgets = select(request["selector"].toString(), true);
    if (command == "find") {
        QJsonArray found;
        std::ranges::transform(widgets, std::back_inserter(found), describe);
        return answer(found);
    }
    if (widgets.isEmpty() && (command == "get" || command == "set" || command == "invoke"))
        widgets = select(request["selector"].toString(), false);
    if (widgets.isEmpty())
        answer({});
    else if (command == "evaluate")
        evaluate(widgets.first(), request["name"].toString(), answer);
    else
        answer(ask(widgets.first(), command, request["name"].toString(), request["value"]));
}

void accept(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine())
            return;
        serve(QJsonDocument::fromJson(socket->readLine()).object(), [peer = QPointer(socket)](const QJsonValue& value) {
            if (!peer)
                return;
            peer->write(QJsonDocument(QJsonObject{{"value", value}}).toJson(QJsonDocument::Compact));
            peer->disconnectFromServer();
        });
    });
}

} // namespace

class Probe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "Probe.json")

public:
    // The socket's path comes in the environment: Qt hands a plug-in its argument text as Latin-1.
    QObject* create(const QString&, const QString&) override {
        const QString socketPath = QFile::decodeName(qgetenv("ZDESK_PROBE_SOCKET"));
        auto* server = new QLocalServer;
        connect(server, &QLocalServer::newConnection, server, [server] { accept(server->nextPendingConnection()); });
        // The application object is still being built.
        QTimer::singleShot(0, server, [server, socketPath] {
            qApp->installEventFilter(&clickRecord());
            server->listen(socketPath);
        });
        return server;
    }
};

} // namespace probe

#include "Probe.moc"

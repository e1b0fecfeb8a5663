/*
 * Carries calls from page scripts to native functions, and results back, as JSON through prompt().
 * The prelude turns each bound name into a function that prompts with the password as message and
 * the call as default text. handlePrompt recognises the password, finds the binding and runs it at
 * once or from the event loop. The functions at the end let the native side read arguments and
 * make results in the same call state.
 */
#include "ScriptBindings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

namespace {

// Arguments travel as text: f(1, true) sends ["f","1","true"]. An empty answer is read as [],
// whose element 0 is undefined.
constexpr auto kPrelude = R"js(
(() => {
    const ask = window.prompt.bind(window), {stringify, parse} = JSON;
    const text = value => typeof value === 'object' ? stringify(value) : String(value);
    for (const name of %1)
        window[name] = (...values) => parse(ask('%2', stringify([name, ...values.map(text)])) || '[]')[0];
})();
)js";

QString toJson(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

ScriptBindings::ScriptBindings() : m_password(QUuid::createUuid().toString()) {}

void ScriptBindings::add(const QString& name, ScriptFunction function, void* user, ScriptCallMode mode) {
    m_bindings[name] = {function, user, mode};
}

QString ScriptBindings::prelude() const {
    QJsonArray names;
    for (const auto& [name, binding] : m_bindings)
        names.append(name);
    // The two-argument arg() fills both places in one pass, so a %2 inside a name stays as it is.
    return QString(kPrelude).arg(toJson(names), m_password);
}

std::optional<QString> ScriptBindings::handlePrompt(PageWindow* view, QObject* page, const QString& message,
                                                    const QString& payload) const {
    if (message != m_password)
        return std::nullopt;

    QJsonArray arguments = QJsonDocument::fromJson(payload.toUtf8()).array();
    // Taking the name out leaves the first real argument at index 0, where scriptArg expects it.
    const auto found = m_bindings.find(arguments.takeAt(0).toString());
    if (found == m_bindings.end())
        return QString();

    const Binding binding = found->second;
    ScriptCallState call{view, arguments.size(), arguments, {}};
    if (binding.mode == ScriptCallMode::Answered) {
        const ScriptValue result = binding.function(&call, binding.user);
        // After a call with one argument, scriptInt(call, 7) returns 2, values.at(1) is 7 and the
        // page receives [7].
        return result == 0 ? QString() : toJson({call.values.at(static_cast<int>(result) - 1)});
    }
    QMetaObject::invokeMethod(
        qApp,
        [binding, call, alive = QPointer(page)]() mutable {
            if (alive)
                binding.function(&call, binding.user);
        },
        Qt::QueuedConnection);
    return QString();
}

ScriptValue scriptArg(ScriptCallState* call, int index) {
    // argumentCount stays fixed while values grows, so a value made during the call cannot pass
    // for an argument.
    return index >= 0 && index < call->argumentCount ? index + 1 : 0;
}

const char* scriptToString(ScriptCallState* call, ScriptValue value) {
    if (value == 0)
        return "undefined";
    // A deque does not move its elements when it grows at the end, so texts handed out earlier in
    // the call stay valid.
    return call->texts.emplace_back(call->values.at(static_cast<int>(value) - 1).toVariant().toString().toUtf8())
        .constData();
}

PageWindow* scriptGetWebView(ScriptCallState* call) {
    return call->view;
}

ScriptValue scriptString(ScriptCallState* call, const char* text) {
    call->values.append(QString::fromUtf8(text));
    return call->values.size();
}

ScriptValue scriptInt(ScriptCallState* call, int number) {
    call->values.append(number);
    return call->values.size();
}

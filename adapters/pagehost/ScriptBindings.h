#pragma once

#include "PageHost.h"

#include <QJsonArray>
#include <QString>

#include <deque>
#include <map>
#include <optional>

struct ScriptCallState {
    PageWindow* view;
    int argumentCount;
    /// The arguments, then whatever the function makes. A ScriptValue is a position in here, counted from 1.
    QJsonArray values;
    std::deque<QByteArray> texts;
};

/// The native functions that pages may call. A call travels through prompt(), the one way in which a page of this
/// engine can wait for an answer.
class ScriptBindings {
public:
    ScriptBindings();

    void add(const QString& name, ScriptFunction function, void* user, ScriptCallMode mode);
    /// The script that defines the functions in a page.
    QString prelude() const;
    /// The answer to a prompt that carries a call; nothing for a prompt that is meant for the user.
    /// A posted call is dropped when `page` has gone by the time its turn comes.
    std::optional<QString> handlePrompt(PageWindow* view, QObject* page, const QString& message,
                                        const QString& payload) const;

private:
    struct Binding {
        ScriptFunction function;
        void* user;
        ScriptCallMode mode;
    };

    /// Known only to the prelude, so that the frames a page embeds cannot make calls.
    QString m_password;
    std::map<QString, Binding> m_bindings;
};

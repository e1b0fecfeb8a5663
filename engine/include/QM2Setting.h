// Typed configuration. Every id is a key that knows its value's type, so a
// wrong value does not compile and a missing one cannot be expressed:
//
//     player->SetConfig({QM2_CFG_SPLITER_CONN_TIMEOUT, 5000});
//     uint32_t delay = 0;
//     player->GetConfig({QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY, delay});
//
// and on the receiving side:
//
//     switch (setting.id()) {
//     case QM2_CFG_SPLITER_CONN_TIMEOUT: m_timeout =
//     setting.get(QM2_CFG_SPLITER_CONN_TIMEOUT); ... switch (query.id()) { case
//     QM2_CFG_SPLITER_CONN_TIMEOUT: return
//     query.answer(QM2_CFG_SPLITER_CONN_TIMEOUT, m_timeout);
#pragma once

#include <any>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "QM2Result.h"

using QM2ConfigId = uint32_t;

/// An id's most significant byte.
enum class QM2ConfigFamily { Common, Player, Recorder, MediaStream, Splitter, Display, Codec, Other };

constexpr QM2ConfigFamily configFamily(QM2ConfigId id) {
    switch (id >> 24) {
    case 0x00: return QM2ConfigFamily::Common;
    case 0x01: return QM2ConfigFamily::Player;
    case 0x02: return QM2ConfigFamily::Recorder;
    case 0x03:
    case 0x04: return QM2ConfigFamily::MediaStream;
    case 0x05:
    case 0x06: return QM2ConfigFamily::Splitter;
    case 0x09: return QM2ConfigFamily::Display;
    case 0x11: return QM2ConfigFamily::Codec;
    default: return QM2ConfigFamily::Other;
    }
}

/// An id whose value is a T. It converts to the bare id, for switches and
/// tables.
template <class T>
struct QM2Key {
    using Value = T;
    QM2ConfigId id;
    constexpr operator QM2ConfigId() const { return id; }
};

/// The value of an id that is a command rather than a setting.
struct QM2NoValue {};

/// An id with its value. It owns the value: copy it to keep it, pass it on to
/// forward it.
class QM2Setting {
public:
    template <class T>
    QM2Setting(QM2Key<T> key, std::type_identity_t<T> value) : m_id(key), m_value(std::move(value)) {}
    QM2Setting(QM2Key<QM2NoValue> key) : QM2Setting(key, QM2NoValue{}) {}

    QM2ConfigId id() const { return m_id; }

    /// The key must be this setting's.
    template <class T>
    const T& get(QM2Key<T>) const {
        return std::any_cast<const T&>(m_value);
    }

    /// Stores the value in `field` when this setting is `key`'s.
    template <class T, class Field>
    bool take(QM2Key<T> key, Field& field) const {
        if (m_id == key)
            field = get(key);
        return m_id == key;
    }

private:
    QM2ConfigId m_id;
    std::any m_value;
};

/// An id with the caller's variable that receives the answer. Valid during the
/// call only.
class QM2Query {
public:
    template <class T>
    QM2Query(QM2Key<T> key, std::type_identity_t<T>& out) : m_id(key), m_out(&out), m_clear(&clearOut<T>) {}

    QM2ConfigId id() const { return m_id; }

    /// Gives the caller's variable its type's empty value (0 for a number), whatever the id.
    void clear() const { m_clear(m_out); }

    /// The caller's variable. The key must be this query's.
    template <class T>
    T& out(QM2Key<T>) const {
        return *std::any_cast<T*>(m_out);
    }

    template <class T>
    QM2Result answer(QM2Key<T> key, std::type_identity_t<T> value) const {
        out(key) = std::move(value);
        return QM2_OK;
    }

private:
    template <class T>
    static void clearOut(const std::any& out) {
        if constexpr (std::is_default_constructible_v<T> && std::is_move_assignable_v<T>)
            *std::any_cast<T*>(out) = T{};
    }

    QM2ConfigId m_id;
    std::any m_out;
    void (*m_clear)(const std::any&);
};

/// What `component` writes for `key`, or `fallback` when it writes nothing. The
/// result code is not looked at: some components fill the answer and still
/// report "not handled".
template <class Component, class T>
T configValue(Component& component, QM2Key<T> key, std::type_identity_t<T> fallback = {}) {
    component.GetConfig({key, fallback});
    return fallback;
}

#pragma once

#include <QJsonObject>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Reads the members of a JSON object into a record, and remembers whether all went well. A null reads as empty or 0; a
/// member of the wrong type is a fault.
class JsonFields {
public:
    /// Text that is no JSON object is a fault.
    explicit JsonFields(std::string_view json);
    /// A required member of `parent` that is an object; `parent` takes its faults too.
    JsonFields(JsonFields& parent, const char* key);
    JsonFields(const JsonFields&) = delete;

    /// A missing member leaves the field as it is.
    template <typename Field>
    JsonFields& optional(const char* key, Field& field) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isNull())
            field = {};
        else if (!value.isUndefined() && !convert(value, field))
            m_sound = false;
        return *this;
    }

    template <typename Field>
    JsonFields& required(const char* key, Field& field) {
        m_sound = m_sound && m_object.contains(QLatin1String(key));
        return optional(key, field);
    }

    bool isSound() const { return m_sound; }
    const QJsonObject& object() const { return m_object; }

private:
    static bool convert(const QJsonValue& value, std::string& field);
    static bool convert(const QJsonValue& value, double& field);
    static bool convert(const QJsonValue& value, std::int64_t& field);
    static bool convert(const QJsonValue& value, int& field);
    static bool convert(const QJsonValue& value, std::vector<std::string>& field);

    QJsonObject m_object;
    bool m_ownSoundness = true;
    bool& m_sound = m_ownSoundness;
};

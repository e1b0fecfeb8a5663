/*
 * Turns the members of a parsed JSON object into typed fields. The templates in the header pass
 * each present value that is not null to the convert() overload for its field, and a false from it
 * clears m_sound, which a nested reader shares with its parent.
 */
#include "JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <utility>

JsonFields::JsonFields(std::string_view json) {
    const auto document = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<int>(json.size())));
    m_object = document.object();
    m_sound = document.isObject();
}

// Binds m_sound to the parent's flag by reference, so the parent must outlive this reader.
JsonFields::JsonFields(JsonFields& parent, const char* key) : m_sound(parent.m_sound) {
    const QJsonValue value = parent.m_object.value(QLatin1String(key));
    m_object = value.toObject();
    m_sound = m_sound && value.isObject();
}

bool JsonFields::convert(const QJsonValue& value, std::string& field) {
    field = value.toString().toStdString();
    return value.isString();
}

bool JsonFields::convert(const QJsonValue& value, double& field) {
    field = value.toDouble();
    return value.isDouble();
}

bool JsonFields::convert(const QJsonValue& value, std::int64_t& field) {
    constexpr double kLargestExact = 0x1p53;
    double number = 0;
    // The number arrives as a double, which skips integers beyond 2^53. Those are refused, as is
    // 2.5, whose trunc() is 2, and the field keeps its old value.
    if (!convert(value, number) || std::trunc(number) != number || std::abs(number) > kLargestExact)
        return false;
    field = static_cast<std::int64_t>(number);
    return true;
}

bool JsonFields::convert(const QJsonValue& value, int& field) {
    std::int64_t number = 0;
    if (!convert(value, number) || !std::in_range<int>(number))
        return false;
    field = static_cast<int>(number);
    return true;
}

bool JsonFields::convert(const QJsonValue& value, std::vector<std::string>& field) {
    field.clear();
    for (const QJsonValue element : value.toArray()) {
        if (!convert(element, field.emplace_back()))
            return false;
    }
    // A value that is no array gives an empty toArray(), so the loop is skipped and the field ends
    // up empty.
    return value.isArray();
}

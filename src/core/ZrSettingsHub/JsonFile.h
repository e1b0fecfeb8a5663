#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace zr {

using JsonValue = nlohmann::ordered_json;

/// Null for a missing or broken file.
JsonValue loadJsonFile(const std::filesystem::path& path);
void saveJsonFile(const std::filesystem::path& path, const JsonValue& value);

/// Reads an object's keys in a chain. A missing or null key leaves its variable alone; a key of the wrong type does so
/// too, and ends the reading.
class KeyReader {
public:
    explicit KeyReader(const JsonValue& object) : m_object(object) {}

    bool ok() const { return m_ok; }

    template <typename T>
    KeyReader& read(const char* key, T& value) {
        const auto member = m_object.find(key);
        if (m_ok && member != m_object.end() && !member->is_null()) {
            m_ok = fits(*member, value);
            if (m_ok)
                value = member->template get<T>();
        }
        return *this;
    }

private:
    static bool fits(const JsonValue& member, const std::string&) { return member.is_string(); }
    static bool fits(const JsonValue& member, bool) { return member.is_boolean(); }
    static bool fits(const JsonValue& member, const JsonValue& like) { return member.type() == like.type(); }
    template <std::integral T>
    static bool fits(const JsonValue& member, T) {
        if (member.is_number_unsigned())
            return std::in_range<T>(member.get<std::uint64_t>());
        return member.is_number_integer() && std::in_range<T>(member.get<std::int64_t>());
    }

    const JsonValue& m_object;
    bool m_ok = true;
};

} // namespace zr

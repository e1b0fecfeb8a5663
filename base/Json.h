#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Json {
class Value;
}

namespace zr {

/// Null for malformed or too deeply nested text. Never throws.
Json::Value parseJson(std::string_view text);
/// Null unless the text is one JSON object, so members can be looked up in the result without a check.
Json::Value parseJsonObject(std::string_view text);
/// One line, UTF-8 left as it is, members in byte order.
std::string toCompactJson(const Json::Value& value);

/// Reads the members of one JSON object that came from outside, each as the JSON type it must have. JsonCpp's own
/// `as...()` and `get()` throw on a value of another type; this never does, so that no peer or server can end a
/// thread by the type of a member.
///
/// A missing or null member reads as the fallback. A member of another type, or a number that the wanted type
/// cannot hold, reads as the fallback too and makes the object malformed; so does a value that is no object. The
/// caller then drops the message whole and logs `fault()`. Holds a reference to the value, which must outlive it.
class JsonMembers {
public:
    explicit JsonMembers(const Json::Value& object);
    explicit JsonMembers(Json::Value&&) = delete;
    JsonMembers(const JsonMembers&) = delete;
    JsonMembers& operator=(const JsonMembers&) = delete;

    /// Present and not null.
    bool has(std::string_view name) const;
    std::string text(std::string_view name, std::string fallback = {});
    /// A whole number (written with or without a fraction of zero) in the range of `Number`.
    template <std::integral Number>
    requires(!std::same_as<Number, bool> && std::in_range<std::int64_t>(std::numeric_limits<Number>::max())) Number
        number(std::string_view name, Number fallback = 0) {
        const auto read = integer(name, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max());
        return read ? static_cast<Number>(*read) : fallback;
    }
    double real(std::string_view name, double fallback = 0);
    /// The member when it is an array; else an empty array.
    const Json::Value& array(std::string_view name);

    bool malformed() const { return !m_fault.empty(); }
    /// The first member of a wrong type, as `"port" is no whole number`; empty while the object is sound.
    const std::string& fault() const { return m_fault; }

private:
    /// Null when missing or null.
    const Json::Value* find(std::string_view name) const;
    /// Whether a present member has the wanted type; the first one that has not is the fault.
    bool check(const Json::Value* member, bool wanted, std::string_view name, std::string_view type);
    std::optional<std::int64_t> integer(std::string_view name, std::int64_t least, std::int64_t most);

    const Json::Value& m_object;
    std::string m_fault;
};

} // namespace zr

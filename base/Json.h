#pragma once

#include <string>
#include <string_view>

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

} // namespace zr

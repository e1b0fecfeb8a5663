/*
 * Parses JSON text, writes it on one line and reads an object's members with their types checked.
 * Each JsonMembers getter looks its member up with find and passes it through check. A missing or
 * null member quietly gives the fallback; a wrong type gives it too, but also records a fault.
 */
#include "Json.h"

#include <json/reader.h>
#include <json/writer.h>
#include <memory>

namespace zr {

Json::Value parseJson(std::string_view text) {
    constexpr int kMaxNesting = 64;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxNesting;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        if (!text.empty() && reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
            return value;
    } catch (const Json::Exception&) {
        // Excessive nesting is the one fault that the reader throws for.
    }
    // Also the answer for the text "null", so callers cannot tell it from malformed input.
    return {};
}

Json::Value parseJsonObject(std::string_view text) {
    Json::Value value = parseJson(text);
    return value.isObject() ? value : Json::Value();
}

std::string toCompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

JsonMembers::JsonMembers(const Json::Value& object) : m_object(object) {
    if (!object.isObject())
        m_fault = "the value is no object";
}

const Json::Value* JsonMembers::find(std::string_view name) const {
    // JsonCpp's find raises an error on a value such as an array or a number.
    if (!m_object.isObject())
        return nullptr;
    const Json::Value* member = m_object.find(name.data(), name.data() + name.size());
    return member && !member->isNull() ? member : nullptr;
}

// True only for a member that is present and wanted, so callers may dereference it after that. The
// first fault is kept and later ones are dropped.
bool JsonMembers::check(const Json::Value* member, bool wanted, std::string_view name, std::string_view type) {
    if (!member)
        return false;
    if (!wanted && m_fault.empty())
        m_fault = "\"" + std::string(name) + "\" is no " + std::string(type);
    return wanted;
}

bool JsonMembers::has(std::string_view name) const {
    return find(name) != nullptr;
}

std::string JsonMembers::text(std::string_view name, std::string fallback) {
    const Json::Value* member = find(name);
    return check(member, member && member->isString(), name, "text") ? member->asString() : fallback;
}

std::optional<std::int64_t> JsonMembers::integer(std::string_view name, std::int64_t least, std::int64_t most) {
    const Json::Value* member = find(name);
    // isInt64 holds for a real only when it is whole and in range, so asInt64 cannot throw after it.
    const bool whole = member && member->isInt64();
    const std::int64_t value = whole ? member->asInt64() : 0;
    // `whole` keeps the substitute 0 from passing as a value. With a range of 1 to 10, 3.0 gives
    // 3, while 2.5 and 11 are faults.
    if (!check(member, whole && value >= least && value <= most, name, "whole number in range"))
        return std::nullopt;
    return value;
}

double JsonMembers::real(std::string_view name, double fallback) {
    const Json::Value* member = find(name);
    return check(member, member && member->isNumeric(), name, "number") ? member->asDouble() : fallback;
}

const Json::Value& JsonMembers::array(std::string_view name) {
    // Static because a reference is returned, which must stay valid after the call.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value* member = find(name);
    return check(member, member && member->isArray(), name, "array") ? *member : empty;
}

} // namespace zr

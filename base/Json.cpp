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

} // namespace zr

#include "Json.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>

#include <algorithm>
#include <limits>

namespace zr::json {
namespace {

struct ValueWriter {
    rapidjson::PrettyWriter<rapidjson::StringBuffer>& out;

    void operator()(std::int64_t number) const { out.Int64(number); }
    void operator()(double number) const { out.Double(number); }
    void operator()(const std::string& text) const {
        out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    void operator()(const Object& object) const {
        out.StartObject();
        for (const Member& member : object) {
            (*this)(member.key);
            std::visit(*this, member.value);
        }
        out.EndObject();
    }
};

void expect(bool holds, const char* key) {
    if (!holds)
        throw Error(std::string("unreadable member ") + key);
}

} // namespace

std::string write(const Object& object) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
    ValueWriter{out}(object);
    return {buffer.GetString(), buffer.GetSize()};
}

struct Reader::Node {
    std::shared_ptr<const rapidjson::Document> document;
    const rapidjson::Value* value;

    /// A null value stands in for a missing member.
    const rapidjson::Value& member(const char* key) const {
        static const rapidjson::Value kMissing;
        return has(key) ? (*value)[key] : kMissing;
    }
    bool has(const char* key) const { return value->IsObject() && value->HasMember(key); }
};

Reader::Reader(Node node) : m_node(std::make_shared<const Node>(std::move(node))) {}

Reader Reader::parse(std::string_view text) {
    const auto document = std::make_shared<rapidjson::Document>();
    // Iteratively, so that a peer's deep nesting cannot exhaust the stack.
    document->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document->HasParseError() || !(document->IsObject() || document->IsArray()))
        throw Error("not a JSON object");
    return Reader({document, document.get()});
}

bool Reader::has(const char* key) const {
    return m_node->has(key);
}

bool Reader::hasObject(const char* key) const {
    return m_node->member(key).IsObject();
}

std::string Reader::text(const char* key) const {
    const auto& value = m_node->member(key);
    if (value.IsNull())
        return {};
    return value.IsInt64() ? std::to_string(value.GetInt64()) : requiredText(key);
}

std::int32_t Reader::int32(const char* key) const {
    const auto& value = m_node->member(key);
    expect(value.IsNull() || value.IsInt(), key);
    return value.IsNull() ? 0 : value.GetInt();
}

std::int64_t Reader::int64(const char* key) const {
    const auto& value = m_node->member(key);
    expect(value.IsNull() || value.IsInt64(), key);
    return value.IsNull() ? 0 : value.GetInt64();
}

Reader Reader::object(const char* key) const {
    const auto& value = m_node->member(key);
    expect(value.IsNull() || value.IsObject() || value.IsArray(), key);
    return Reader({m_node->document, &value});
}

std::string Reader::requiredText(const char* key) const {
    const auto& value = m_node->member(key);
    expect(value.IsString(), key);
    return {value.GetString(), value.GetStringLength()};
}

std::int64_t Reader::requiredNumber(const char* key) const {
    const auto& value = m_node->member(key);
    if (value.IsBool())
        return value.GetBool();
    if (value.IsInt64())
        return value.GetInt64();
    expect(value.IsNumber(), key);
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(std::clamp(value.GetDouble(), -kLimit, kLimit));
}

std::vector<Reader> Reader::requiredArray(const char* key) const {
    const auto& value = m_node->member(key);
    expect(value.IsArray(), key);
    std::vector<Reader> elements;
    for (const auto& element : value.GetArray())
        elements.push_back(Reader({m_node->document, &element}));
    return elements;
}

} // namespace zr::json

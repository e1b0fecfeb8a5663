#include "Envelope.h"

#include "base/Json.h"
#include "base/Text.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/RestStatus.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>
#include <json/value.h>

#include <algorithm>

namespace iot {

namespace {

using google::protobuf::FieldDescriptor;
namespace json = google::protobuf::util;

constexpr zr::Logger kLog{"ZrNetworkNew"};
constexpr int kServiceSuccess = 200;
constexpr int kSingular = -1;

/// The one field of any request that its caller percent-encodes; the service checks its signature in that form.
constexpr std::string_view kPreEncodedField = "deviceName";

std::optional<std::string> toJson(const Message& message, const json::JsonPrintOptions& options) {
    std::string text;
    if (!message.IsInitialized() || !json::MessageToJsonString(message, &text, options).ok())
        return std::nullopt;
    return text;
}

std::optional<std::string> requestJson(const Message& request) {
    json::JsonPrintOptions options;
    options.always_print_primitive_fields = true;
    options.always_print_enums_as_ints = true;
    options.preserve_proto_field_names = true;
    return toJson(request, options);
}

/// @return the parser's complaint, cut before it quotes the text, which may hold secrets
std::optional<std::string> parseError(const std::string& text, Message& message) {
    json::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    const auto status = json::JsonStringToMessage(text, &message, options);
    if (status.ok())
        return std::nullopt;
    const std::string complaint = status.message().ToString();
    return complaint.substr(0, std::min(complaint.find('\n'), complaint.find(": invalid value")));
}

bool travelsInForms(const FieldDescriptor& field) {
    constexpr FieldDescriptor::Type kTypes[] = {FieldDescriptor::TYPE_STRING, FieldDescriptor::TYPE_BYTES,
                                                FieldDescriptor::TYPE_INT32,  FieldDescriptor::TYPE_INT64,
                                                FieldDescriptor::TYPE_UINT32, FieldDescriptor::TYPE_UINT64,
                                                FieldDescriptor::TYPE_MESSAGE};
    return std::ranges::count(kTypes, field.type()) > 0;
}

/// The text of element `index` of a repeated field, or of a kSingular one.
std::optional<std::string> valueText(const Message& message, const FieldDescriptor* field, int index) {
    const auto& from = *message.GetReflection();
    const bool one = index == kSingular;
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
        return one ? from.GetString(message, field) : zr::toCompactJson(from.GetRepeatedString(message, field, index));
    case FieldDescriptor::CPPTYPE_INT32:
        return std::to_string(one ? from.GetInt32(message, field) : from.GetRepeatedInt32(message, field, index));
    case FieldDescriptor::CPPTYPE_INT64:
        return std::to_string(one ? from.GetInt64(message, field) : from.GetRepeatedInt64(message, field, index));
    case FieldDescriptor::CPPTYPE_UINT32:
        return std::to_string(one ? from.GetUInt32(message, field) : from.GetRepeatedUInt32(message, field, index));
    case FieldDescriptor::CPPTYPE_UINT64:
        return std::to_string(one ? from.GetUInt64(message, field) : from.GetRepeatedUInt64(message, field, index));
    default: return toJson(one ? from.GetMessage(message, field) : from.GetRepeatedMessage(message, field, index), {});
    }
}

std::optional<std::string> arrayText(const Message& message, const FieldDescriptor* field) {
    std::string elements;
    for (int index = 0; travelsInForms(*field) && index < message.GetReflection()->FieldSize(message, field); ++index) {
        const auto element = valueText(message, field, index);
        if (!element)
            return std::nullopt;
        elements += (index > 0 ? "," : "") + *element;
    }
    return "[" + elements + "]";
}

/// Keeps the escapes of text that should be percent-encoded already, and escapes whatever else is unsafe.
std::string completeEncoding(std::string_view text) {
    std::string encoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool isEscape = text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
                              std::isxdigit(uint8_t(text[i + 2]));
        encoded += isEscape ? "%" : zr::percentEncode(text.substr(i, 1));
    }
    return encoded;
}

std::optional<std::string> signedQuery(const Message& request, const std::string& signatureName,
                                       const std::string& secret, const std::string& separator) {
    KeyValueMap signedPairs;
    if (!MessageToKeyValueMap(request, signedPairs))
        return std::nullopt;
    KeyValueMap sentPairs;
    for (auto& [key, value] : signedPairs) {
        if (key == kPreEncodedField)
            value = completeEncoding(value);
        sentPairs[key] = key == kPreEncodedField ? value : zr::percentEncode(value);
    }
    const std::string signature = zr::Md5Hex(secret + separator + JoinKeyValues(signedPairs, separator));
    return JoinKeyValues(sentPairs, "&") + "&" + signatureName + "=" + signature;
}

int replyCode(const Message& response) {
    const FieldDescriptor* field = response.GetDescriptor()->FindFieldByName("code");
    if (field && field->type() == FieldDescriptor::TYPE_INT32)
        return response.GetReflection()->GetInt32(response, field);
    if (!field || field->type() != FieldDescriptor::TYPE_STRING)
        return 0;
    const long long code = std::strtoll(response.GetReflection()->GetString(response, field).c_str(), nullptr, 10);
    return std::in_range<int>(code) ? static_cast<int>(code) : REST_ERR_PARSE;
}

} // namespace

bool MessageToKeyValueMap(const Message& message, KeyValueMap& map) {
    const auto& type = *message.GetDescriptor();
    const auto& reflection = *message.GetReflection();
    for (int index = 0; index < type.field_count(); ++index) {
        const FieldDescriptor* field = type.field(index);
        std::optional<std::string> text;
        if (field->is_repeated() && reflection.FieldSize(message, field) > 0)
            text = arrayText(message, field);
        else if (!field->is_repeated() && !reflection.HasField(message, field))
            text = "";
        else if (!field->is_repeated() && travelsInForms(*field))
            text = valueText(message, field, kSingular);
        else
            continue;
        if (!text)
            return false;
        map[field->name()] = *text;
    }
    return true;
}

std::string JoinKeyValues(const KeyValueMap& map, std::string_view separator) {
    std::string joined;
    for (const auto& [key, value] : map)
        joined.append(joined.empty() ? "" : separator).append(key + "=" + value);
    return joined;
}

std::optional<std::string> BuildSignedQueryV1(const Message& request, const std::string& signatureName,
                                              const std::string& secret) {
    return signedQuery(request, signatureName, secret, "");
}

std::optional<std::string> BuildSignedQueryV2(const Message& request, const std::string& signatureName,
                                              const std::string& secret) {
    return signedQuery(request, signatureName, secret, "&");
}

std::optional<std::string> BuildJsonObjectBody(const Message& request) {
    const auto text = requestJson(request);
    return text ? std::optional("jsonObject=" + zr::EncryptToHex(*text)) : std::nullopt;
}

std::optional<std::string> BuildPlainJsonObjectBody(const Message& request) {
    const auto text = requestJson(request);
    return text ? std::optional("jsonObject=" + zr::percentEncode(*text)) : std::nullopt;
}

int ParseResponse(const std::string& reply, Message& response, ReplyShape shape) {
    if (shape == ReplyShape::BareArray) {
        // The parser would take a lone object for a list of one.
        const bool isArray = zr::trimmed(reply).starts_with('[');
        return isArray && !parseError(R"({"datalist":)" + reply + "}", response) ? 0 : REST_ERR_PARSE;
    }
    if (const auto error = parseError(reply, response)) {
        kLog.error("JsonStringToMessage {}", *error);
        return REST_ERR_PARSE;
    }
    const int code = replyCode(response);
    return code == kServiceSuccess ? 0 : code;
}

int JsonToProto(std::string json, Message& message) {
    std::erase_if(json, [](char letter) { return letter == '\n' || letter == '\t'; });
    if (const auto error = parseError(json, message)) {
        kLog.error("JsonToProto {}", *error);
        return REST_ERR_HOST_FILE_PARSE;
    }
    return 0;
}

std::string MessageFieldNamesJson(const Message& message) {
    Json::Value names(Json::arrayValue);
    for (int index = 0; index < message.GetDescriptor()->field_count(); ++index)
        names.append(message.GetDescriptor()->field(index)->name());
    return zr::toCompactJson(names);
}

} // namespace iot

#pragma once

#include <map>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}

/// Turns any message into a request body, and a reply into any message. Keeps no state.
namespace iot {

using google::protobuf::Message;
using KeyValueMap = std::map<std::string, std::string>;

/// The top-level fields as unencoded texts, by their declared names. An unset singular field is entered empty; an
/// empty repeated field, and a set field that is neither text, integer nor message, is left out.
/// @return false when a nested message does not convert
bool MessageToKeyValueMap(const Message& message, KeyValueMap& map);
std::string JoinKeyValues(const KeyValueMap& map, std::string_view separator);

// Request bodies; nothing when the request does not convert. Values are signed as they are and sent percent-encoded.

/// Signed with the MD5 of the secret and the pairs, with nothing between them.
std::optional<std::string> BuildSignedQueryV1(const Message& request, const std::string& signatureName,
                                              const std::string& secret);
/// Signed with the MD5 of the secret and the pairs, joined by "&".
std::optional<std::string> BuildSignedQueryV2(const Message& request, const std::string& signatureName,
                                              const std::string& secret);
/// "jsonObject=" and the request's JSON, enciphered and in hexadecimal.
std::optional<std::string> BuildJsonObjectBody(const Message& request);
std::optional<std::string> BuildPlainJsonObjectBody(const Message& request);

enum class ReplyShape { Object, BareArray };

/// Fills `response`; a bare array goes into its `datalist`.
/// @return REST_ERR_PARSE, or the reply's code with 200 and none counting as 0
int ParseResponse(const std::string& reply, Message& response, ReplyShape shape = ReplyShape::Object);

/// Ignores line feeds and tabs, also inside strings. @return 0 or REST_ERR_HOST_FILE_PARSE
int JsonToProto(std::string json, Message& message);

/// The names of the message's fields as a JSON array.
std::string MessageFieldNamesJson(const Message& message);

} // namespace iot

#pragma once

#include "src/net/RestStatus.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

/// Signed forms that reach the service without the service clients.
/// A form is any record with `FormFields fields() const`; a reply any record with `bool read(const Json::Value&)`.
namespace zr {

/// Names and values, in the order in which they are signed and sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// MD5 of the secret, "&" and the unencoded pairs joined by "&".
std::string SignatureWithMD5V1(const std::string& secret, const FormFields& fields);

/// The percent-encoded pairs with the signature as the last: a form body, or the query of a signed address.
std::string BuildPostArgumentMD5V1(const FormFields& fields, const std::string& signatureName,
                                   const std::string& secret);

/// Takes a successful reply; false when a member has a type that it cannot take.
using ReplyReader = std::function<bool(const Json::Value&)>;

/// @return 0, REST_ERR_PARSE, or REST_ERR_EMPTY_CODE or webApiStatus(code), which also go to CheckWebApiReturn.
ZrStatus ParsePostResponse(const std::string& text, const ReplyReader& read);

/// One signed post. @return REST_ERR_TRANSPORT or the result of ParsePostResponse.
ZrStatus SendPostMD5V1(const std::string& host, const std::string& method, const FormFields& fields,
                       const ReplyReader& read, const std::string& secret, const std::string& signatureName);

/// A reader that changes `reply` only when it could take the whole answer.
template <class Reply>
ReplyReader readInto(Reply& reply) {
    return [&reply](const Json::Value& json) {
        Reply updated = reply;
        if (!updated.read(json))
            return false;
        reply = std::move(updated);
        return true;
    };
}

} // namespace zr

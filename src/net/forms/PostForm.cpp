#include "PostForm.h"

#include "FormCall.h"
#include "ZrPostFieldOutputArchive.h"
#include "base/Json.h"
#include "base/Text.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/LeadingDecimal.h"
#include "src/net/http/HttpClient.h"

#include <json/value.h>

#include <sstream>

namespace zr {

namespace {

using Archive = cereal::ZrPostFieldOutputArchive;

/// Each pair followed by "&".
std::string pairs(const FormFields& fields, Archive::Values values) {
    std::ostringstream text;
    Archive archive(text, "&", values);
    for (const auto& [name, value] : fields)
        archive.writeField(name, value);
    return text.str();
}

} // namespace

std::string SignatureWithMD5V1(const std::string& secret, const FormFields& fields) {
    std::string text = secret + "&" + pairs(fields, Archive::Values::Verbatim);
    text.pop_back();
    return Md5Hex(text);
}

std::string BuildPostArgumentMD5V1(const FormFields& fields, const std::string& signatureName,
                                   const std::string& secret) {
    return pairs(fields, Archive::Values::PercentEncoded) + signatureName + "=" + SignatureWithMD5V1(secret, fields);
}

ZrStatus ParsePostResponse(const std::string& text, const ReplyReader& read) {
    const Json::Value reply = parseJsonObject(text);
    const bool isWholeText = trimmed(std::string_view(text).substr(reply.getOffsetLimit())).empty();
    std::string code;
    if (!isWholeText || !reply.isMember("code") || !readTexts(reply, {{"code", code}}))
        return REST_ERR_PARSE;
    if (code == "0" || code == "200")
        return read(reply) ? 0 : REST_ERR_PARSE;

    const auto number = leadingDecimal<int32_t>(code.c_str());
    // One code would wrap around to 0, and so pass for a success.
    if (!code.empty() && (!number || webApiStatus(*number) == 0))
        return REST_ERR_PARSE;
    const ZrStatus status = code.empty() ? REST_ERR_EMPTY_CODE : webApiStatus(*number);
    CheckWebApiReturn(status);
    return status;
}

ZrStatus SendPostMD5V1(const std::string& host, const std::string& method, const FormFields& fields,
                       const ReplyReader& read, const std::string& secret, const std::string& signatureName) {
    std::string reply;
    long httpStatus = 0;
    const std::string body = BuildPostArgumentMD5V1(fields, signatureName, secret);
    if (const int status = HttpClient::Post(host, method, body, reply, &httpStatus))
        return status;
    if (isHttpSuccess(httpStatus))
        return ParsePostResponse(reply, read);
    // Of an error page, only a failing code counts.
    const ZrStatus status = ParsePostResponse(reply, [](const Json::Value&) { return false; });
    return status == REST_ERR_PARSE ? REST_ERR_SERVICE_FAILED : status;
}

} // namespace zr

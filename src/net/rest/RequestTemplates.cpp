#include "RequestTemplates.h"

#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/RestStatus.h"
#include "src/net/http/HttpClient.h"

#include <google/protobuf/message.h>

namespace iot {

namespace {

using Body = std::optional<std::string>;

thread_local const SignInOfCalls* signInOfCalls = nullptr;

struct Exchange {
    int status = 0;
    long httpStatus = 0;
    std::string reply;
};

Exchange post(const Target& target, const Body& body) {
    Exchange exchange;
    exchange.status =
        body ? zr::HttpClient::Post(target.host, std::string(target.path), *body, exchange.reply, &exchange.httpStatus)
             : REST_ERR_BAD_REQUEST;
    return exchange;
}

int postAndParse(const Target& target, const Body& body, Message& response, ReplyShape shape = ReplyShape::Object) {
    const Exchange exchange = post(target, body);
    if (exchange.status != 0)
        return exchange.status;
    const int status = ParseResponse(exchange.reply, response, shape);
    if (status != 0 && status != REST_ERR_PARSE) {
        ReportServiceCode(webApiStatus(status));
    } else if (!zr::isHttpSuccess(exchange.httpStatus)) {
        response.Clear();
        return REST_ERR_SERVICE_FAILED;
    }
    return status;
}

int postRaw(const Target& target, const Body& body, std::string& reply) {
    Exchange exchange = post(target, body);
    if (exchange.status != 0)
        return exchange.status;
    if (!zr::isHttpSuccess(exchange.httpStatus))
        return REST_ERR_SERVICE_FAILED;
    reply = std::move(exchange.reply);
    return 0;
}

} // namespace

int PostSignedV1(const Target& target, const Signer& signer, const Message& request, Message& response) {
    return postAndParse(target, BuildSignedQueryV1(request, signer.parameter, signer.secret), response);
}

int PostSignedV1Raw(const Target& target, const Signer& signer, const Message& request, std::string& reply) {
    return postRaw(target, BuildSignedQueryV1(request, signer.parameter, signer.secret), reply);
}

int PostSignedV2(const Target& target, const Signer& signer, const Message& request, Message& response) {
    return postAndParse(target, BuildSignedQueryV2(request, signer.parameter, signer.secret), response);
}

int PostJsonObject(const Target& target, const Message& request, Message& response) {
    return postAndParse(target, BuildJsonObjectBody(request), response);
}

int PostJsonObjectRaw(const Target& target, const Message& request, std::string& reply) {
    return postRaw(target, BuildJsonObjectBody(request), reply);
}

int PostPlainJsonObject(const Target& target, const Message& request, Message& response, ReplyShape shape) {
    return postAndParse(target, BuildPlainJsonObjectBody(request), response, shape);
}

int PostEmptyBody(const Target& target, Message& response) {
    return postAndParse(target, "", response);
}

SignInOfCalls::SignInOfCalls(const std::atomic<std::uint64_t>& signInsEnded, std::uint64_t sentUnder)
    : m_signInsEnded(signInsEnded), m_sentUnder(sentUnder) {
    signInOfCalls = this;
}

SignInOfCalls::~SignInOfCalls() {
    signInOfCalls = nullptr;
}

void ReportServiceCode(int32_t status) {
    if (!signInOfCalls || !signInOfCalls->hasEnded())
        CheckWebApiReturn(status);
}

} // namespace iot

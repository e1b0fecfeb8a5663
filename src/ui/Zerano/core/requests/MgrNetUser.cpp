#include "MgrNetUser.h"

#include "CloudCalls.h"
#include "adapters/host/HostFacts.h"
#include "adapters/host/Keys.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrClientUtil/Utility.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/models/CoreLog.h"

namespace {

constexpr const char* kClientType = "qt";

void storeSession(const iot::api::UserData& user, const std::string& productSecret) {
    const CRestApi& api = CRestApi::GetInstance();
    SetProductKey(zr::EncryptLoginText(user.productkey()));
    SetProductSecret(zr::EncryptLoginText(productSecret));
    SetSessionId(api.GetSessionId());
    SetUserToken(zr::EncryptLoginText(api.GetToken()));
    SetUserName(api.GetUserName());
    SetVirtualUserName(api.GetVirtualUserName());
    SetVirtualUserToken(api.GetVirtualToken());
    SetVirtualUserDid(api.GetVirtualDid());
    SetUnifiedId(api.GetVirtualUnifiedId());
    SetUserId(api.GetUserId());
    SetQrCode(api.GetQrCode());
    // Stores and devices name their virtual user by its product key.
    for (const iot::api::VirtualInfo& store : user.storevirusrlist())
        SetShareToken(store.virtualuser().productkey(), store.virtualuser().token());
}

ZrStatus signIn(const std::string& userName, const std::string& password, iot::api::LoginSmbResp& response) {
    iot::api::LoginSmbReq request;
    request.set_username(userName);
    request.set_password(password);
    request.set_timestamp(std::to_string(zr::GetCurrentTimeMs()));
    request.set_type(kClientType);
    request.set_ver(zr::kClientVersion);
    if (const ZrStatus status = CRestApi::GetInstance().LoginSmb(request, response); status != zr::kStatusOk)
        return status;

    const std::string secret =
        zr::DecryptBase64String(response.data().secert(), request.timestamp() + userName, zr::builtInKey("aesIv"));
    if (secret.empty())
        return REST_ERR_PARSE;
    storeSession(response.data(), secret);
    return zr::kStatusOk;
}

} // namespace

MgrNetUser::MgrNetUser(QObject* parent) : QObject(parent) {}

const iot::api::LoginSmbResp& MgrNetUser::GetLoginResp() const {
    return m_reply ? *m_reply : iot::api::LoginSmbResp::default_instance();
}

void MgrNetUser::slotUserLogin(const QString& userName, const QString& password) {
    using Reply = CloudReply<iot::api::LoginSmbResp>;
    m_requests.start(
        [name = userName.toStdString(), secret = password.toStdString()] {
            Reply reply;
            reply.status = signIn(name, secret, reply.message);
            return reply;
        },
        [this](const Reply& reply) {
            if (reply.status != zr::kStatusOk)
                kLog.error("UserLogin fail,ret:{}", reply.status);
            m_reply = std::make_shared<iot::api::LoginSmbResp>(reply.message);
            emit signalUserLoginFinish(reply.status);
        });
}

/*
 * Performs a real sign-in through the shared CRestApi instance and copies the outcome into the
 * process-wide settings, from which other layers can take it. The API is initialised from
 * host_config.json first, so a StandIn must already be running and have written its address there.
 */
#include "SignIn.h"

#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"
#include "adapters/host/Keys.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrClientUtil/Utility.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"

namespace test {

void signIn() {
    InitializeCurl();
    CRestApi& api = CRestApi::GetInstance();
    api.Init(zr::GetDecryptedProductKey(), zr::GetDecryptedProductSecret(), zr::configFolder() / "host_config.json");

    iot::api::LoginSmbReq request;
    request.set_username(demo::kUsername);
    request.set_password(demo::kPassword);
    request.set_timestamp(std::to_string(zr::GetCurrentTimeMs()));
    request.set_type("qt");
    request.set_ver(zr::kClientVersion);
    iot::api::LoginSmbResp response;
    if (const int status = api.LoginSmb(request, response); status != 0)
        throw std::runtime_error("the sign-in failed with " + std::to_string(status));

    // The key for the secret is the request's own timestamp followed by the username, so it has to
    // be the very text that was sent, not a fresh time.
    const std::string secret = zr::DecryptBase64String(
        response.data().secert(), request.timestamp() + request.username(), zr::builtInKey("aesIv"));
    SetProductKey(zr::EncryptLoginText(response.data().productkey()));
    SetProductSecret(zr::EncryptLoginText(secret));
    SetUserToken(zr::EncryptLoginText(api.GetToken()));
    SetUserId(api.GetUserId());
    SetVirtualUserName(api.GetVirtualUserName());
}

} // namespace test

#include "CloudTest.h"

#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"
#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Locked.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrJournal/ZrJournal.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/UserSession.h"

#include <google/protobuf/text_format.h>

namespace test {

CloudTest::CloudTest() {
    SetLogLevel(0);
    InitializeCurl();
    InstallCheckWebApiReturnCallBack(
        [](int32_t code, void* user) -> unsigned short {
            auto& self = *static_cast<CloudTest*>(user);
            const std::lock_guard lock(self.m_mutex);
            self.m_reportedCodes.push_back(code);
            return 1;
        },
        this);
    EXPECT_EQ(rest.Init(zr::GetDecryptedProductKey(), zr::GetDecryptedProductSecret(),
                        zr::configFolder() / "host_config.json"),
              0);
}

CloudTest::~CloudTest() {
    UnInitializeCurl();
}

int CloudTest::signIn(const std::string& username, const std::string& password) {
    iot::api::LoginSmbReq request;
    request.set_username(username);
    request.set_password(password);
    request.set_timestamp(std::to_string(zr::GetCurrentTimeMs()));
    request.set_type("qt");
    iot::api::LoginSmbResp response;
    // On failure the user session is left as it was.
    if (const int status = rest.LoginSmb(request, response))
        return status;
    const iot::api::UserData& user = response.data();
    SetProductKey(zr::EncryptLoginText(user.productkey()));
    // The secret is decrypted with this request's timestamp followed by the username, so the
    // timestamp must be the one that was sent. It is then encrypted again in the form used for the
    // session.
    SetProductSecret(zr::EncryptLoginText(
        zr::DecryptBase64String(user.secert(), request.timestamp() + username, zr::builtInKey("aesIv"))));
    SetUserToken(zr::EncryptLoginText(user.token()));
    SetUserId(user.id());
    return 0;
}

std::string CloudTest::tokenOf(const std::string& deviceId) const {
    return standIn.device(deviceId)["token"].asString();
}

Json::Value CloudTest::lastRequest(const std::string& path) const {
    const Json::Value requests = standIn.requests(path);
    // Without the check, size() - 1 would wrap around on an empty list. No request gives a null
    // value.
    return requests.empty() ? Json::Value() : requests[requests.size() - 1];
}

void CloudTest::answerNext(const std::string& body, int httpStatus) const {
    standIn.fault("*", json({{"count", 1}, {"body", body}, {"status", httpStatus}}));
}

std::vector<int32_t> CloudTest::reportedCodes() {
    return zr::copyLocked(m_mutex, m_reportedCodes);
}

void fill(google::protobuf::Message& message, const std::string& text) {
    google::protobuf::TextFormat::Parser parser;
    // Lets a test leave out required fields; malformed text or an unknown field name still throws.
    parser.AllowPartialMessage(true);
    if (!parser.ParseFromString(text, &message))
        throw std::invalid_argument("not a " + message.GetTypeName() + ": " + text);
}

std::string clientLog() {
    std::string text;
    // The files come in no fixed order, so look for fragments, not for a sequence across files.
    for (const auto& file : std::filesystem::directory_iterator(zr::GetLogFolder()))
        text += zr::readFile(file).value_or("");
    return text;
}

std::string opensslMd5(const std::string& text) {
    // With -r the digest comes first on the line, and an MD5 digest has 32 hex digits.
    return outputOf({"openssl", "dgst", "-md5", "-r"}, text).substr(0, 32);
}

std::string opensslDecipherBody(const std::string& hex) {
    // In OpenSSL 3 single DES lives in the legacy provider. Naming that one stops the default
    // provider from loading by itself, so both are listed.
    return outputOf({"openssl", "enc", "-d", "-des-ecb", "-provider", "legacy", "-provider", "default", "-K",
                     zr::crypto::toHex("5Rk2Wq9L")},
                    zr::crypto::fromHex(hex).value());
}

} // namespace test

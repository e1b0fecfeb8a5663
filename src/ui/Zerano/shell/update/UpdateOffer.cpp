#include "UpdateOffer.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/UserSession.h"
#include "src/proto/api/UpdateApi.pb.h"
#include "src/ui/Zerano/core/ZrDataCore.h"

#include <array>

namespace {

constexpr int kUpdateTypeNone = 2;
constexpr int kVersionParts = 4;

std::array<uint, 3> leadingNumbers(const QStringList& parts) {
    return {parts[0].toUInt(), parts[1].toUInt(), parts[2].toUInt()};
}

} // namespace

UpdateOffer UpdateOffer::fetch() {
    iot::api::CheckUpdateReq request;
    request.set_productkey(zr::GetDecryptedProductKey());
    request.set_os("android"); // The service files the desktop client under this name.
    request.set_clientappversion(zr::kClientVersion);
    request.set_includedisabled(true);
    request.set_bundleid("cn.pellux.smb.zdesk");
    request.set_language(zr::GetLanguage() == "chinese" ? "zh_CN" : "en_US");

    iot::api::CheckUpdateResp reply;
    if (ZrDataCore::RequestUpdateCheck(request, reply) != 0)
        return {State::CheckFailed};
    if (reply.url().empty() || reply.updatetype() == kUpdateTypeNone)
        return {State::None};
    return {State::Offered, QString::fromStdString(reply.version()), QString::fromStdString(reply.url()),
            QString::fromStdString(reply.clientdesc())};
}

bool IsNewerThanClient(const QString& version) {
    const QStringList parts = version.split('.');
    return parts.size() == kVersionParts &&
           leadingNumbers(parts) > leadingNumbers(QString(zr::kClientVersion).split('.'));
}

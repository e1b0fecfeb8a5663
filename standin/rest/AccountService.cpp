#include "Services.h"
#include "src/proto/api/SmbApi.pb.h"
#include "standin/frame/Ciphers.h"

#include <algorithm>

namespace standin::rest {

using namespace iot::api;

namespace {

void describeStore(const Records& records, const Store& store, VirtualInfo& info) {
    StoreInfo& tree = *info.mutable_storetree();
    tree.set_storeid(store.id);
    tree.set_storename(store.name);
    tree.set_longitude(std::to_string(store.longitude));
    tree.set_latitude(std::to_string(store.latitude));

    iot::api::VirtualUser& user = *info.mutable_virtualuser();
    user.set_storeid(store.id);
    user.set_username(store.user.username);
    user.set_password(store.user.password);
    user.set_token(store.user.token);
    user.set_shorttoken(store.user.shortToken);
    user.set_unifiedid(store.user.unifiedId);
    user.set_productkey(records.ownCameras.key);
    user.set_uid(store.user.uid);
    user.set_did(store.user.uid);
}

void login(Call& call, LoginSmbResp& response) {
    const Account* account = call.records.account(call.form["username"]);
    require(account && account->password == call.form["password"], kWrongPassword, "wrong user name or password");
    require(call.form.number("timestamp") > 0, kBadArgument, "no timestamp");
    const Session& session =
        call.records.sessions.emplace_back(Session{account->username, randomHex(32), randomHex(32)});

    UserData& user = *response.mutable_data();
    user.set_id(account->id);
    user.set_username(account->username);
    user.set_name(account->name);
    user.set_qrcode("harbour-" + account->id);
    user.set_playlimit(call.records.playLimit);
    user.set_token(session.token);
    user.set_sessionid(session.sessionId);
    user.set_productkey(account->product.key);
    user.set_secert(encipherCredential(account->product.secret, call.form["timestamp"] + account->username));
    describeStore(call.records, call.records.stores.front(), *user.add_storevirusrlist());
}

void logout(Call& call, LogoutSmbResp&) {
    std::erase_if(call.records.sessions, [&](const Session& session) {
        return call.records.account(session.username)->product.key == call.form["client_id"];
    });
}

/// The request names no client, so any of the known ones may have signed it.
void signedByAnyClient(Call& call) {
    const auto signs = [&](const Product& product) {
        return call.form["sig"] == signatureV2(product.secret, call.form.without("sig").sorted());
    };
    require(signs(call.records.application) || std::ranges::any_of(call.records.accounts, signs, &Account::product),
            kBadSignature, "wrong signature");
}

void clientConfig(Call& call, GetClientConfigResp& response) {
    const auto asked = [&](const std::string& key) {
        return call.form["keys"].find('"' + key + '"') != std::string::npos;
    };
    if (asked("playerIdleTime"))
        response.mutable_data()->set_playeridletime(call.records.playerIdleSeconds);
    if (asked("operationGuideUrl"))
        response.mutable_data()->set_operationguideurl(call.endpoints.url + "/pc/guide");
}

void productKeys(Call& call, GetPkResp& response) {
    response.mutable_data()->set_old_productkey(call.records.ownCameras.key);
}

} // namespace

void signedIn(Call& call) {
    const auto& sessions = call.records.sessions;
    const auto session = call.form.has("token")
                             ? std::ranges::find(sessions, call.form["token"], &Session::token)
                             : std::ranges::find(sessions, call.form["sessionid"], &Session::sessionId);
    // Judged before the signature: the secret that signed a request of an ended sign-in may be gone with it.
    require(session != sessions.end(), kLoginExpired, "the sign-in has expired");
    signedV2("sig")(call);
    const Account& account = *call.records.account(session->username);
    require(call.form["client_id"] == account.product.key &&
                (!call.form.has("token") || call.form["uid"] == account.id),
            kBadToken, "client id, token and user id are not of one sign-in");
}

void addAccountService(Operations& operations) {
    operations.add("/app/v1/user/login", signedV2("sig"), login);
    operations.add("/app/v1/user/logout", signedV2("sig"), logout);
    operations.add("/ms/v1/client/config", signedByAnyClient, clientConfig);
    operations.add("/v1/pk/app/getPk", signedV2("sig"), productKeys);
}

} // namespace standin::rest

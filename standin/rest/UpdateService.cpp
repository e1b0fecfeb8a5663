/*
 * Answers the client's update checks and serves the installer of the current offer. The offer
 * lives in the shared records: the offer-update command replaces it, checkUpdate describes it and
 * the download route hands out its bytes. An empty url means that there is no offer, and both the
 * check and the route go by that.
 */
#include "Services.h"
#include "src/proto/api/UpdateApi.pb.h"

namespace standin::rest {

using namespace iot::api;

namespace {

constexpr int kNoUpdate = 2;
constexpr char kInstallerPath[] = "/download/ZdeskSetup";

void checkUpdate(Call& call, CheckUpdateResp& response) {
    const UpdateOffer& offer = call.records.update;
    response.set_updatetype(offer.url.empty() ? kNoUpdate : offer.type);
    response.set_version(offer.version);
    response.set_url(offer.url);
    response.set_clientdesc(offer.notes);
}

void cameraVersions(Call& call, CameraInfoV2Resp& response) {
    for (const Json::Value& camera : call.json["cameras"]) {
        CameraRespItem& item = *response.add_datalist();
        item.set_cameraid(camera["cameraId"].asString());
        // A camera that the records do not know still gets its item, with a fail flag in place of
        // versions, so the answer has one item for each camera asked about, in the same order.
        if (call.records.device(item.cameraid())) {
            item.mutable_updateinfo()->set_currentfirmwareversion("3.4.12");
            item.mutable_updateinfo()->set_currentcameraappversion("2.8.0");
        } else {
            item.set_failflag(kUnknownDevice);
        }
    }
}

} // namespace

void addUpdateService(Operations& operations) {
    operations.add("/auto-update/checkCompatibility", plainJson, checkUpdate);
    operations.add("/auto-update/checkMultiCameraV2", plainJson, cameraVersions);

    // The handlers below keep a reference to the context, which must therefore outlive them.
    Context& context = operations.context();
    context.routes.get(kInstallerPath, [&context](const Request&) {
        // The lambda returns the offer by value, so the reply is built from a copy that a later
        // offer-update cannot change.
        const UpdateOffer offer = context.business.with([](Records& records) { return records.update; });
        return offer.url.empty() ? Reply::error(404, "no update is on offer")
                                 : Reply::content("application/octet-stream", offer.installer);
    });
    context.control.add("offer-update", "{version, notes, type, installer} offers a new client; answers its {url}",
                        [&context](const Json::Value& arguments) {
                            // The url always contains the download path, so it is never empty and
                            // the offer counts as present. A missing type becomes 1.
                            const UpdateOffer offer{arguments["version"].asString(),
                                                    context.endpoints.url + kInstallerPath,
                                                    arguments["notes"].asString(), arguments.get("type", 1).asInt(),
                                                    arguments["installer"].asString()};
                            context.business.with([&](Records& records) { records.update = offer; });
                            Json::Value answer;
                            answer["url"] = offer.url;
                            return answer;
                        });
}

} // namespace standin::rest

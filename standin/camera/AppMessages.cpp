/*
 * Carries out the JSON commands that an app relays to a camera and sends the answers back. The
 * pair of request numbers picks a handler, which reads the parameters and may change the device or
 * its hardware or fill in results; its return value becomes the response code. Handlers run inside
 * Cameras::change(), hence under its locks, while logging and sending wait until the locks are
 * free.
 */
#include "AppMessages.h"

#include "Cameras.h"
#include "base/Json.h"
#include "flowrelay/proto/RelayMessage.pb.h"

#include <algorithm>

namespace standin {

namespace {

constexpr int kQueries = 1792;
constexpr int kSettings = 1793;
constexpr int kDone = 0;
constexpr int kRefused = -1;

struct Network {
    const char* ssid;
    const char* bssid;
    const char* encryption;
    int signal;
};

constexpr Network kNetworks[] = {
    {"Harbour-Staff", "02:00:5e:10:00:01", "WPA2", 92},
    {"Harbour-Guests", "02:00:5e:10:00:02", "WPA2", 71},
    {"Town Centre Free", "02:00:5e:10:00:03", "NONE", 34},
};

struct Call {
    Device& device;
    Camera::Hardware& hardware;
    const Json::Value& parameters;
    Json::Value& results;
};

bool listNetworks(const Call& call) {
    for (const Network& network : kNetworks) {
        // The results start out null, and the first append makes them an array.
        Json::Value& entry = call.results.append(Json::objectValue);
        entry["ssid"] = network.ssid;
        entry["bssid"] = network.bssid;
        entry["encryption"] = network.encryption;
        entry["signal"] = network.signal;
        entry["bConnected"] = int(call.device.setting("wifiNetWork") == network.ssid);
    }
    return true;
}

bool joinNetwork(const Call& call) {
    const std::string ssid = call.parameters["ssid"].asString();
    // A missing ssid reads as an empty string, which no entry of the table matches, so the device
    // stays in its network.
    const bool isInRange = std::ranges::count(kNetworks, ssid, &Network::ssid) > 0;
    if (isInRange)
        call.device.settings["wifiNetWork"] = ssid;
    return isInRange;
}

bool formatCard(const Call& call) {
    // Nothing is deleted: Cameras::sections() and events() leave out what was recorded before this
    // time.
    if (call.device.hasSdCard)
        call.hardware.cardFormattedAt = nowMs();
    return call.device.hasSdCard;
}

bool setHd(const Call& call) {
    // A missing value reads as 0 and turns HD off; a nonzero one turns it on.
    call.device.settings["HDVideo"] = call.parameters["value"].asInt() != 0 ? "On" : "Off";
    return true;
}

/// The picture does not turn; the request log tells what was asked.
bool panAndTilt(const Call& call) {
    return call.device.hasPanTilt && call.parameters["value"].isInt();
}

bool acceptValue(const Call& call) {
    return call.parameters["value"].isInt();
}

const std::map<std::pair<int, int>, bool (*)(const Call&)> kHandlers{
    {{kQueries, 16}, listNetworks}, {{kSettings, 0}, panAndTilt},   {{kSettings, 5}, panAndTilt},
    {{kSettings, 17}, joinNetwork}, {{kSettings, 30}, setHd},       {{kSettings, 81}, panAndTilt},
    {{kSettings, 87}, formatCard},  {{kSettings, 96}, acceptValue},
};

/// @throws Json::Exception for a member of the wrong type
Json::Value carryOut(const Json::Value& request, Device& device, Camera::Hardware& hardware) {
    // Being const, the request gives null for absent members instead of gaining them; an absent
    // request number reads as 0, for which there is no handler.
    const Json::Value& command = request["msgContent"];
    const auto handler = kHandlers.find({command["request"].asInt(), command["subRequest"].asInt()});
    Json::Value answer = request;
    Json::Value& content = answer["msgContent"] = Json::objectValue;
    // An unknown command is refused like a failed one, but its answer has no responseParams, as
    // that member is created only for the handler.
    const bool isDone = handler != kHandlers.end() &&
                        handler->second({device, hardware, command["requestParams"], content["responseParams"]});
    content["response"] = isDone ? kDone : kRefused;
    content["responseRequest"] = command["request"];
    content["responseSubRequest"] = command["subRequest"];
    return answer;
}

} // namespace

void serveAppMessage(Cameras& cameras, const relay::Relayed& request, Outlet& outlet) {
    const Json::Value json = zr::parseJsonObject(request.text());
    Json::Value answer;
    if (request.is_request() && json["msgContent"].isObject()) {
        cameras.change(request.device_id(), [&](Device& device, Camera::Hardware& hardware) {
            if (device.online && !hardware.isStalled)
                answer = carryOut(json, device, hardware);
        });
    }
    Json::Value entry;
    entry["id"] = request.device_id();
    entry["text"] = request.text();
    entry["json"] = json;
    cameras.log().add("camera/message", entry);
    // Null here means no answer: the message was no request with a msgContent object, or the
    // camera is unknown, offline or stalled. The log has it all the same.
    if (answer.isNull())
        return;

    relay::Envelope message;
    relay::Relayed& relayed = *message.mutable_relayed();
    relayed.set_device_id(request.device_id());
    relayed.set_sender(request.device_id());
    relayed.set_command_id(request.command_id());
    relayed.set_text(zr::toCompactJson(answer));
    outlet.send(message);
}

} // namespace standin

#include "AppMessage.h"

#include <atomic>
#include <chrono>

using zr::json::Object;
using zr::json::Reader;

std::string CAMERA_APP_MESSAGE::toJson() const {
    const Object content{{"request", request}, {"subRequest", subRequest}, {"requestParams", requestParams}};
    return zr::json::write({{"msgTimeStamp", msgTimeStamp},
                            {"msgSession", msgSession},
                            {"msgSequence", msgSequence},
                            {"msgCategory", msgCategory},
                            {"msgContent", content}});
}

std::optional<CAMERA_APP_RESPONSE> CAMERA_APP_RESPONSE::fromJson(std::string_view text) {
    try {
        const Reader root = Reader::parse(text);
        const Reader content = root.object("msgContent");
        return CAMERA_APP_RESPONSE{.msgCategory = root.text("msgCategory"),
                                   .response = content.int32("response"),
                                   .responseRequest = content.int32("responseRequest"),
                                   .responseSubRequest = content.int32("responseSubRequest")};
    } catch (const zr::json::Error&) {
        return std::nullopt;
    }
}

namespace zr {
namespace {

constexpr std::int64_t kCounterStart = 1000000;

std::int64_t nextFacadeSession() {
    static std::atomic<std::int64_t> counter{kCounterStart};
    return counter++;
}

std::int64_t nextSettingSession() {
    static std::atomic<std::int64_t> counter{kCounterStart};
    return ++counter;
}

std::string build(std::int64_t session, int request, int subRequest, Object params) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return CAMERA_APP_MESSAGE{.msgTimeStamp = std::chrono::duration_cast<std::chrono::seconds>(now).count(),
                              .msgSession = session,
                              .request = request,
                              .subRequest = subRequest,
                              .requestParams = std::move(params)}
        .toJson();
}

WIFI_NETWORK_ITEM readWifiNetwork(const Reader& entry) {
    const std::int64_t connected = entry.int64("bConnected");
    if (!entry.has("bConnected") || connected < 0)
        throw json::Error("a network without its connection state");
    return {.bConnected = connected != 0,
            .signal = entry.int32("signal"),
            .bssid = entry.text("bssid"),
            .ssid = entry.text("ssid"),
            .encryption = entry.text("encryption")};
}

} // namespace

std::string BuildCameraAppMessage(int request, int subRequest) {
    return build(nextFacadeSession(), request, subRequest, {});
}

std::string BuildCameraWifiSwitchMessage(const std::string& bssid, const std::string& encryption,
                                         const std::string& ssid, const std::string& key) {
    return build(nextFacadeSession(), kRequestSet, kSubRequestWifiSwitch,
                 {{"bssid", bssid}, {"encryption", encryption}, {"ssid", ssid}, {"key", key}});
}

std::string BuildCameraValueMessage(int value) {
    return build(nextFacadeSession(), kRequestSet, kSubRequestValue, {{"value", value}});
}

std::string BuildCameraSettingMessage(int request, int subRequest, int value) {
    return build(nextSettingSession(), request, subRequest, {{"value", value}});
}

std::string BuildCameraControlMessage(int kind, int value) {
    struct Control {
        int subRequest;
        bool carriesValue;
    };
    static constexpr Control kByKind[] = {
        {kSubRequestPtzMove, true},  {kSubRequestPtzMove, true},  {kSubRequestPtzStop, false},
        {kSubRequestPtzMove, false}, {kSubRequestPtzValue, true},
    };
    if (kind < 0 || kind >= std::ssize(kByKind))
        return {};
    const Control& control = kByKind[kind];
    return BuildCameraSettingMessage(kRequestSet, control.subRequest, control.carriesValue ? value : 0);
}

std::string appMessageKey(int request, int subRequest) {
    return std::to_string(request) + '#' + std::to_string(subRequest);
}

std::optional<std::list<WIFI_NETWORK_ITEM>> readWifiList(std::string_view answer) {
    try {
        std::list<WIFI_NETWORK_ITEM> networks;
        for (const Reader& entry : Reader::parse(answer).object("msgContent").requiredArray("responseParams")) {
            networks.push_back(readWifiNetwork(entry));
        }
        return networks;
    } catch (const json::Error&) {
        return std::nullopt;
    }
}

} // namespace zr

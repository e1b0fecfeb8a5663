#include "DeviceSettings.h"

#include "ModeWords.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/net/LeadingDecimal.h"
#include "src/net/UserSession.h"
#include "src/proto/api/EsdApi.pb.h"

// rapidxml relies on these macros.
#include <cereal/macros.hpp>

#include <cereal/external/rapidxml/rapidxml.hpp>

#include <algorithm>

namespace zr {

namespace {

namespace xml = cereal::rapidxml;
using Node = xml::xml_node<>;

constexpr Logger kLog{"ZrNetwork"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct NotANumber {};

template <class Number>
void readNumber(const char* text, Number& value) {
    const auto number = leadingDecimal<Number>(text);
    if (!number)
        throw NotANumber();
    value = *number;
}

bool isOn(const xml::xml_base<>* item) {
    return item && std::string_view(item->value()) == "On";
}

/// The `item` children of the first `list` child of `parent`.
std::vector<const Node*> listItems(const Node& parent, const char* list, const char* item) {
    std::vector<const Node*> items;
    if (const Node* container = parent.first_node(list)) {
        for (const Node* node = container->first_node(item); node; node = node->next_sibling(item))
            items.push_back(node);
    }
    return items;
}

void readChild(const Node& parent, const char* name, int32_t& value) {
    if (const Node* child = parent.first_node(name))
        readNumber(child->value(), value);
}

void readAttribute(const Node& node, const char* name, auto& value) {
    const auto* attribute = node.first_attribute(name);
    if (attribute && attribute->value_size() > 0)
        readNumber(attribute->value(), value);
}

// One reader for each type of value.

void read(const Node& node, std::string& text) {
    text = node.value();
}

void read(const Node& node, ZrBoolean& on) {
    on = isOn(&node);
}

void read(const Node& node, int32_t& number) {
    readNumber(node.value(), number);
}

void read(const Node& node, SD_CARD_SETTING& card) {
    readChild(node, "status", card.status);
    readChild(node, "recordModel", card.recordModel);
}

void read(const Node& node, std::vector<TURN_OFF_SCHEDULE_ITEM>& ranges) {
    for (const Node* value : listItems(node, "schedules", "value")) {
        TURN_OFF_SCHEDULE_ITEM& range = ranges.emplace_back();
        range.status = isOn(value->first_attribute("status"));
        readAttribute(*value, "type", range.type);
        readAttribute(*value, "repeatType", range.repeatType);
        readAttribute(*value, "repeat", range.repeat);
        readAttribute(*value, "start", range.start);
        readAttribute(*value, "end", range.end);
        readAttribute(*value, "activeStart", range.activeStart);
        readAttribute(*value, "activeEnd", range.activeEnd);
    }
}

void read(const Node& node, TURNOFF_SCHEDULE_SETTING& plan) {
    plan.status = isOn(node.first_node("status"));
    read(node, plan.schedules);
}

void read(const Node& node, std::vector<PERSON_REGION_ITEM>& regions) {
    for (const Node* item : listItems(node, "regions", "region")) {
        PERSON_REGION_ITEM& region = regions.emplace_back();
        readChild(*item, "x", region.x);
        readChild(*item, "y", region.y);
        readChild(*item, "height", region.height);
        readChild(*item, "width", region.width);
    }
}

const Node* supportedElement(const Node& general, const char* name) {
    const Node* node = general.first_node(name);
    const auto* support = node ? node->first_attribute("support") : nullptr;
    return support && std::string_view(support->value()) == "1" ? node : nullptr;
}

template <class Value>
void readSetting(const Node* node, SUPPORTED_SETTING<Value>& setting) {
    setting.support = node != nullptr;
    if (node)
        read(*node, setting.value);
}

/// A mode is the index of its word; any other word, and an unsupported setting, gives `fallback`.
template <class Mode>
void readMode(const Node* node, const ModeWords& words, Mode fallback, SUPPORTED_SETTING<Mode>& setting) {
    const auto word = std::ranges::find(words, node ? node->value() : "");
    setting.support = node != nullptr;
    setting.value = word == words.end() ? fallback : static_cast<Mode>(word - words.begin());
}

void readGeneral(const Node& general, DEVICE_CURRENT_SETTING_NEEDED& settings) {
    const auto supported = [&](const char* name) { return supportedElement(general, name); };
    readSetting(supported("timeZone"), settings.timeZone);
    readSetting(supported("title"), settings.title);
    readSetting(supported("wifiNetWork"), settings.wifiNetWork);
    readSetting(supported("status"), settings.status);
    readSetting(supported("HDVideo"), settings.HDVideo);
    readSetting(supported("volumeMute"), settings.volumeMute);
    readSetting(supported("statusLight"), settings.statusLight);
    readSetting(supported("cameraImageRotate"), settings.cameraImageRotate);
    readSetting(supported("soundSensitivity"), settings.soundSensitivity);
    readSetting(supported("motionSensitivity"), settings.motionSensitivity);
    readSetting(supported("scheduleTurnOff"), settings.scheduleTurnOff);
    readSetting(supported("sdCard"), settings.sdCard);
    readMode(supported("nightVision"), kNightVisionWords, NIGHT_VISION_AUTO, settings.nightVision);
    readMode<int32_t>(supported("personStatus"), kPersonStatusWords, PERSON_STATUS_OFF_BY_MANUAL,
                      settings.personStatus);

    // These two have no mark of their own: they come with passenger-flow counting.
    if (!settings.personStatus.support)
        return;
    if (const Node* regions = general.first_node("personRegion"))
        read(*regions, settings.personRegion.value);
    readSetting(general.first_node("personSchedules"), settings.personSchedules);
}

} // namespace

ZrStatus ParseDeviceCurrentSetting(std::string profile, DEVICE_CURRENT_SETTING_NEEDED& settings) try {
    if (profile.starts_with(kByteOrderMark))
        profile.erase(0, kByteOrderMark.size());
    const auto document = std::make_unique<xml::xml_document<>>();
    document->parse<xml::parse_default>(profile.data());

    const Node* root = document->first_node("profile");
    const Node* general = root ? root->first_node("general") : nullptr;
    if (!general) {
        kLog.error("ParseDeviceCurrentSetting,Can't find node {}", root ? "general" : "profile");
        return REST_ERR_PARSE;
    }
    DEVICE_CURRENT_SETTING_NEEDED updated = settings;
    readGeneral(*general, updated);
    settings = std::move(updated);
    return 0;
} catch (const xml::parse_error&) {
    return REST_ERR_PARSE;
} catch (const NotANumber&) {
    return REST_ERR_PARSE;
}

ZrStatus ServiceProfileAppGetCurrentSettingStruct(const iot::api::DeviceSettingReq& request,
                                                  DEVICE_CURRENT_SETTING_NEEDED& settings) {
    kLog.info("===settings===ServiceProfileAppGetCurrentSettingStruct Enter");
    iot::api::DeviceSettingReq sent = request;
    iot::api::DeviceSettingResp response;
    ZrStatus status = CRestApi::GetInstance().GetDeviceSetting(sent, response);
    if (status == 0)
        status = ParseDeviceCurrentSetting(response.content(), settings);
    settings.title = {1, GetDeviceName(request.deviceid())};
    kLog.info("===settings===ServiceProfileAppGetCurrentSettingStruct Out");
    return status;
}

} // namespace zr

#include "Services.h"
#include "src/proto/api/EsdApi.pb.h"

// rapidxml relies on these macros.
#include <cereal/macros.hpp>

#include <cereal/external/rapidxml/rapidxml.hpp>

namespace standin::rest {

using namespace iot::api;

namespace {

constexpr std::string_view kSettingPathPrefix = "profile/general/";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Whether `text` is one well-formed element of this name.
bool isElement(std::string text, const std::string& name) {
    namespace xml = cereal::rapidxml;
    try {
        const auto document = std::make_unique<xml::xml_document<>>();
        document->parse<xml::parse_validate_closing_tags>(text.data());
        const xml::xml_node<>* root = document->first_node();
        return root && root->name() == name && !root->next_sibling();
    } catch (const xml::parse_error&) {
        return false;
    }
}

void readProfile(Call& call, DeviceSettingResp& response) {
    const Device& device = call.device(call.text("deviceid"), call.text("token"));
    std::string& xml = *response.mutable_content();
    xml.append(kByteOrderMark).append(R"(<?xml version="1.0" encoding="utf-8"?><profile><general>)");
    for (const auto& [name, content] : device.settings)
        xml += "<" + name + R"( support="1">)" + content + "</" + name + ">";
    xml += "</general></profile>";
}

void saveSettings(Call& call, SaveDeviceSettingResp&) {
    Device& device = call.device(call.text("deviceid"), call.text("token"));
    for (const Json::Value& setting : call.json["paths"]) {
        const std::string path = setting["path"].asString();
        const std::string element = setting["element"].asString();
        require(path.starts_with(kSettingPathPrefix), kBadArgument, "not a path of the profile");
        const std::string name = path.substr(kSettingPathPrefix.size());
        require(device.settings.contains(name), kNotFound, "the device has no such setting");
        require(isElement(element, name) && element.ends_with("</" + name + ">"), kBadArgument,
                "not an element " + name);

        const size_t begin = element.find('>') + 1;
        device.settings[name] = element.substr(begin, element.rfind('<') - begin);
        call.changed(Change::Kind::Setting, device, name);
    }
}

} // namespace

std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (const char letter : text) {
        if (letter == '<' || letter == '&')
            escaped += "&#" + std::to_string(letter) + ";";
        else
            escaped += letter;
    }
    return escaped;
}

void addProfileService(Operations& operations) {
    operations.add("/orbet/service/profile/app/getCurrentSetting", encipheredJson, readProfile);
    operations.add("/orbet/service/profile/saveSettingByPaths", encipheredJson, saveSettings);
}

} // namespace standin::rest

#include "FormCall.h"

#include "src/common/ZrJournal/Log.h"

#include <json/value.h>

namespace zr {

namespace {

constexpr Logger kLog{"ZrNetwork"};
constexpr int kAttempts = 3;

} // namespace

ZrStatus FormCall::send(const FormFields& fields, const std::string& secret, const ReplyReader& read) const {
    ZrStatus status = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        status = SendPostMD5V1(GetHostUrl(host), std::string(path), fields, read, secret, "sig");
        if (status == 0)
            return 0;
    }
    const std::string function = std::string("zr::") + name;
    kLog.in(function).error("{} fail,{}:{}", name, resultLabel, status);
    return status;
}

bool readTexts(const Json::Value& object, std::initializer_list<std::pair<const char*, std::string&>> members) {
    if (!object.isObject())
        return false;
    for (const auto& [name, text] : members) {
        const Json::Value& member = object[name];
        if (member.isString() || member.type() == Json::intValue || member.type() == Json::uintValue)
            text = member.asString();
        else if (!member.isNull())
            return false;
    }
    return true;
}

} // namespace zr

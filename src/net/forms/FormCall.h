#pragma once

#include "PostForm.h"
#include "src/core/ZrSettingsHub/HostConfig.h"

/// What the calls of the form route have in common.
namespace zr {

struct FormCall {
    const char* name;
    _HOST_TYPE_E host;
    std::string_view path;
    const char* resultLabel = "ret"; ///< in the error line

    /// Up to three attempts of SendPostMD5V1; logs the last failure.
    ZrStatus send(const FormFields& fields, const std::string& secret, const ReplyReader& read) const;
};

/// Takes text members of a reply object by name. An absent or null member leaves its text alone, and an integer becomes
/// its digits. @return false for any other type, or when `object` is none
bool readTexts(const Json::Value& object, std::initializer_list<std::pair<const char*, std::string&>> members);

} // namespace zr

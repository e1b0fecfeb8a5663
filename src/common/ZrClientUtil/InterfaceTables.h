#pragma once

#include <array>

/// By language index, as the provisioning text spells them. Cameras expect "ja_JA".
inline constexpr std::array kLanguageCodes{"zh_CN", "en_US", "zh_TW", "de_DE", "it_IT", "ja_JA", "fr_FR", "es_ES"};

/// QRegExp patterns for Wi-Fi and LAN passwords, and for the LAN user name.
inline constexpr const char* kPasswordPattern = R"(^\S{8,64}$)";
inline constexpr const char* kUserNamePattern = R"(^[a-zA-Z0-9_-.]+@[a-zA-Z0-9_-]+(\.[a-zA-Z0-9_-]+)+$)";

/// The translation catalogues, in the order they are installed.
inline constexpr std::array kUiModuleNames{"zdesk",        "zruicommon",   "zrlibadddevice", "zrlibaddface",
                                           "zrpcsettings", "zrlibmessage", "zrdatacore"};

/// By kind: success, error.
inline constexpr std::array kTipIcons{":/UICommon/Assert/Image/ico_tip_suc.png",
                                      ":/UICommon/Assert/Image/ico_tip_err.png"};

/// By kind: success, warning, error.
inline constexpr std::array kMessageBoxIcons{":/UICommon/Assert/Image/ico_msg_suc.png",
                                             ":/UICommon/Assert/Image/ico_msg_warn.png",
                                             ":/UICommon/Assert/Image/ico_msg_err.png"};

/// By zoom level of the playback time bar.
inline constexpr std::array kTimeBarZoomMinutes{5, 10, 30, 60, 120};

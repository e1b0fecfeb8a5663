#pragma once

#include <string>

// The rows of the local database. Texts are UTF-8, and are cut to their column's size when stored. Times are local,
// "yyyy-MM-dd HH:mm:ss".

/// The remembered login.
struct _StruUserInfo {
    int id = 0;
    std::string user_name;
    std::string phone_num;
    std::string email;
    std::string user_id;
    std::string pass_word;
    int auto_login = 0;
};

struct _StruAlarmMsgInfo {
    int id = 0;
    int alarm_type = 0;
    int hasService = 0;
    std::string user_id;
    std::string event_id;
    std::string device_name;
    std::string device_id;
    std::string start_datetime;
    std::string end_datetime;
    std::string url;
};
using StruAlarmMsgInfo = _StruAlarmMsgInfo;

/// Selects the alarms that start strictly between the two times.
struct _StruQueryAlarmInfo {
    int alarm_type = 0; ///< 0 for every type
    std::string user_id;
    std::string start_datetime;
    std::string end_datetime;
};

struct _StruHistoryInfo {
    int id = 0;
    std::string user_id;
    std::string device_name;
    std::string device_id;
    std::string date_time;
    std::string url;
};
using StruHistoryInfo = _StruHistoryInfo;

/// What unlocked a camera on the local network.
struct _StruQueryLanVerifyInfo {
    std::string device_id;
    std::string verify_name;
    std::string verify_password;
    std::string key3;
};

/*
 * Plain records for a reply's code, message and follow groups, which
 * ModelFollow::UpdateGroupList() turns into tree rows.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SG_GROUP_ITEM {
    std::string groupName;
    std::string userId;
    std::int64_t id = 0;
    std::int64_t createTime = 0;
    std::int64_t modifyTime = 0;
};

/// The user's follow groups.
struct RESPONSE_SG_GET_GROUP {
    std::string code;
    std::string msg;
    std::vector<SG_GROUP_ITEM> groups;
};

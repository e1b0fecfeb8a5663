/*
 * Checks that zr::macAddressOf() takes what follows the "caM_" mark in a device id and puts a
 * colon between its pairs of characters, whatever the length, and gives an empty string without
 * the mark.
 */
#include "src/ui/Zerano/settings/manager/CameraQueries.h"

#include <gtest/gtest.h>

namespace {

TEST(MacAddress, IsTheDeviceIdsPartAfterItsMarkWithColons) {
    const std::pair<const char*, const char*> cases[] = {
        {"zzcaM_020000000001", "02:00:00:00:00:01"},
        {"caM_a1b2c3d4e5f6", "a1:b2:c3:d4:e5:f6"},
        {"zzcaM_0200aa", "02:00:aa"},
        {"zzcaM_0", "0"},
        {"zzcaM_", ""},
        {"zzgb3402000001", ""},
        {"", ""},
    };
    for (const auto& [deviceId, address] : cases)
        EXPECT_EQ(zr::macAddressOf(deviceId).toStdString(), address) << deviceId;
}

} // namespace

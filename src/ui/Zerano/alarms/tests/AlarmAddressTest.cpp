/*
 * Checks that the overseas form of an address turns only a final .cn label of the host into .com.
 */
#include "src/ui/Zerano/core/alarms/AlarmCloud.h"

#include <gtest/gtest.h>

TEST(AlarmAddress, OverseasChangesOnlyTheHostsLastLabel) {
    EXPECT_EQ(zr::alarms::overseasAddress("https://cn.cdn-cn.example.cn:8443/cn/a.cn/?"),
              "https://cn.cdn-cn.example.com:8443/cn/a.cn/?");
    EXPECT_EQ(zr::alarms::overseasAddress("https://a.cn.example/b.cn/"), "https://a.cn.example/b.cn/");
}

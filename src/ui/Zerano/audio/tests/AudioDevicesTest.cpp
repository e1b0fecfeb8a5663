/*
 * Checks the device queries and the loss signal, first without a sound server and then against a
 * test server whose devices are added and removed through pactl.
 */
#include "src/ui/Zerano/audio/CMMNotificationClient.h"
#include "tests/support/Sound.h"

#include <atomic>
#include <gmock/gmock.h>

namespace {

TEST(AudioDevices, AreAbsentWithoutASoundServer) {
    EXPECT_FALSE(CMMNotificationClient::CheckCaptureDevice());
    EXPECT_FALSE(CMMNotificationClient::CheckRenderDevice());
    // The temporary goes at once, so its destructor has to cope with a lookup that may still be
    // queued or running.
    CMMNotificationClient().RecordDefaultDevice();
}

TEST(AudioDevices, OnlyTheLossOfTheRecordedMicrophoneIsSignalled) {
    const test::SoundServer server;
    EXPECT_TRUE(CMMNotificationClient::CheckCaptureDevice());
    testing::internal::CaptureStdout();
    CMMNotificationClient::PrintDeviceName("microphone");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("Device name: \"Remapped"));

    std::atomic<int> losses = 0;
    CMMNotificationClient watcher;
    QObject::connect(&watcher, &CMMNotificationClient::signalDefaultAudioDeviceRemove, [&] { ++losses; });
    watcher.RecordDefaultDevice();
    // The id is recorded in the background; removing devices before it is there would signal
    // nothing.
    ASSERT_TRUE(test::waitUntil([&] { return watcher.DefaultDeviceId() == "microphone"; }));

    // Another microphone comes and goes first. Had its removal been signalled, the count at the
    // end would exceed 1.
    test::outputOf({"pactl", "load-module", "module-null-source", "source_name=headset"});
    test::outputOf({"pactl", "unload-module", "module-null-source"});
    test::outputOf({"pactl", "unload-module", "module-remap-source"});
    EXPECT_TRUE(test::waitUntil([&] { return losses > 0; }));
    EXPECT_FALSE(CMMNotificationClient::CheckCaptureDevice());
    EXPECT_TRUE(CMMNotificationClient::CheckRenderDevice());
    EXPECT_EQ(losses, 1);
}

} // namespace

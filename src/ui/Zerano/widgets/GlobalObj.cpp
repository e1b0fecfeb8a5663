#include "GlobalObj.h"

#include <algorithm>
#include <span>

namespace {

struct Text {
    int key;
    const char* source;
};

QString lookUp(std::span<const Text> table, int key) {
    const auto row = std::ranges::find(table, key, &Text::key);
    return row == table.end() ? QString() : GlobalObj::tr(row->source);
}

} // namespace

QString GlobalObj::GetVideoQualityText(int quality) {
    static constexpr Text kTexts[] = {{0, QT_TR_NOOP("SD")}, {1, QT_TR_NOOP("HD")}};
    return lookUp(kTexts, quality);
}

QString GlobalObj::GetTimeLineText(int source) {
    static constexpr Text kTexts[] = {{1, QT_TR_NOOP("Cloud playback")}, {2, QT_TR_NOOP("Sd playback")}};
    return lookUp(kTexts, source);
}

QString GlobalObj::GetSpeedText(int speed) {
    static constexpr Text kTexts[] = {{0, QT_TR_NOOP("0.25x")},
                                      {1, QT_TR_NOOP("0.5x")},
                                      {2, QT_TR_NOOP("1x")},
                                      {3, QT_TR_NOOP("2x")},
                                      {4, QT_TR_NOOP("4x")}};
    return lookUp(kTexts, speed);
}

QString GlobalObj::GetPollIntervalText(int interval) {
    static constexpr Text kTexts[] = {{1, QT_TR_NOOP("30s")},
                                      {2, QT_TR_NOOP("60s")},
                                      {3, QT_TR_NOOP("90s")},
                                      {4, QT_TR_NOOP("120s")},
                                      {5, QT_TR_NOOP("180s")}};
    return lookUp(kTexts, interval);
}

QString GlobalObj::GetErrorText(int code) {
    static constexpr Text kTexts[] = {
        {0x102, QT_TR_NOOP("Bad param")},
        // Playing
        {0x201, QT_TR_NOOP("No videos were recorded during this period!")},
        {0x202, QT_TR_NOOP("Play finish")},
        {0x203, QT_TR_NOOP("Please select device!")},
        {0x204, QT_TR_NOOP("Preview failed,unable to get video stream!")},
        {0x205, QT_TR_NOOP("Playback error,unable to retrieve video stream!")},
        {0x206, QT_TR_NOOP("failed to get device information!")},
        {0x207, QT_TR_NOOP("There is not enough memory, please reduce the amount of video broadcast!")},
        {0x208, QT_TR_NOOP("Screenshot failed, please try again!")},
        {0x209, QT_TR_NOOP("Device is offline")},
        {0x20A, QT_TR_NOOP("Device is close")},
        {0x20B, QT_TR_NOOP("The device has been deleted!")},
        {0x20C,
         QT_TR_NOOP(
             "The number of concurrent  for video has reached the upper limit. Please purchase the expansion service!")},
        {0x20D, QT_TR_NOOP("Device is offline")},
        {0x212, QT_TR_NOOP("The list of recordings could not be loaded.")},
        // Verifying a LAN camera
        {0x301, QT_TR_NOOP("Verification failure,please check the networking status of your computer")},
        {0x302, QT_TR_NOOP("Verification failure,please check the networking status of your computer!")},
        {0x303, QT_TR_NOOP("Verification failure,please check the networking status of your computer!")},
        {0x304, QT_TR_NOOP("Account or password is wrong!")},
        // Passed on from the player
        {0x7E00500B, QT_TR_NOOP("Initialization failed, please try again!")},
        {0x7E008003, QT_TR_NOOP("Initialization failed, please try again!")},
        {0x7E0186A5, QT_TR_NOOP("Play timeout,video data may not generated!")},
        // Passed on from the cloud client
        {0x7F000002, QT_TR_NOOP("Data parsing failed, please try again!")},
        {0x7F000003, QT_TR_NOOP("System error, please check the network status of the computer")},
    };
    const QString text = lookUp(kTexts, code);
    return text.isEmpty() ? tr("Default error") : text;
}

QString GlobalObj::GetSplitScreenStyle(int mode) {
    return QString("QPushButton{\n\tborder-image:url(:/Zerano/Assets/Image/ico_Split%1.png);\n}\n"
                   "QPushButton:checked{\n\tborder-image:url(:/Zerano/Assets/Image/ico_Split%1_checked.png);\n}\n")
        .arg(mode);
}

QString GlobalObj::GetSplitScreenIcon(int mode) {
    return QString(":/Zerano/Assets/Image/ico_Split%1.png").arg(mode);
}

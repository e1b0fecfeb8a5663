/*
 * Builds the menu once and adapts it to a tile before each showing. SetVideoIndex stores the index
 * that the entries read when clicked, and updates the texts and offered entries;
 * SetFullScreenState does the same for full screen. Both end in AdjustSize, because the fixed size
 * depends on the entries offered and their texts.
 */
#include "PopupVideoFeature.h"

#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

namespace {

constexpr int kEntryHeight = 30;
constexpr QSize kPadding{73, 42};

void setLook(QPushButton* entry, const QString& text, const char* icon) {
    entry->setText(text);
    entry->setIcon(QIcon(QString(":/Zerano/Assets/Image/Video/") + icon));
}

// The enabled flag is set too because AdjustSize counts by it: visibility would not do, as entries
// of a menu that is not on screen are not visible.
void offer(QPushButton* entry, bool offered) {
    entry->setEnabled(offered);
    entry->setVisible(offered);
}

} // namespace

PopupVideoFeature::PopupVideoFeature(QWidget* parent) : QFrame(parent) {
    setObjectName("PopupVideoFeature");
    MakeLayout<QVBoxLayout>(this, {}, 2)->setAlignment(Qt::AlignVCenter);

    ZrCore* core = ZrCore::Instance();
    addEntry("pBtn_Stop", tr("Stop"), "video_feature_stop.png", [=, this] { core->slotStopVideo(m_playerIndex); });
    m_fullScreen = addEntry("pBtn_FullScreen", tr("Full screen"), "video_feature_fullscreen.png",
                            [this] { emit signalFullScreen(); });
    m_mute = addEntry("pBtn_Mute", tr("Turn off voice"), "video_feature_mute.png", [=, this] {
        core->slotMuteStateChange(m_playerIndex, !core->GetVideoManager(m_playerIndex)->IsMute());
    });
    offer(addEntry("pBtn_Flow", tr("Passenger flow"), "video_feature_flow.png", [] {}), false);
    m_setting = addEntry("pBtn_Setting", tr("Setting"), "video_feature_setting.png", [this] { slotShowSetting(); });
    offer(m_setting, false);
    AdjustSize();
}

// Needs the box layout that the constructor sets first. On a click the surrounding pop-up closes
// before the action runs, so it is not left over whatever the action opens.
QPushButton* PopupVideoFeature::addEntry(const char* name, const QString& text, const char* icon,
                                         const std::function<void()>& action) {
    QPushButton* entry = AddIconButton(static_cast<QBoxLayout*>(layout()), name, {});
    entry->setMinimumHeight(kEntryHeight);
    entry->setIconSize({24, 24});
    setLook(entry, text, icon);
    connect(entry, &QPushButton::clicked, this, [this, action] {
        parentWidget()->close();
        action();
    });
    return entry;
}

void PopupVideoFeature::SetVideoIndex(int playerIndex) {
    m_playerIndex = playerIndex;
    const VideoManagerPlus* tile = ZrCore::Instance()->GetVideoManager(playerIndex);
    offer(m_setting, tile->CheckSettingEnable());
    // The text names what a click will do, not the present state: a muted tile offers to turn the
    // voice on.
    if (tile->IsMute())
        setLook(m_mute, tr("Turn on voice"), "video_feature_mute.png");
    else
        setLook(m_mute, tr("Turn off voice"), "video_feature_mute_off.png");
    AdjustSize();
}

void PopupVideoFeature::SetFullScreenState(bool fullScreen) {
    if (fullScreen)
        setLook(m_fullScreen, tr("Exist full screen"), "video_feature_exit_fullscreen.png");
    else
        setLook(m_fullScreen, tr("Full screen"), "video_feature_fullscreen.png");
    AdjustSize();
}

// Sizes the menu by its longest text and its number of enabled entries. Three entries with a
// longest text of 80 pixels give 80 + 73 by 3 * 30 + 42, so 153 by 132.
void PopupVideoFeature::AdjustSize() {
    // Polishing applies the style sheet's fonts, without which the texts could be measured in the
    // wrong one.
    ensurePolished();
    QSize entries(0, 0);
    for (const QPushButton* entry : findChildren<QPushButton*>()) {
        if (entry->isEnabled())
            entries = {std::max(entries.width(), entry->fontMetrics().horizontalAdvance(entry->text())),
                       entries.height() + kEntryHeight};
    }
    setFixedSize(entries + kPadding);
}

// Asks to leave full screen before it asks for the settings. A device with a share id is opened
// with the token of that share, others with their own.
void PopupVideoFeature::slotShowSetting() {
    const ZR_DEVICE_INFO device = ZrCore::Instance()->GetVideoManager(m_playerIndex)->GetDeviceInfo();
    emit signalShowNormalScreen();
    emit signalShowSettings(device.deviceId, "", device.shareId.empty() ? device.token : GetShareToken(device.shareId));
}

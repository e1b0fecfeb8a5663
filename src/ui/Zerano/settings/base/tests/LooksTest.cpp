/*
 * Checks in each language that the base page, the schedule editor and the Wi-Fi dialog have room
 * for their texts. Each test fills a window with sample data, shows it, lets `keepScreenshot`
 * process the pending layout events and then has `clippedTexts` measure the visible labels and
 * buttons. The manager's answers are played by emitting its signals directly, so no camera is
 * needed.
 */
#include "Fixture.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/settings/base/WgtBaseSetting.h"
#include "src/ui/Zerano/settings/base/schedule/WgtAddTurnoffSchedule.h"
#include "src/ui/Zerano/settings/base/wifi/WgtWifiList.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

/// The widgets whose text does not fit them, or that stick out of the widget that holds them.
std::vector<std::string> clippedTexts(QWidget* window) {
    std::vector<std::string> clipped;
    const auto check = [&clipped, window](QWidget* widget, const QString& text) {
        if (text.isEmpty() || !widget->isVisible())
            return;
        const auto* label = qobject_cast<QLabel*>(widget);
        // A wrapping label can trade width for height, so only its height at the present width is
        // judged; other widgets need their full size hint. A button 80 wide with a hint of 95 is
        // reported.
        const QSize wanted =
            label && label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : widget->sizeHint();
        // Widget and parent are both mapped to window coordinates to be comparable. Only the
        // direct parent is checked, and a widget that exactly fills it passes.
        const QRect inWindow(widget->mapTo(window, QPoint()), widget->size());
        QWidget* holder = widget->parentWidget();
        const QRect inHolder(holder->mapTo(window, QPoint()), holder->size());
        if (widget->width() < wanted.width() || widget->height() < wanted.height() || !inHolder.contains(inWindow))
            clipped.push_back((widget->objectName() + " \"" + text + "\"").toStdString());
    };
    for (QLabel* label : window->findChildren<QLabel*>())
        check(label, label->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text());
    return clipped;
}

/// Lets the layouts take in what the test changed, and keeps a picture of the window if asked to.
void keepScreenshot(QWidget* window, const QString& name) {
    // Needed even when no picture is kept: the size checks that follow would otherwise measure the
    // geometry from before the change.
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("ZDESK_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + ".png"));
}

class Looks : public test::SettingsScreens, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        test::SettingsScreens::SetUp();
        // Replaces the English assets that the base constructor installed. It has to happen before
        // the test body builds its widgets, which fetch their texts while they are built.
        zr::InstallAssets(GetParam());
    }
    // The language is part of the name, as in "base-page-en", so the runs don't overwrite each
    // other's pictures.
    QString shot(const char* screen) const { return QString(screen) + "-" + GetParam(); }
};

TEST_P(Looks, ThePageWithAllItsRowsFitsItsTexts) {
    WgtBaseSetting page;
    zr::DEVICE_CURRENT_SETTING_NEEDED settings;
    settings.title = {1, "门店前门入口处的高清摄像机门店前门入口处的高清摄像机"};
    settings.wifiNetWork = {1, "Shop-5G"};
    settings.status = {1, 1};
    settings.HDVideo = {1, 0};
    settings.volumeMute = {1, 1};
    settings.statusLight = {1, 1};
    settings.nightVision = {1, zr::NIGHT_VISION_AUTO};
    settings.cameraImageRotate = {1, 0};
    const qint64 evening = QDateTime(QDate::currentDate(), QTime(22, 0)).toSecsSinceEpoch();
    // The first schedule has all seven day bits (127) and lasts 8 * 3600 = 28800 seconds. The
    // second has bits 1 to 5, so its row must fit five day names; its end lies a minute after its
    // start, the reverse of the all-day mark.
    settings.scheduleTurnOff = {1,
                                {1,
                                 {{.status = 1, .repeat = 127, .start = evening, .end = evening + 8 * 3600},
                                  {.status = 0, .repeat = 0b0111110, .start = evening, .end = evening + 60}}}};
    page.SetCurrentSettings(settings);
    CAMERA_DETAIL detail;
    detail.macAddress = "a1:b2:c3:d4:e5:f6";
    // Takes the place of a camera's answer; the page must already exist, as a signal reaches only
    // the receivers connected when it is emitted.
    emit MgrPcSetting::instance()->signalFinishGetCameraDetail(0, detail);
    page.show();
    // The rows that are offered stay at the top, the name row as high as its wrapped name and no higher.
    keepScreenshot(&page, shot("base-page-offered"));
    const auto* name = page.findChild<QLabel*>("lab_CameraName");
    EXPECT_EQ(page.findChild<QWidget*>("row_CameraName")->height(),
              std::max(page.findChild<QWidget*>("row_CameraDetail")->height(), name->heightForWidth(name->width())));
    EXPECT_THAT(clippedTexts(&page), testing::IsEmpty());

    // The check skips invisible widgets, so the first pass covered just the offered rows; showing
    // every row brings the hidden ones into the second.
    for (QWidget* row : page.findChildren<QWidget*>(QRegularExpression("^row_")))
        row->show();
    keepScreenshot(&page, shot("base-page"));
    EXPECT_THAT(clippedTexts(&page), testing::IsEmpty());

    // The third pass measures the name row after its change button was pressed.
    page.findChild<QPushButton*>("pBtn_ChangeName")->click();
    keepScreenshot(&page, shot("base-page-name"));
    EXPECT_THAT(clippedTexts(&page), testing::IsEmpty());
}

TEST_P(Looks, TheScheduleEditorFitsItsTexts) {
    ZrFramelessDialog<WgtAddTurnoffSchedule> dialog;
    // The mask 0b1000001 is 65, bits 0 and 6, so Sunday and Saturday are checked. Start minus end
    // is -3600 and not 60, so the all-day box stays clear and the time editors stay enabled.
    dialog.m_pWidget->SetScheduleItem(1,
                                      std::make_shared<zr::TURN_OFF_SCHEDULE_ITEM>(
                                          zr::TURN_OFF_SCHEDULE_ITEM{.repeat = 0b1000001, .start = 0, .end = 3600}),
                                      nullptr);
    dialog.show();
    keepScreenshot(&dialog, shot("schedule-editor"));
    EXPECT_THAT(clippedTexts(&dialog), testing::IsEmpty());
}

TEST_P(Looks, TheWifiDialogFitsItsTexts) {
    ZrFramelessDialog<WgtWifiList> dialog;
    dialog.show();
    dialog.m_pWidget->ShowWifiList();
    keepScreenshot(&dialog, shot("wifi-loading"));
    // Emitted after the loading state was pictured, since the answer replaces it. The sample mixes
    // a connected-looking variety of entries: Latin and Chinese names, differing numbers and an
    // empty last field.
    emit MgrPcSetting::instance()->signalFinishGetWifiList(
        {{false, 2, "b1", "Cafe guests", "WPA2"}, {true, 3, "b2", "门店-5G", "WPA2"}, {false, 0, "b3", "Office", ""}});
    dialog.m_pWidget->findChild<QListWidget*>("lstWgt_Wifi")->setCurrentRow(0);
    keepScreenshot(&dialog, shot("wifi-list"));
    EXPECT_THAT(clippedTexts(&dialog), testing::IsEmpty());
}

// Runs each of the three tests once per language, six runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, Looks, testing::Values("en", "zh"));

} // namespace

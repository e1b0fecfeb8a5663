/*
 * Tests the settings pages, the tab row and the camera detail dialog as widgets, without a camera
 * or a service. Values go in through the setters or through the manager's signals, and the tests
 * read the result from child widgets found by object name, while signal spies record what the
 * widgets send. Message boxes run modal loops, so whatever answers them has to be queued on a
 * timer before the call that opens them.
 */
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/settings/detail/WgtCameraDetail.h"
#include "src/ui/Zerano/settings/manager/CameraQueries.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/settings/pages/WgtSensitivitySetting.h"
#include "src/ui/Zerano/settings/pages/WgtStorageSetting.h"
#include "src/ui/Zerano/settings/window/WgtButtonSwitch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

/// The pages with a manager that has no camera open, so that what they ask of it goes nowhere.
class SettingsPages : public testing::Test {
protected:
    // The expected texts below are the English ones.
    static void SetUpTestSuite() { zr::InstallAssets("en"); }

    // Throws on an unknown name, so that a renamed widget fails the test with that name instead of
    // crashing on a null pointer.
    template <typename Widget = QWidget>
    static Widget* child(const QObject& parent, const char* name) {
        Widget* found = parent.findChild<Widget*>(name);
        if (!found)
            throw std::runtime_error(std::string("no such widget: ") + name);
        return found;
    }
    // Reads the text as a Qt property, which serves labels and buttons alike.
    static std::string text(const QObject& parent, const char* name) {
        return child(parent, name)->property("text").toString().toStdString();
    }
    /// Presses that button of the message box that is about to run.
    static void whenAsked(const char* button) {
        // The timer fires once an event loop runs, and that is the loop of the box itself. So this
        // has to be called before the click that opens the box; after it would be too late, as the
        // click does not return until the box is answered.
        QTimer::singleShot(0, [button] { child<QPushButton>(*QApplication::activeModalWidget(), button)->click(); });
    }
    static std::vector<int> values(const QSignalSpy& spy) {
        std::vector<int> all;
        for (const QList<QVariant>& emission : spy)
            all.push_back(emission[0].toInt());
        return all;
    }

    MgrPcSetting* const manager = MgrPcSetting::instance();
    zr::DEVICE_CURRENT_SETTING_NEEDED settings;
};

TEST_F(SettingsPages, SensitivitySlidersShowTheCamerasValuesAndSendOnlyMoves) {
    WgtSensitivitySetting page(nullptr);
    QSignalSpy sound(manager, &MgrPcSetting::signalModifySoundSensitivity);
    QSignalSpy motion(manager, &MgrPcSetting::signalModifyMotionSensitivity);
    auto* soundSlider = child<QSlider>(page, "sld_Sound");
    auto* motionSlider = child<QSlider>(page, "sld_Motion");

    struct Case {
        int32_t sound, motion;
        int soundPosition, motionPosition;
    };
    // A value off the table stands at the highest step.
    for (const Case& loaded : {Case{95, 50, 3, 1}, Case{80, 100, 0, 4}, Case{42, 77, 4, 4}, Case{85, 30, 1, 0}}) {
        // The two sliders have separate tables: 85 is step 1 for sound, while 50 is step 1 for
        // motion. Motion 77 lies close to 80, which is step 2, but it is not rounded and goes to
        // step 4.
        settings.soundSensitivity = {1, loaded.sound};
        settings.motionSensitivity = {1, loaded.motion};
        page.SetCurrentSettings(settings);
        EXPECT_EQ(soundSlider->value(), loaded.soundPosition) << loaded.sound;
        EXPECT_EQ(motionSlider->value(), loaded.motionPosition) << loaded.motion;
    }
    // Loading moves the sliders too, but must not be sent, or opening the page would write
    // settings back to the camera.
    EXPECT_EQ(sound.count() + motion.count(), 0);

    // The last case left sound at step 1 and motion at step 0, so these three calls are real
    // moves. A slider says nothing when it is set to the value it already has.
    soundSlider->setValue(4);
    motionSlider->setValue(2);
    soundSlider->setValue(2);
    EXPECT_THAT(values(sound), ElementsAre(100, 90));
    EXPECT_THAT(values(motion), ElementsAre(80));

    // A leading 0 disables the slider and its value is not loaded: the slider stays at step 2,
    // although 100 would be step 4.
    settings.soundSensitivity = {0, 100};
    page.SetCurrentSettings(settings);
    EXPECT_FALSE(soundSlider->isEnabled());
    EXPECT_EQ(soundSlider->value(), 2);
    EXPECT_TRUE(motionSlider->isEnabled());
}

TEST_F(SettingsPages, TheStoragePageShowsTheCardsCapacityOrThatItIsUnknown) {
    WgtStorageSetting page(nullptr);
    auto* bar = child<QProgressBar>(page, "progressBar");
    struct Case {
        ZrStatus status;
        ZrInt64 free, total;
        int used;
        bool red;
        std::string text;
    };
    // A gigabyte is 2^30 bytes here. The first card has 8 of 32 GB free, so 24 / 32 = 75 % is
    // used, which is above 70 and shows red. 5000000000 bytes come to 4.66 GB, and trailing zeros
    // are dropped, as in 1.5GB. An empty total gives 0 % rather than a division by zero, and a
    // failed query replaces the text.
    const Case cases[] = {
        {0, 8589934592, 34359738368, 75, true, "Total space:32GB  Remaining space:8GB"},
        {0, 0, 0, 0, false, "Total space:0GB  Remaining space:0GB"},
        {0, 1610612736, 2147483648, 25, false, "Total space:2GB  Remaining space:1.5GB"},
        {0, 5000000000, 5000000000, 0, false, "Total space:4.66GB  Remaining space:4.66GB"},
        {-1, 0, 0, 0, false, "Failed to read the SD card's capacity"},
    };
    for (const Case& card : cases) {
        emit manager->signalStartGetSdCardInfo();
        // The page itself is not shown, so isVisible() would be false throughout. isVisibleTo()
        // tells whether the label would show if the page did.
        EXPECT_TRUE(child(page, "labLoading")->isVisibleTo(&page));
        emit manager->signalGetSdCardInfo(card.status, card.free, card.total, 1);
        EXPECT_FALSE(child(page, "labLoading")->isVisibleTo(&page));
        EXPECT_EQ(text(page, "labVolume"), card.text);
        EXPECT_EQ(bar->value(), card.used) << card.text;
        EXPECT_EQ(bar->property("nearlyFull").toBool(), card.red) << card.text;
    }
}

TEST_F(SettingsPages, TheStoragePageOffersTheCardOnlyWhenItCanBeUsed) {
    WgtStorageSetting page(nullptr);
    const char* cardWidgets[] = {"pBtnFormat", "labVolume", "progressBar", "cBoxRecordModel", "pBtnSave"};
    // One page takes the statuses in turn, so a widget left over from the status before would be
    // noticed.
    for (const int status : {3, 1, 0, 4}) {
        const bool usable = status == zr::kSdCardAvailable;
        settings.sdCard = {1, {status, 3}};
        page.SetCurrentSettings(settings);
        EXPECT_EQ(text(page, "labStatus"), usable ? "Available" : "Unavailable");
        EXPECT_EQ(child(page, "textEditTip")->isVisibleTo(&page), !usable) << status;
        for (const char* name : cardWidgets)
            EXPECT_EQ(child(page, name)->isVisibleTo(&page), usable) << name << " with status " << status;
        // Recording modes count from 1 and the box's entries from 0, so mode 3 is entry 2. It is
        // loaded even when the card cannot be used.
        EXPECT_EQ(child<QComboBox>(page, "cBoxRecordModel")->currentIndex(), 2);
    }
}

TEST_F(SettingsPages, TheStoragePageSendsOnlyWhatTheUserConfirms) {
    WgtStorageSetting page(nullptr);
    settings.sdCard = {1, {zr::kSdCardAvailable, 2}};
    page.SetCurrentSettings(settings);
    QSignalSpy mode(manager, &MgrPcSetting::signalChangeRecordModel);
    QSignalSpy format(manager, &MgrPcSetting::signalFormatSDCard);

    // The cancelled save must send nothing. The confirmed one sends entry 0 as mode 1, and that is
    // the single emission expected.
    whenAsked("pBtn_Cancel");
    child<QPushButton>(page, "pBtnSave")->click();
    child<QComboBox>(page, "cBoxRecordModel")->setCurrentIndex(0);
    whenAsked("pBtn_Confirm");
    child<QPushButton>(page, "pBtnSave")->click();
    EXPECT_THAT(values(mode), ElementsAre(1));

    // No camera is open, and so none is online.
    whenAsked("pBtn_Confirm");
    child<QPushButton>(page, "pBtnFormat")->click();
    EXPECT_EQ(format.count(), 0);
}

TEST_F(SettingsPages, FormattingWaitsForTheCameraAndTellsItsOutcome) {
    WgtStorageSetting page(nullptr);
    for (const auto& [result, tip] :
         {std::pair{0, "Format SD card successfully!"}, {-1, "Failed to format SD card!"}}) {
        std::string waitedWith, told;
        // Runs in the loop of the waiting box. The inner timer is queued before the outcome is
        // signalled, because the tip runs a loop of its own and has to be closed from within it.
        // The result is captured by name and value, since a structured binding cannot be relied on
        // to be captured by reference.
        QTimer::singleShot(0, [&, result = result] {
            waitedWith = text(*QApplication::activeModalWidget(), "lab_Action");
            QTimer::singleShot(0, [&] {
                told = text(*QApplication::activeModalWidget(), "lab_Desc");
                QApplication::activeModalWidget()->close();
            });
            emit manager->signalFormatSdCardEnd(result);
        });
        // Returns once the waiting box and the tip are both gone, so the two strings are filled by
        // the time they are compared.
        emit manager->signalStartWaitting();
        EXPECT_EQ(waitedWith, "Please wait...");
        EXPECT_EQ(told, tip);
    }
}

TEST_F(SettingsPages, TheTabRowSaysOnlyWhenAnotherTabIsChosen) {
    WgtButtonSwitch tabs(nullptr);
    QSignalSpy switched(&tabs, &WgtButtonSwitch::signalSwitchButton);
    // This tab is chosen from the start, so clicking it changes nothing.
    QTest::mouseClick(child(tabs, "pBtn_BasicSetting"), Qt::LeftButton);
    EXPECT_EQ(switched.count(), 0);
    child<QPushButton>(tabs, "pBtn_PassengerFlow")->click();
    child<QPushButton>(tabs, "pBtn_PassengerFlow")->click();
    tabs.SelectBasicSetting();
    tabs.SelectBasicSetting();
    // Of the two clicks and the two calls, the second of each pair finds its tab already chosen.
    // That leaves 3 for the passenger flow tab and 0 for the basic one.
    EXPECT_THAT(values(switched), ElementsAre(3, 0));

    tabs.SetButtonsVisible(false, false, true);
    std::vector<std::string> shown;
    for (const QPushButton* tab : tabs.findChildren<QPushButton*>()) {
        if (tab->isVisibleTo(&tabs))
            shown.push_back(tab->text().toStdString());
    }
    // The basic tab has no flag of its own in SetButtonsVisible() and stays. The order is that in
    // which the tabs were made.
    EXPECT_THAT(shown, ElementsAre("Basic Setting", "Passenger flow statistics"));
}

TEST_F(SettingsPages, TheCameraDetailShowsNothingOfAFailedRead) {
    WgtCameraDetail dialog(nullptr);
    const CAMERA_DETAIL detail{"IPC", "aa:bb:cc:dd:ee:ff", "SN020000000001", "2.1.7", "1.0.3"};
    const char* labels[] = {"lab_CameraType", "lab_MacAddress", "lab_DeviceId", "lab_Firmware", "lab_EmbeddedApp"};
    dialog.SetCameraDetail(0, detail);
    std::vector<std::string> shown;
    for (const char* label : labels)
        shown.push_back(text(dialog, label));
    EXPECT_THAT(shown, ElementsAre("IPC", "aa:bb:cc:dd:ee:ff", "SN020000000001", "2.1.7", "1.0.3"));

    // The same filled-in detail comes with a failed status, so the blanks must come from the
    // status, and the texts of the first read must be cleared.
    dialog.SetCameraDetail(-1, detail);
    for (const char* label : labels)
        EXPECT_EQ(text(dialog, label), "") << label;
    QSignalSpy closed(&dialog, &WgtCameraDetail::signalClose);
    child<QPushButton>(dialog, "pBtn_Close")->click();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace

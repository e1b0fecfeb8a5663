/*
 * Drives the camera settings page through its named child widgets and compares the requests that
 * leave it with expected text. The tests fill the page through SetCurrentSettings or emit finish
 * signals on the shared MgrPcSetting instance, then act as the user and read m_requests.lines, the
 * log that the base fixture provides. Filling has to leave that log alone, while a user's choice
 * adds a line to it. Dialogs are answered by handlers that must be registered before the click
 * that opens them.
 */
#include "Fixture.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/settings/base/WgtBaseSetting.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

using Settings = zr::DEVICE_CURRENT_SETTING_NEEDED;
using testing::ElementsAre;
using testing::IsEmpty;

// Object names of rows that stay invisible on this page. findChild ignores visibility, so the
// tests below still reach and operate the boxes of such settings.
const char* const kHiddenRows[] = {"row_TimeZone",      "row_CameraStatus", "row_TurnoffSchedules", "row_HDVideo",
                                   "row_CameraSound",   "row_StatusLight",  "row_NightVision",      "row_ImageRotate",
                                   "row_DeviceButtons", "row_WifiNetwork"};

// The page is a member, so it is constructed after the SettingsScreens base and destroyed before
// it.
class BasePage : public test::SettingsScreens {
protected:
    // Finds a descendant by type and object name. A miss is reported with the name before the null
    // pointer goes back to the caller, so a renamed widget can be told from the log.
    template <class T = QWidget>
    T* child(const char* name) const {
        T* found = m_page.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool isChecked(const char* name) const { return child<QCheckBox>(name)->isChecked(); }

    WgtBaseSetting m_page;
};

TEST_F(BasePage, OffersOnlyTheNameAndTheDetail) {
    // isVisible() also depends on the ancestors. Without this call the hidden rows would pass for
    // the wrong reason and the two visible ones would fail.
    m_page.show();
    for (const char* row : kHiddenRows)
        EXPECT_FALSE(child(row)->isVisible()) << row;
    EXPECT_TRUE(child("row_CameraName")->isVisible());
    EXPECT_TRUE(child("row_CameraDetail")->isVisible());
}

/// A snapshot in which only that setting is supported.
template <class T>
Settings supporting(zr::SUPPORTED_SETTING<T> Settings::*setting, T value) {
    // The pointer to member lets one helper serve fields of different types. T is deduced from
    // both arguments, so the value must have exactly the field's type.
    Settings settings;
    settings.*setting = {1, value};
    return settings;
}

// One exclusive choice: the box that filling must check, the box the user then clicks, and the
// request line which that click must add.
struct SwitchCase {
    const char* checkedByFill;
    const char* chosenByUser;
    Settings settings;
    std::string sent;
};

TEST_F(BasePage, FillingChecksTheCamerasChoicesAndOnlyTheUsersChoiceIsSent) {
    // Typed constants, because supporting() would reject a literal whose type differs from that of
    // the field.
    const ZrBoolean on = 1;
    const ZrBoolean off = 0;
    // The request carries the choice, not always the stored value: a rotation of 180 checks Open,
    // 90 checks Close, and the requests say 0 or 1 instead of degrees. volumeMute at 0 checks the
    // Close box and opening the sound sends 1, so in this field 1 goes with sound on.
    const SwitchCase cases[] = {
        {"cbBox_OpenCameraStatus", "cbBox_CloseCameraStatus", supporting(&Settings::status, on), "CameraStatus 0"},
        {"cbBox_OpenHDVideo", "cbBox_CloseHDVideo", supporting(&Settings::HDVideo, on), "HDStatus 0"},
        {"cbBox_CloseCameraSound", "cbBox_OpenCameraSound", supporting(&Settings::volumeMute, off), "CameraSound 1"},
        {"cbBox_OpenStatusLight", "cbBox_CloseStatusLight", supporting(&Settings::statusLight, on), "StatusLight 0"},
        {"cbBox_OpenNightVision", "cbBox_AutoNightVision", supporting(&Settings::nightVision, zr::NIGHT_VISION_ON),
         "NightVision 2"},
        {"cbBox_OpenImageRotate", "cbBox_CloseImageRotate", supporting(&Settings::cameraImageRotate, 180),
         "ImageRotate 0"},
        {"cbBox_CloseImageRotate", "cbBox_OpenImageRotate", supporting(&Settings::cameraImageRotate, 90),
         "ImageRotate 1"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.chosenByUser);
        // The page and the log are shared by all cases of the loop, so the previous case's line
        // has to go first.
        m_requests.lines.clear();
        m_page.SetCurrentSettings(c.settings);
        EXPECT_TRUE(isChecked(c.checkedByFill));
        EXPECT_TRUE(child<QCheckBox>(c.chosenByUser)->isEnabled());

        // click() emits clicked(), which a mere setChecked() does not, so it stands for the user.
        child<QCheckBox>(c.chosenByUser)->click();
        EXPECT_THAT(m_requests.lines, ElementsAre(c.sent));

        // After a failed change the window fills the page again with what the camera has.
        m_page.SetCurrentSettings(c.settings);
        EXPECT_TRUE(isChecked(c.checkedByFill));
        EXPECT_FALSE(isChecked(c.chosenByUser));
        // The log was not cleared before the second fill, so a single line here shows that moving
        // the check mark back sent nothing.
        EXPECT_THAT(m_requests.lines, ElementsAre(c.sent));
    }
}

TEST_F(BasePage, UnsupportedSettingsAreDisabled) {
    Settings settings;
    // With one setting supported and the rest left at their defaults, the enabled HD box shows
    // that support is applied setting by setting and not to the page as a whole.
    settings.HDVideo = {1, 1};
    m_page.SetCurrentSettings(settings);
    for (const char* name : {"cbBox_OpenCameraStatus", "cbBox_CloseCameraSound", "cbBox_AutoNightVision",
                             "cbBox_OpenImageRotate", "cbBox_CloseStatusLight"})
        EXPECT_FALSE(child<QCheckBox>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QCheckBox>("cbBox_CloseHDVideo")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pBtn_ChangeName")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pBtn_ChangeWifi")->isEnabled());
    EXPECT_THAT(m_requests.lines, IsEmpty());
}

TEST_F(BasePage, TheTimeZoneIsSentOnlyWhenTheUserChoosesIt) {
    // The zone text has more after the city's id, and the request carries the city's value
    // instead, so the page cannot find the city by comparing the whole text with the id.
    const auto zoneOf = [](int city) { return GetTotalCityItems()[city].id + " (GMT+8) offset 28800"; };
    auto* cities = child<QComboBox>("cBoxCity");
    Settings settings;
    settings.timeZone = {1, zoneOf(0)};
    m_page.SetCurrentSettings(settings); // the box is there already
    // Filling left index 0 selected. QComboBox signals only a change of index, so the choice has
    // to be a different one.
    cities->setCurrentIndex(2);
    EXPECT_THAT(m_requests.lines, ElementsAre("TimeZone " + GetTotalCityItems()[2].value));

    m_requests.lines.clear();
    settings.timeZone = {1, zoneOf(4)};
    m_page.SetCurrentSettings(settings);
    // The first of these fills moves the index from 2 to 4, the second leaves it where it is.
    // Neither may count as the user's choice.
    m_page.SetCurrentSettings(settings);
    EXPECT_EQ(cities->currentIndex(), 4);
    // A zone that matches no city falls back to the first entry, again without sending it.
    settings.timeZone = {1, "unknown"};
    m_page.SetCurrentSettings(settings);
    EXPECT_EQ(cities->currentIndex(), 0);
    EXPECT_THAT(m_requests.lines, IsEmpty());

    // A choice after several silent fills must still get through, which would fail if filling left
    // the box's signals cut off.
    cities->setCurrentIndex(5);
    EXPECT_THAT(m_requests.lines, ElementsAre("TimeZone " + GetTotalCityItems()[5].value));
}

TEST_F(BasePage, ANameIsSentAsTypedUnlessItIsBlank) {
    auto* button = child<QPushButton>("pBtn_ChangeName");
    auto* stack = child<QStackedWidget>("stgWgt_CameraName");
    auto* edit = child<QLineEdit>("lEdt_CameraName");
    Settings settings;
    settings.title = {1, "门口 camera"};
    m_page.SetCurrentSettings(settings);
    EXPECT_EQ(child<QLabel>("lab_CameraName")->text(), "门口 camera");

    // The same button serves both modes: the first click opens the edit with the current name, the
    // next one saves.
    button->click();
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_EQ(button->text(), "Save");
    EXPECT_EQ(edit->text(), "门口 camera");
    EXPECT_EQ(edit->maxLength(), 32);

    QString tip;
    edit->setText("   ");
    // The reader is armed first because tip is compared right after click(), so the dialog has to
    // be read while that call is still running.
    test::readNextModal(tip);
    button->click();
    EXPECT_EQ(tip, "Name is empty");
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_THAT(m_requests.lines, IsEmpty());

    // Blanks matter only for the emptiness check. Three blanks are refused, but the blanks around
    // a real name are sent and shown unchanged.
    edit->setText(" Back door ");
    button->click();
    EXPECT_THAT(m_requests.lines, ElementsAre("CameraTitle [ Back door ]"));
    EXPECT_EQ(stack->currentIndex(), 0);
    // The label changes at once, without a new snapshot from the camera.
    EXPECT_EQ(child<QLabel>("lab_CameraName")->text(), " Back door ");
    EXPECT_EQ(button->text(), "Edit Name");
    EXPECT_FALSE(button->property("save").toBool());

    // Left in the middle of an edit, the row starts the next opening in display mode, and sends nothing.
    button->click();
    m_page.ResetNameRow();
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(button->text(), "Edit Name");
    button->click();
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_THAT(m_requests.lines, ElementsAre("CameraTitle [ Back door ]"));
}

TEST_F(BasePage, TheNameEditIsOneLineHighWhateverTheNameShown) {
    Settings settings;
    settings.title = {1, "A very long name for the camera at the back door of the shop"};
    m_page.SetCurrentSettings(settings);
    m_page.show();
    child<QPushButton>("pBtn_ChangeName")->click();
    // Layout changes are delivered as posted events, so the edit's height is settled only after
    // these have run.
    QApplication::processEvents();
    auto* edit = child<QLineEdit>("lEdt_CameraName");
    EXPECT_EQ(edit->height(), edit->sizeHint().height());
    EXPECT_LE(edit->height(), 32);
}

TEST_F(BasePage, TheDetailRowShowsTheMacAddressWhateverTheStatusAndItsDialogTheWholeDetail) {
    // Opens the dialog and joins its five labels into one comparable string. The handler runs
    // while click() is still inside the dialog, so it can fill the local list by reference, and
    // pressing Close lets click() return.
    const auto shownDetail = [this] {
        QStringList values;
        test::onNextModal([&values](QWidget* dialog) {
            for (const char* name :
                 {"lab_CameraType", "lab_MacAddress", "lab_DeviceId", "lab_Firmware", "lab_EmbeddedApp"})
                values << dialog->findChild<QLabel*>(name)->text();
            dialog->findChild<QPushButton*>("pBtn_Close")->click();
        });
        child<QPushButton>("pBtn_Detail")->click();
        return values.join('|');
    };
    const CAMERA_DETAIL detail{"C6", "aa:bb:cc:dd:ee:ff", "SN42", "5.2.1", "1.0.7"};
    emit MgrPcSetting::instance()->signalFinishGetCameraDetail(0, detail);
    EXPECT_EQ(child<QLabel>("lab_CameraDetail")->text(), "MAC Address: aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(shownDetail(), "C6|aa:bb:cc:dd:ee:ff|SN42|5.2.1|1.0.7");

    emit MgrPcSetting::instance()->signalFinishGetCameraDetail(-1, detail);
    EXPECT_EQ(child<QLabel>("lab_CameraDetail")->text(), "MAC Address: aa:bb:cc:dd:ee:ff");
    // Four bars are five empty values: a failed query empties the dialog, while the row keeps the
    // address it had.
    EXPECT_EQ(shownDetail(), "||||");

    emit MgrPcSetting::instance()->signalFinishGetCameraDetail(0, CAMERA_DETAIL{});
    EXPECT_EQ(child<QLabel>("lab_CameraDetail")->text(), "MAC Address: ");
}

TEST_F(BasePage, TheWifiRowNamesTheNetworkAndOpensTheListOnlyForAnOnlineCamera) {
    Settings settings;
    settings.wifiNetWork = {1, "Shop-5G"};
    m_page.SetCurrentSettings(settings);
    EXPECT_EQ(child<QLabel>("lab_Wifi")->text(), "Shop-5G");
    // The outcome decides, not the device named in the signal: -1 keeps the old network, 0
    // replaces it.
    emit MgrPcSetting::instance()->signalFinishConnectWiFi("other", "Office", -1);
    EXPECT_EQ(child<QLabel>("lab_Wifi")->text(), "Shop-5G");
    emit MgrPcSetting::instance()->signalFinishConnectWiFi("other", "Office", 0);
    EXPECT_EQ(child<QLabel>("lab_Wifi")->text(), "Office");

    MgrPcSetting::instance()->SetCurrentDevice("caM_a1b2c3d4e5f6", {}, {});
    QString message;
    test::readNextModal(message);
    child<QPushButton>("pBtn_ChangeWifi")->click();
    EXPECT_THAT(message.toStdString(), testing::HasSubstr("WiFi function can not be used when camera is offline"));
    EXPECT_THAT(m_requests.lines, IsEmpty());

    // The page is not filled again between the two clicks, so the online state has to be looked up
    // when the button is pressed.
    zr::UpdateCameraOnlineInfo("caM_a1b2c3d4e5f6", true);
    QString title;
    test::onNextModal([&title](QWidget* dialog) {
        title = dialog->findChild<QLabel*>("lab_Title")->text();
        dialog->findChild<QPushButton*>("pBtn_Close")->click();
    });
    child<QPushButton>("pBtn_ChangeWifi")->click();
    EXPECT_EQ(title, "Change Wi-Fi");
    EXPECT_THAT(m_requests.lines, ElementsAre("GetWifiList"));
}

// Describes one button for the shared loop. finish points to the signal that reports the outcome,
// so restart and delete can run through the same steps.
struct DeviceChange {
    const char* button;
    std::string request;
    void (MgrPcSetting::*finish)(ZrStatus);
    QString waiting;
    QString failure;
    QString success;
};

TEST_F(BasePage, RestartAndDeleteAskFirstAndCloseTheWindowOnlyOnSuccess) {
    const DeviceChange changes[] = {
        {"pBtn_RestartDevcie", "RestartDevice", &MgrPcSetting::signalFinishReboot, "Rebooting device...",
         "Restart device fail", "Restart device success, the setting page will be close"},
        {"pBtn_DeleteDevice", "RemoveDevice", &MgrPcSetting::signalFinishDelete, "Deleting device...",
         "Delete device fail", "Delete device success, the setting page will be close"},
    };
    QSignalSpy closes(&m_page, &WgtBaseSetting::signalCloseSetting);
    for (const DeviceChange& change : changes) {
        SCOPED_TRACE(change.request);
        m_requests.lines.clear();
        test::pressInNextModal("pBtn_Cancel");
        child<QPushButton>(change.button)->click();
        EXPECT_THAT(m_requests.lines, IsEmpty());

        for (const ZrStatus status : {-1, 0}) {
            QString waiting;
            QString tip;
            test::pressInNextModal("pBtn_Confirm");
            // Confirming leads to a second dialog that waits for the outcome. Its handler arms the
            // reader for the third, the tip, before emitting, since the emit itself may open that
            // tip.
            test::onNextModal([&](QWidget* dialog) {
                waiting = test::labelTexts(dialog);
                test::readNextModal(tip);
                // emit expands to nothing, so this is a call through a member pointer. The
                // parentheses are needed because ->* binds more weakly than the call.
                emit(MgrPcSetting::instance()->*change.finish)(status);
            });
            child<QPushButton>(change.button)->click();
            EXPECT_EQ(waiting, change.waiting);
            EXPECT_EQ(tip, status == 0 ? change.success : change.failure);
        }
        EXPECT_THAT(m_requests.lines, ElementsAre(change.request, change.request));
    }
    // Each button went through a cancel, a failure and a success. Only the success closes the
    // window, so two buttons give 2.
    EXPECT_EQ(closes.count(), 2);
}

} // namespace

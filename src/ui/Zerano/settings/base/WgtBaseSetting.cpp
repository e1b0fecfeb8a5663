/*
 * Builds a camera's settings page and links it with MgrPcSetting in both directions.
 * SetCurrentSettings fills the widgets from the device's values, user changes go out as the
 * manager's signals, and its finish signals come back to slots that update labels or end a pending
 * request. Filling the switches and the time zone fires the same Qt signals as a user's click, so
 * m_filled and m_sendTimeZone keep those changes from being sent. The schedules live in the list's
 * rows, and a change to one sends the whole plan.
 */
#include "WgtBaseSetting.h"

#include "schedule/WgtAddTurnoffSchedule.h"
#include "schedule/WgtScheduleItem.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/detail/WgtCameraDetail.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"
#include "wifi/WgtWifiList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

namespace {

constexpr int kPageWidth = 728;
constexpr int kPageMinimumHeight = 560;
/// The page's height without the schedule list, which grows by one row height per schedule.
constexpr int kHeightBesideSchedules = 520;
// Serves both as the height of a row and as the factor for the list's height, so the rows fit
// exactly without scrolling.
constexpr int kScheduleRowHeight = 40;
constexpr QSize kScheduleRowHint{60, kScheduleRowHeight};
constexpr int kCaptionWidth = 199;
constexpr int kRowHeight = 32;
constexpr int kRowSpacing = 12;
constexpr int kRowGap = 8;
constexpr int kNameEditWidth = 216;
constexpr int kNameMaxLength = 32;
constexpr QSize kDeviceButtonSize{126, 32};
constexpr int kDeviceRequestTimeoutMs = 60000;
constexpr int kRotatedDegrees = 180;
/// A new schedule starts now and ends a minute later.
constexpr qint64 kNewScheduleSeconds = 60;
constexpr int kEveryDay = 0x7F;

enum NamePage { kShowName = 0, kEditName = 1 };

/// Built and working, but not offered: only the name and the detail rows are shown.
const char* const kHiddenRows[] = {"row_TimeZone",      "row_CameraStatus", "row_TurnoffSchedules", "row_HDVideo",
                                   "row_CameraSound",   "row_StatusLight",  "row_NightVision",      "row_ImageRotate",
                                   "row_DeviceButtons", "row_WifiNetwork"};

/// A row of the page: a widget of its own, so that it can be hidden whole, that starts with its caption.
QHBoxLayout* addRow(QBoxLayout* column, const char* rowName, const char* captionName, const QString& caption) {
    auto* row = MakeNamed<QWidget>(rowName, nullptr);
    column->addWidget(row);
    auto* layout = MakeLayout<QHBoxLayout>(row, {}, kRowSpacing);
    layout->setAlignment(Qt::AlignLeft);
    AddLabel(layout, captionName, caption, {kCaptionWidth, kRowHeight})->setProperty("formLook", "caption");
    return layout;
}

/// Runs a dialog of the page modally over the page's middle.
template <class T>
void runOver(ZrFramelessDialog<T>& dialog, QWidget* page) {
    // Brings the dialog to its final size before it is centred; otherwise the middle would be
    // worked out from an outdated size.
    dialog.m_pLayout->activate();
    MoveWidgetToCenter(&dialog, page);
    // Blocks until the dialog is closed, so its content has to be set before runOver. Its signals
    // still reach the page's slots meanwhile.
    dialog.exec();
}

template <class T>
std::unique_ptr<ZrFramelessDialog<T>> makeDialog() {
    // Each dialog is made once with the page, owned by a unique_ptr member and shown again for
    // later uses.
    auto dialog = std::make_unique<ZrFramelessDialog<T>>();
    dialog->setResizeable(false);
    return dialog;
}

} // namespace

/// One on/off setting: its row, its choices by button id, and the slot that sends a choice.
struct WgtBaseSetting::Switch {
    const char* row;
    const char* captionName;
    QString caption;
    // Object name, text and button id of each choice. The id is also the setting's value: it is
    // sent when the button is chosen and looked up when the page is filled.
    std::vector<std::tuple<const char*, QString, int>> choices;
    void (WgtBaseSetting::*slot)(int, bool);
};

WgtBaseSetting::WgtBaseSetting(QWidget* parent)
    : QFrame(parent), m_detailDialog(makeDialog<WgtCameraDetail>()),
      m_scheduleDialog(makeDialog<WgtAddTurnoffSchedule>()), m_wifiDialog(makeDialog<WgtWifiList>()) {
    setObjectName("WgtBaseSetting");
    setMinimumSize(kPageWidth, kPageMinimumHeight);
    setMaximumWidth(kPageWidth);

    // With every row shown, the rows and the schedule list just fill the page's height.
    auto* column = MakeLayout<QVBoxLayout>(this, {44, 20, 44, 20}, kRowGap);
    const std::vector<Switch> switches = switchTable();
    buildTimeZoneRow(column);
    // The first switch stands above the schedules and the others below them. The groups still
    // enter m_switches in table order, which fillSwitches relies on.
    addSwitchRow(column, switches.front());
    buildScheduleRow(column);
    for (auto setting = switches.begin() + 1; setting != switches.end(); ++setting)
        addSwitchRow(column, *setting);
    buildDeviceRows(column);
    buildNameRow(column);
    buildDetailRow(column);
    // The name's stack would take a share of the height that the hidden rows leave; the stretch takes it all.
    column->addStretch(1);
    // Runs after all rows are built, because findChild looks them up by object name. Each name in
    // kHiddenRows has to match a built row, or the result is null.
    for (const char* row : kHiddenRows)
        findChild<QWidget*>(row)->hide();

    connect(m_scheduleDialog->m_pWidget, &WgtAddTurnoffSchedule::signalSave, this,
            &WgtBaseSetting::slotSaveTurnoffScheduleItem);
    connectManager();
}

// The unique_ptr members need complete dialog types to delete them, which the includes above
// provide.
WgtBaseSetting::~WgtBaseSetting() = default;

// The order is shared with the states in fillSwitches, where entry i fills group i. A setting
// added here needs its state at the same position there.
std::vector<WgtBaseSetting::Switch> WgtBaseSetting::switchTable() const {
    const auto onOff = [this](const char* open, const char* close) {
        return std::vector<std::tuple<const char*, QString, int>>{{open, tr("Open"), 1}, {close, tr("Close"), 0}};
    };
    return {
        {"row_CameraStatus", "lab_StaticCameraStatus", tr("Camera Status"),
         onOff("cbBox_OpenCameraStatus", "cbBox_CloseCameraStatus"), &WgtBaseSetting::slotCameraStatusChange},
        {"row_HDVideo", "lab_StaticHDVideo", tr("HD Video"), onOff("cbBox_OpenHDVideo", "cbBox_CloseHDVideo"),
         &WgtBaseSetting::slotHDVideoChange},
        {"row_CameraSound", "lab_StaticCameraSound", tr("Camera Sound"),
         onOff("cbBox_OpenCameraSound", "cbBox_CloseCameraSound"), &WgtBaseSetting::slotCameraSoundChange},
        {"row_StatusLight", "lab_StaticStatusLight", tr("Status Light"),
         onOff("cbBox_OpenStatusLight", "cbBox_CloseStatusLight"), &WgtBaseSetting::slotStatusLightChange},
        {"row_NightVision",
         "lab_StaticNightVision",
         tr("Night Vision"),
         {{"cbBox_AutoNightVision", tr("Auto"), zr::NIGHT_VISION_AUTO},
          {"cbBox_OpenNightVision", tr("Open"), zr::NIGHT_VISION_ON},
          {"cbBox_CloseNightVision", tr("Close"), zr::NIGHT_VISION_OFF}},
         &WgtBaseSetting::slotNightVisionChange},
        {"row_ImageRotate", "lab_StaticImageRotate", tr("Image rotate 180"),
         onOff("cbBox_OpenImageRotate", "cbBox_CloseImageRotate"), &WgtBaseSetting::slotImageRotateChange},
    };
}

void WgtBaseSetting::buildTimeZoneRow(QVBoxLayout* column) {
    QHBoxLayout* row = addRow(column, "row_TimeZone", "labelTimeZone", tr("设备时区"));
    QStringList cities;
    // The combo box keeps the order of the city table, so its index can be exchanged with
    // GetIndexByCityId and GetCityValue.
    for (const CITY_ITEM& city : GetTotalCityItems())
        cities << QString::fromLocal8Bit(city.name.c_str());
    m_cities = AddComboBox(row, "cBoxCity", {300, kRowHeight}, cities);
    // Connected only after the items are in: the first item moves the current index from -1 to 0,
    // which would otherwise count as a choice.
    connect(m_cities, qOverload<int>(&QComboBox::currentIndexChanged), this, &WgtBaseSetting::onTimeZoneChosen);
}

void WgtBaseSetting::addSwitchRow(QVBoxLayout* column, const Switch& setting) {
    QHBoxLayout* row = addRow(column, setting.row, setting.captionName, setting.caption);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const auto& [name, text, id] : setting.choices)
        group->addButton(AddChoice(row, name, text), id);
    // A change in an exclusive group fires this twice. Going from Open to Close gives (1, false)
    // and (0, true), and sendChoice passes on only the second.
    connect(group, &QButtonGroup::idToggled, this, setting.slot);
    m_switches.push_back(group);
}

void WgtBaseSetting::buildScheduleRow(QVBoxLayout* column) {
    auto* widget = MakeNamed<QWidget>("row_TurnoffSchedules", nullptr);
    column->addWidget(widget);
    auto* rows = MakeLayout<QVBoxLayout>(widget);
    auto* head = MakeLayout<QHBoxLayout>(nullptr, {}, kRowSpacing);
    head->setAlignment(Qt::AlignLeft);
    rows->addLayout(head);
    AddLabel(head, "lab_StaticTurnoffSchedules", tr("Turnoff Schedules"), {kCaptionWidth, kRowHeight})
        ->setProperty("formLook", "caption");
    AddLabel(head, "lab_TurnoffDesc", tr("Your camera will turned off at the set time"))
        ->setProperty("formLook", "value");
    connect(AddButton(head, "pBtn_CreateSchedule", tr("Create Schedule"), ButtonLook::Link), &QPushButton::clicked,
            this, &WgtBaseSetting::slotCreateScheduleItem);

    m_schedules = MakeNamed<QListWidget>("lstWgt_TurnoffSchedule", widget);
    m_schedules->setFrameShape(QFrame::NoFrame);
    m_schedules->setFocusPolicy(Qt::NoFocus);
    m_schedules->setSelectionMode(QAbstractItemView::NoSelection);
    m_schedules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Empty until SetCurrentSettings brings schedules; from then on the height follows the number
    // of rows.
    m_schedules->setFixedHeight(0);
    // 199 + 12 = 211 pixels of indent put the list under the point where the other rows' values
    // begin.
    auto* indented = MakeLayout<QHBoxLayout>(nullptr, {kCaptionWidth + kRowSpacing, 0, 0, 0});
    indented->addWidget(m_schedules);
    rows->addLayout(indented);
}

void WgtBaseSetting::buildDeviceRows(QVBoxLayout* column) {
    auto* buttons = MakeNamed<QWidget>("row_DeviceButtons", nullptr);
    column->addWidget(buttons);
    auto* row = MakeLayout<QHBoxLayout>(buttons, {kCaptionWidth + kRowSpacing, 0, 0, 0}, kRowSpacing);
    row->setAlignment(Qt::AlignLeft);
    connect(AddButton(row, "pBtn_RestartDevcie", tr("Restart Device"), ButtonLook::Plain, kDeviceButtonSize),
            &QPushButton::clicked, this, &WgtBaseSetting::slotRestartDevice);
    connect(AddButton(row, "pBtn_DeleteDevice", tr("Delete Device"), ButtonLook::Plain, kDeviceButtonSize),
            &QPushButton::clicked, this, &WgtBaseSetting::slotDeleteDevice);

    QHBoxLayout* wifi = addRow(column, "row_WifiNetwork", "lab_StaticWifiNetwork", tr("Wifi-Fi Network"));
    // A network name is text from outside, so it goes into a plain-text label.
    m_wifiName = AddValueLabel(wifi, "lab_Wifi");
    m_wifiName->setText("NET-01");
    m_changeWifi = AddButton(wifi, "pBtn_ChangeWifi", tr("Change Wi-Fi"), ButtonLook::Link);
    connect(m_changeWifi, &QPushButton::clicked, this, &WgtBaseSetting::slotShowWifiList);
}

void WgtBaseSetting::buildNameRow(QVBoxLayout* column) {
    QHBoxLayout* row = addRow(column, "row_CameraName", "lab_StaticCameraName", tr("Camera Name"));
    m_nameStack = MakeNamed<QStackedWidget>("stgWgt_CameraName", nullptr);
    m_nameStack->setMinimumHeight(kRowHeight);
    // Wider than the edit, and wrapped, so that a long name shows whole.
    m_nameStack->setMinimumWidth(kNameEditWidth);
    m_nameLabel = MakeNamed<QLabel>("lab_CameraName", m_nameStack);
    // The name comes from the device or from the user, and anything in it that looks like markup
    // has to show as typed.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setWordWrap(true);
    // The stack gives its page the height of a wrapped name; the edit keeps one line of it, in the middle.
    auto* editPage = new QWidget(m_nameStack);
    auto* editColumn = MakeLayout<QVBoxLayout>(editPage, {0, 0, 0, 0}, 0);
    m_nameEdit = MakeNamed<QLineEdit>("lEdt_CameraName", editPage);
    m_nameEdit->setFixedWidth(kNameEditWidth);
    m_nameEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_nameEdit->setMaxLength(kNameMaxLength);
    // Accepts an empty text, so that the field can be cleared while typing; slotChangeName refuses
    // an empty name on saving.
    m_nameEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("^.{0,32}$"), m_nameEdit));
    editColumn->addWidget(m_nameEdit, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The first page inserted becomes the current one, so the row starts out showing the name.
    m_nameStack->insertWidget(kShowName, m_nameLabel);
    m_nameStack->insertWidget(kEditName, editPage);
    row->addWidget(m_nameStack, 1);
    m_changeName = AddButton(row, "pBtn_ChangeName", tr("Edit Name"), ButtonLook::Link);
    // The button carries the state of the row: false means that the next click opens the edit,
    // true that it saves. It has to change together with the stack's page and the button's text.
    m_changeName->setProperty("save", false);
    connect(m_changeName, &QPushButton::clicked, this, &WgtBaseSetting::slotChangeName);
}

void WgtBaseSetting::buildDetailRow(QVBoxLayout* column) {
    QHBoxLayout* row = addRow(column, "row_CameraDetail", "lab_StaticCameraDetail", tr("CameraDetail"));
    m_detail = AddValueLabel(row, "lab_CameraDetail");
    m_detail->setText(tr("MAC Adrress:02:00:00:00:00:01"));
    connect(AddButton(row, "pBtn_Detail", tr("Detail"), ButtonLook::Link), &QPushButton::clicked, this,
            [this] { runOver(*m_detailDialog, this); });
}

// Results come from the shared manager as signals and not as return values of a request. The
// connections end with the page, which is their receiver.
void WgtBaseSetting::connectManager() {
    MgrPcSetting* manager = MgrPcSetting::instance();
    connect(manager, &MgrPcSetting::signalFinishConnectWiFi, this, &WgtBaseSetting::slotWifiChange);
    connect(manager, &MgrPcSetting::signalFinishGetCameraDetail, this, &WgtBaseSetting::slotGetCameraDetail);
    connect(manager, &MgrPcSetting::signalFinishDelete, this, &WgtBaseSetting::slotFinishDeleteDevice);
    connect(manager, &MgrPcSetting::signalFinishReboot, this, &WgtBaseSetting::slotFinishRestartDevice);
}

void WgtBaseSetting::SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    // Stays false until everything is filled, so that the buttons checked in fillSwitches are not
    // sent back to the device as choices.
    m_filled = false;
    m_changeName->setEnabled(settings.title.support != 0);
    const QString title = QString::fromStdString(settings.title.value);
    m_nameLabel->setText(title);
    // The edit cuts the title at 32 characters, while the label keeps it whole.
    m_nameEdit->setText(title);

    m_schedules->clear();
    const auto& schedules = settings.scheduleTurnOff.value.schedules;
    // Computed from the incoming plan, because the list is still empty here and its rows are added
    // further down.
    m_schedules->setFixedHeight(kScheduleRowHeight * static_cast<int>(schedules.size()));
    // Replaces the constructor's minimum height as well: two schedules give 80 + 520 = 600 pixels,
    // none gives 520.
    setFixedHeight(m_schedules->height() + kHeightBesideSchedules);

    fillSwitches(settings);
    m_changeWifi->setEnabled(settings.wifiNetWork.support != 0);
    // Without support the label keeps its text and only the button is disabled.
    if (settings.wifiNetWork.support)
        m_wifiName->setText(QString::fromStdString(settings.wifiNetWork.value));
    for (const zr::TURN_OFF_SCHEDULE_ITEM& item : schedules)
        AddScheduleRow(item);
    fillTimeZone(settings.timeZone.value);
    m_filled = true;
}

void WgtBaseSetting::fillSwitches(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    // The device reports degrees, but the row's ids are 1 and 0: 180 becomes 1, and any other
    // angle becomes 0.
    const int rotation = settings.cameraImageRotate.value == kRotatedDegrees ? 1 : 0;
    // One entry per row of switchTable, in the same order.
    const std::pair<ZrBoolean, int> states[] = {
        {settings.status.support, settings.status.value},
        {settings.HDVideo.support, settings.HDVideo.value},
        {settings.volumeMute.support, settings.volumeMute.value},
        {settings.statusLight.support, settings.statusLight.value},
        {settings.nightVision.support, settings.nightVision.value},
        {settings.cameraImageRotate.support, rotation},
    };
    // An unsupported setting has its buttons disabled and keeps whatever choice was checked
    // before.
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        const auto [supported, value] = states[i];
        for (QAbstractButton* button : m_switches[i]->buttons())
            button->setEnabled(supported != 0);
        if (!supported)
            continue;
        // button() returns null for a value that no choice has as its id, and the checked button
        // then stays as it is.
        if (QAbstractButton* button = m_switches[i]->button(value))
            button->setChecked(true);
    }
}

void WgtBaseSetting::fillTimeZone(const std::string& timeZone) {
    // Only the part before the first space is the city's id: "12 Name" gives "12". Without a
    // space, find returns npos and substr keeps the whole text.
    const std::string id = timeZone.substr(0, timeZone.find(' '));
    const int index = GetIndexByCityId(id.c_str());
    // The combo box signals only a real change of index. If the flag were cleared without one, it
    // would stay false and swallow the user's next choice.
    if (index != m_cities->currentIndex())
        m_sendTimeZone = false;
    m_cities->setCurrentIndex(index);
}

void WgtBaseSetting::onTimeZoneChosen(int index) {
    // Works once: the change made by fillTimeZone is dropped and the flag is set again, so the
    // next change is sent. This path does not look at m_filled.
    if (!m_sendTimeZone) {
        m_sendTimeZone = true;
        return;
    }
    emit MgrPcSetting::instance()->signalModifyTimeZone(GetCityValue(index));
}

// This slot and the five after it differ only in the manager's signal that they name; sendChoice
// decides whether anything is sent.
void WgtBaseSetting::slotCameraStatusChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyCameraStatus, aIndex);
}

void WgtBaseSetting::slotHDVideoChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyHDStatus, aIndex);
}

void WgtBaseSetting::slotCameraSoundChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyCameraSound, aIndex);
}

void WgtBaseSetting::slotStatusLightChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyStatusLight, aIndex);
}

void WgtBaseSetting::slotNightVisionChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyNightVision, aIndex);
}

void WgtBaseSetting::slotImageRotateChange(int aIndex, bool aChecked) {
    sendChoice(aChecked, &MgrPcSetting::signalModifyCameraImageRotate, aIndex);
}

// Value is deduced from the signal's parameter, so one template serves signals of different types
// and casts the button id to what each takes.
template <class Value>
void WgtBaseSetting::sendChoice(bool checked, void (MgrPcSetting::*request)(Value), int id) {
    // Drops the half of a toggle where a button goes off, and everything that happens while the
    // page is being filled.
    if (m_filled && checked)
        emit(MgrPcSetting::instance()->*request)(static_cast<Value>(id));
}

void WgtBaseSetting::slotChangeName() {
    // The same button does both steps. The first click only opens the edit, and the next one gets
    // past this block to save.
    if (!m_changeName->property("save").toBool()) {
        m_nameStack->setCurrentIndex(kEditName);
        m_changeName->setProperty("save", true);
        m_changeName->setText(tr("Save"));
        return;
    }
    const QString name = m_nameEdit->text();
    // Trimmed for the test only: a name of blanks is refused and the edit stays open, while " Door
    // " is sent with its blanks.
    if (name.trimmed().isEmpty()) {
        CommonUIProxy::Instance()->ShowErrorTip(tr("Name is empty"), this);
        return;
    }
    emit MgrPcSetting::instance()->signalModifyCameraTitle(name);
    // The label takes the new name at once, without waiting for an answer from the device.
    m_nameLabel->setText(name);
    ResetNameRow();
}

// Brings page, property and button text back together. The text in the edit is left alone.
void WgtBaseSetting::ResetNameRow() {
    m_nameStack->setCurrentIndex(kShowName);
    m_changeName->setProperty("save", false);
    m_changeName->setText(tr("Edit Name"));
}

void WgtBaseSetting::slotGetCameraDetail(ZrStatus status, const CAMERA_DETAIL& aResp) {
    m_detail->setText(tr("MAC Address: ") + aResp.macAddress);
    // The dialog is filled when details arrive and not when it is opened, so the Detail button
    // shows the last ones received.
    m_detailDialog->m_pWidget->SetCameraDetail(status, aResp);
}

// Leaves the list's height to the caller: SetCurrentSettings sets it beforehand, and
// slotSaveTurnoffScheduleItem fits it afterwards.
void WgtBaseSetting::AddScheduleRow(const zr::TURN_OFF_SCHEDULE_ITEM& item) {
    // Creating the item with the list as parent also appends it, so the rows keep the order of the
    // calls.
    auto* listItem = new QListWidgetItem(m_schedules);
    listItem->setSizeHint(kScheduleRowHint);
    auto* row = new WgtScheduleItem;
    row->SetScheduleItem(item);
    // Lets slotRemoveTurnoffScheduleItem get from the row back to its place in the list.
    row->SetListItem(listItem);
    m_schedules->setItemWidget(listItem, row);
    connect(row, &WgtScheduleItem::signalRemove, this, &WgtBaseSetting::slotRemoveTurnoffScheduleItem);
    connect(row, &WgtScheduleItem::signalStatusChange, this, &WgtBaseSetting::slotChangeTurnoffScheduleItem);
    connect(row, &WgtScheduleItem::signalEditItem, this, &WgtBaseSetting::slotEditTurnoffScheduleItem);
}

// Has to follow each later change in the number of rows; the list shows no scroll bar, so a row
// beyond its height would be cut off.
void WgtBaseSetting::fitScheduleList() {
    m_schedules->setFixedHeight(kScheduleRowHeight * m_schedules->count());
    setFixedHeight(m_schedules->height() + kHeightBesideSchedules);
}

// Works only inside a slot that a row's signal has called. For a plain call or another kind of
// sender the result is null, and the callers return without a change.
WgtScheduleItem* WgtBaseSetting::senderRow() const {
    return qobject_cast<WgtScheduleItem*>(sender());
}

void WgtBaseSetting::slotCreateScheduleItem() {
    auto item = std::make_shared<zr::TURN_OFF_SCHEDULE_ITEM>();
    item->repeat = kEveryDay;
    item->start = QDateTime::currentSecsSinceEpoch();
    // A start of 1000 gives an end of 1060.
    item->end = item->start + kNewScheduleSeconds;
    // There is no row for the new schedule yet. It is added when signalSave arrives, so closing
    // the dialog without saving leaves the list as it was.
    m_scheduleDialog->m_pWidget->SetScheduleItem(true, item, nullptr);
    runOver(*m_scheduleDialog, this);
}

void WgtBaseSetting::slotEditTurnoffScheduleItem() {
    WgtScheduleItem* row = senderRow();
    if (!row)
        return;
    // The row goes along because on saving the sender is the dialog's widget; GetEditedItem then
    // gives the row back.
    m_scheduleDialog->m_pWidget->SetScheduleItem(false, row->GetScheduleItem(), row);
    runOver(*m_scheduleDialog, this);
}

void WgtBaseSetting::slotSaveTurnoffScheduleItem(ZrBoolean aIsAdd,
                                                 const std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM>& aItem) {
    if (aIsAdd) {
        AddScheduleRow(*aItem);
        fitScheduleList();
    } else if (WgtScheduleItem* row = m_scheduleDialog->m_pWidget->GetEditedItem()) {
        row->SetScheduleItem(*aItem);
    }
    // Sends the plan after an added and after an edited schedule. If no edited row is found, the
    // list goes out as it stands.
    slotChangeTurnoffScheduleItem();
}

void WgtBaseSetting::slotRemoveTurnoffScheduleItem() {
    // The row itself emits signalRemove, so it is found as the sender, and its list item gives the
    // position to take out.
    WgtScheduleItem* row = senderRow();
    if (!row)
        return;
    // The list deletes the row's widget once the row's own signal has returned.
    delete m_schedules->takeItem(m_schedules->row(row->GetListItem()));
    // The count no longer includes the removed row, so both the height and the plan sent next
    // leave it out.
    fitScheduleList();
    slotChangeTurnoffScheduleItem();
}

// Rebuilds the plan from the rows, in list order, since the page keeps no other copy. Once the
// last row is removed, an empty plan with status 1 is sent.
void WgtBaseSetting::slotChangeTurnoffScheduleItem() {
    zr::TURNOFF_SCHEDULE_SETTING plan;
    plan.status = 1;
    for (int i = 0; i < m_schedules->count(); ++i)
        if (auto* row = qobject_cast<WgtScheduleItem*>(m_schedules->itemWidget(m_schedules->item(i))))
            plan.schedules.push_back(*row->GetScheduleItem());
    emit MgrPcSetting::instance()->signalModifyTurnoffSchedule(plan);
}

void WgtBaseSetting::slotShowWifiList() {
    if (!zr::IsCameraOnline(MgrPcSetting::instance()->GetDeviceId())) {
        CommonUIProxy::Instance()->ShowMessageBox(
            ZrMessageBox::Warning, tr("Warn"), tr("WiFi function can not be used when camera is offline"), this, false);
        return;
    }
    // Has to come before runOver, which returns only after the dialog is closed.
    m_wifiDialog->m_pWidget->ShowWifiList();
    runOver(*m_wifiDialog, this);
}

void WgtBaseSetting::slotWifiChange(const QString&, const QString& wifiName, ZrStatus aStatus) {
    // A failed connection leaves the previous network's name on the page.
    if (aStatus == zr::kStatusOk)
        m_wifiName->setText(wifiName);
}

void WgtBaseSetting::slotRestartDevice() {
    requestDeviceChange(tr("Are you sure to restart this device?"), &MgrPcSetting::signalRestartDevice,
                        tr("Rebootting device..."));
}

void WgtBaseSetting::slotFinishRestartDevice(ZrStatus aStatus) {
    finishDeviceChange(aStatus, tr("Restart device fail"), tr("Restart device success,the setting page will be close"));
}

void WgtBaseSetting::slotDeleteDevice() {
    requestDeviceChange(tr("This will delete the videos recorded by this camera. Sure to delete?"),
                        &MgrPcSetting::signalRemoveDevice, tr("Deleting device..."));
}

void WgtBaseSetting::slotFinishDeleteDevice(ZrStatus aStatus) {
    finishDeviceChange(aStatus, tr("Delete device fail"), tr("Delete device success,the setting page will be close"));
}

// Common path for restarting and deleting: nothing is sent unless the user confirms. The result
// comes later through the manager's finish signal, and finishDeviceChange closes the waiting box.
void WgtBaseSetting::requestDeviceChange(const QString& question, void (MgrPcSetting::*request)(),
                                         const QString& waiting) {
    if (!CommonUIProxy::Instance()->Confirm(tr("Warn"), question))
        return;
    emit(MgrPcSetting::instance()->*request)();
    CommonUIProxy::Instance()->ShowWaiting(waiting, kDeviceRequestTimeoutMs, this);
}

void WgtBaseSetting::finishDeviceChange(ZrStatus status, const QString& failure, const QString& success) {
    // Comes before the status check, so that the waiting box goes away on failure as well as on
    // success.
    CommonUIProxy::Instance()->CloseWaiting();
    // After a failure the page stays open, and the user can try again.
    if (status != zr::kStatusOk) {
        CommonUIProxy::Instance()->ShowErrorTip(failure, this);
        return;
    }
    CommonUIProxy::Instance()->ShowSuccessTip(success, this);
    // The page does not close itself; it leaves that to whoever is connected to this signal.
    emit signalCloseSetting();
}

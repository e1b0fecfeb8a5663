#include "WgtStorageSetting.h"

#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMovie>
#include <QProgressBar>
#include <QTextEdit>

namespace {

constexpr QSize kPageSize{717, 497};
constexpr QSize kFieldSize{264, 32};
constexpr int kFormatTimeoutMs = 120000;
constexpr double kRedAbovePercent = 70;
constexpr int kPlaceholderUsedPercent = 24;
constexpr double kBytesPerGigabyte = 1024.0 * 1024.0 * 1024.0;
/// The mode that the combo box's first item stands for; the camera counts them from 1.
constexpr int kFirstRecordMode = 1;

/// Rounded to hundredths, as short as it goes.
QString gigabytes(double bytes) {
    const float value = float(bytes / kBytesPerGigabyte);
    return QString::number(int((value + 0.005f) * 100) / 100.0, 'g', 6);
}

QLabel* addCaption(QGridLayout* grid, int row, const char* name, const QString& text) {
    auto* label = MakeNamed<QLabel>(name, nullptr);
    label->setText(text);
    label->setProperty("formLook", "caption");
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

WgtStorageSetting::WgtStorageSetting(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtStorageSetting");
    setFixedSize(kPageSize);
    auto* grid = MakeLayout<QGridLayout>(this, {44, 48, 80, 148});
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);
    buildStatusRow(grid);
    buildCapacityRow(grid);
    buildRecordingRows(grid);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    const MgrPcSetting* manager = MgrPcSetting::instance();
    connect(manager, &MgrPcSetting::signalStartGetSdCardInfo, this, [this] {
        m_loading->show();
        ShowCapacity(0, 0);
    });
    connect(manager, &MgrPcSetting::signalGetSdCardInfo, this, &WgtStorageSetting::slotGetSdCardInfo);
    connect(manager, &MgrPcSetting::signalStartWaitting, this,
            [this] { CommonUIProxy::Instance()->ShowWaiting(tr("Please waitting..."), kFormatTimeoutMs, this); });
    connect(manager, &MgrPcSetting::signalFormatSdCardEnd, this, &WgtStorageSetting::slotFormatSdCardEnd);
    QMetaObject::connectSlotsByName(this);
}

void WgtStorageSetting::buildStatusRow(QGridLayout* grid) {
    addCaption(grid, 1, "label_4", tr("存储卡状态"));
    auto* column = MakeLayout<QVBoxLayout>(nullptr, {}, 8);
    grid->addLayout(column, 1, 1, 1, 2);
    m_status = AddValueLabel(column, "labStatus");
    m_noCardHint = MakeNamed<QTextEdit>("textEditTip", nullptr);
    m_noCardHint->setReadOnly(true);
    m_noCardHint->setFixedHeight(48);
    m_noCardHint->setFrameShape(QFrame::NoFrame);
    m_noCardHint->setPlainText(tr("系统未监测到存储卡，请确认是否插入存储卡，或重新拔插存储卡"));
    column->addWidget(m_noCardHint);
    m_hintSpace = MakeNamed<QLabel>("label_5", nullptr);
    grid->addWidget(m_hintSpace, 2, 0);
}

void WgtStorageSetting::buildCapacityRow(QGridLayout* grid) {
    m_capacityCaption = addCaption(grid, 4, "label_2", tr("存储卡容量"));
    m_capacity = MakeNamed<QWidget>("wgt_Capacity", nullptr);
    m_capacity->setFixedHeight(55);
    auto* column = MakeLayout<QVBoxLayout>(m_capacity, {}, 8);
    m_volume = AddLabel(column, "labVolume");
    m_volume->setMinimumHeight(18);
    m_used = MakeNamed<QProgressBar>("progressBar", nullptr, {kFieldSize.width(), 10});
    m_used->setTextVisible(false);
    m_used->setRange(0, 100);
    column->addWidget(m_used);
    column->addStretch();
    grid->addWidget(m_capacity, 4, 1);

    m_loading = MakeNamed<QLabel>("labLoading", nullptr, {32, 32});
    auto* spinner = new QMovie(":/UICommon/Assert/Image/ico_loading_small.gif", {}, m_loading);
    m_loading->setMovie(spinner);
    spinner->start();
    grid->addWidget(m_loading, 4, 2, Qt::AlignLeft | Qt::AlignTop);
    // What the form shows until the first card query starts.
    m_volume->setText(tr("28.9GB used/the remaining available space is"));
    m_used->setValue(kPlaceholderUsedPercent);
}

void WgtStorageSetting::buildRecordingRows(QGridLayout* grid) {
    m_modeCaption = addCaption(grid, 5, "label_3", tr("存储卡录制模式"));
    auto* row = MakeLayout<QHBoxLayout>(nullptr, {}, 12);
    grid->addLayout(row, 5, 1, 1, 2);
    m_recordMode = AddComboBox(row, "cBoxRecordModel", kFieldSize, {tr("不录制"), tr("事件录制"), tr("全天录制")});
    m_save = AddButton(row, "pBtnSave", tr("保存"), ButtonLook::Primary, {48, kFieldSize.height()});
    row->addStretch();

    auto* formatRow = MakeLayout<QHBoxLayout>(nullptr);
    grid->addLayout(formatRow, 6, 1, 1, 2);
    m_format = AddButton(formatRow, "pBtnFormat", tr("格式化存储卡"), ButtonLook::Plain, {0, 36});
    formatRow->addStretch();
}

void WgtStorageSetting::SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    const bool available = settings.sdCard.value.status == zr::kSdCardAvailable;
    m_status->setText(available ? tr("Available") : tr("Unavailable"));
    ShowCardWidgets(available);
    m_recordMode->setCurrentIndex(settings.sdCard.value.recordModel - kFirstRecordMode);
}

void WgtStorageSetting::ShowCardWidgets(bool available) {
    m_noCardHint->setVisible(!available);
    m_hintSpace->setVisible(!available);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_format, m_capacityCaption, m_capacity, m_modeCaption, m_recordMode, m_save})
        widget->setVisible(available);
}

void WgtStorageSetting::ShowCapacity(double freeBytes, double totalBytes) {
    const double used = totalBytes - freeBytes == 0 ? 0 : (totalBytes - freeBytes) / totalBytes * 100;
    m_used->setValue(int(used));
    SetStyleProperty(m_used, "nearlyFull", used > kRedAbovePercent);
    m_volume->setText(tr("Total space:") + gigabytes(totalBytes) + tr("GB") + "  " + tr("Remaining space:") +
                      gigabytes(freeBytes) + tr("GB"));
}

void WgtStorageSetting::slotGetSdCardInfo(ZrStatus status, ZrInt64 freeBytes, ZrInt64 totalBytes) {
    m_loading->hide();
    if (status == zr::kStatusOk) {
        ShowCapacity(double(freeBytes), double(totalBytes));
        return;
    }
    // Nothing is known of the card, which a capacity of 0 GB would hide.
    ShowCapacity(0, 0);
    m_volume->setText(tr("Failed to read the SD card's capacity"));
}

void WgtStorageSetting::slotFormatSdCardEnd(int result) {
    CommonUIProxy* ui = CommonUIProxy::Instance();
    ui->CloseWaiting();
    if (result == 0)
        ui->ShowSuccessTip(tr("Format SD card successfully!"), this);
    else
        ui->ShowErrorTip(tr("Failed to format SD card!"), this);
}

void WgtStorageSetting::on_pBtnFormat_clicked() {
    CommonUIProxy* ui = CommonUIProxy::Instance();
    if (!zr::IsCameraOnline(MgrPcSetting::instance()->GetDeviceId())) {
        ui->ShowMessageBox(ZrMessageBox::Warning, tr("Warn"),
                           tr("Format function can not be used when camera is offline"), this, true);
        return;
    }
    if (ui->Confirm(tr("Tips"), tr("Are you sure you want to format the memory card?")))
        emit MgrPcSetting::instance()->signalFormatSDCard();
}

void WgtStorageSetting::on_pBtnSave_clicked() {
    if (CommonUIProxy::Instance()->Confirm(tr("Tips"), tr("Are you sure you want to change the record model?")))
        emit MgrPcSetting::instance()->signalChangeRecordModel(m_recordMode->currentIndex() + kFirstRecordMode);
}

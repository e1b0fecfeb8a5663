#include "WgtCameraDetail.h"

#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/manager/CameraQueries.h"

#include <QVBoxLayout>

namespace {

constexpr QSize kSize{354, 243};
constexpr int kTitleHeight = 47;
constexpr int kCaptionWidth = 110;

} // namespace

WgtCameraDetail::WgtCameraDetail(QWidget* parent)
    : QFrame(parent), m_titleBar(MakeNamed<QFrame>("fm_Title", this, {kSize.width(), kTitleHeight})) {
    setObjectName("WgtCameraDetail");
    setFixedSize(kSize);

    auto* titleRow = MakeLayout<QHBoxLayout>(m_titleBar, {20, 0, 14, 0});
    AddLabel(titleRow, "lab_Title", tr("Camera Detail"));
    titleRow->addStretch();
    QPushButton* close = AddIconButton(titleRow, "pBtn_Close", {26, 26});
    connect(close, &QPushButton::clicked, this, &WgtCameraDetail::signalClose);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_titleBar);
    auto* rows = MakeLayout<QVBoxLayout>(nullptr, {20, 14, 20, 14}, 6);
    column->addLayout(rows, 1);
    const auto addRow = [&](const char* captionName, const QString& caption, const char* valueName) {
        auto* row = MakeLayout<QHBoxLayout>(nullptr, {}, 8);
        rows->addLayout(row);
        AddLabel(row, captionName, caption)->setFixedWidth(kCaptionWidth);
        QLabel* value = AddValueLabel(row, valueName);
        row->addWidget(value, 1);
        return value;
    };
    m_type = addRow("label", tr("Camera type:"), "lab_CameraType");
    m_macAddress = addRow("label_3", tr("Mac address:"), "lab_MacAddress");
    m_deviceId = addRow("label_5", tr("Device ID:"), "lab_DeviceId");
    m_firmware = addRow("label_7", tr("Firmware:"), "lab_Firmware");
    m_embeddedApp = addRow("label_9", tr("Embedded app:"), "lab_EmbeddedApp");
    rows->addStretch();
}

void WgtCameraDetail::SetCameraDetail(ZrStatus status, const CAMERA_DETAIL& detail) {
    const bool known = status == zr::kStatusOk;
    m_type->setText(known ? detail.deviceType : QString());
    m_macAddress->setText(known ? detail.macAddress : QString());
    m_deviceId->setText(known ? detail.serialNumber : QString());
    m_firmware->setText(known ? detail.firmwareVersion : QString());
    m_embeddedApp->setText(known ? detail.appVersion : QString());
}

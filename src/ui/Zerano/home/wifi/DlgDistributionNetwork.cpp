/*
 * Collects a Wi-Fi name and password in a form, turns them into the text of a QR code and shows
 * that code in a second dialog. The two dialogs run one after the other, and the text left in
 * m_codeText is all that passes between them.
 */
#include "DlgDistributionNetwork.h"

#include "ZrDlgQRCode.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/WifiQrText.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"

#include <QLineEdit>
#include <QPushButton>

void DlgDistributionNetwork::Run() {
    ZrFramelessDialog<DlgDistributionNetwork> form;
    form.ExecCentered();
    // The text is set only when the form was submitted with both fields filled, so an empty one
    // means that it was closed without a result.
    if (form.m_pWidget->m_codeText.isEmpty())
        return;
    // No window of ours is active just now, so only a parent keeps this one in front.
    ZrFramelessDialog<ZrDlgQRCode> code(g_pMainWindow);
    code.m_pWidget->SetQRCode(form.m_pWidget->m_codeText);
    code.ExecCentered();
}

DlgDistributionNetwork::DlgDistributionNetwork(QWidget* parent)
    : FormCard("DlgDistributionNetwork", tr("Scanning Distribution Network"), {397, 276}, parent),
      m_network(addField("lEdt_Name", tr("Wifi name"))), m_password(addPasswordField(tr("Wifi password"))) {
    auto* tip = MakeNamed<QPushButton>("pBtn_Tip", this, {16, 16});
    tip->setToolTip(tr("Only supports 2.4G WIFI"));
    tip->setFocusPolicy(Qt::NoFocus);
    addBesideTitle(tip);
    addButtons("pBtn_GenerateQRCode", tr("Generate QR Code"));
}

void DlgDistributionNetwork::slotGenerateQRCode() {
    if (m_network->text().isEmpty())
        return showError(tr("Wife name is empty"));
    if (m_password->text().isEmpty())
        return showError(tr("Wifi password is empty"));

    const int language = zr::GetLanguage() == "chinese" ? 0 : 1;
    m_codeText = QString::fromStdString(zr::BuildWifiQrText(
        m_network->text().toStdString(), m_password->text().toStdString(), language, zr::IsOverseas()));
    // Closing comes last, because Run() reads m_codeText as soon as the form's modal loop ends.
    emit signalClose();
}

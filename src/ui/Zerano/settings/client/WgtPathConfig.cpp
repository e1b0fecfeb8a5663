#include "WgtPathConfig.h"

#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/support/FileBrowser.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QUrl>

namespace {

constexpr int kCaptionWidth = 100;

} // namespace

struct WgtPathConfig::Folder {
    QByteArray name; ///< the middle of its widgets' object names
    QString caption;
    QString explanation;
    QString chooserTitle;
    std::string (ZrLocalConfig::*get)() const;
    void (ZrLocalConfig::*set)(std::string);
};

WgtPathConfig::WgtPathConfig(QWidget* parent) : TitledPanel(tr("设置"), parent) {
    setFixedSize(652, 278);
    auto* column = MakeLayout<QVBoxLayout>(nullptr, {32, 32, 32, 0}, 2);
    body()->addLayout(column);
    addFolder(column, {"Record", tr("录像存储路径"), tr("本地录像在电脑中的存储位置"), tr("Select Record Path"),
                       &ZrLocalConfig::GetRecordPath, &ZrLocalConfig::SetRecordPath});
    addFolder(column, {"Capture", tr("拍照存储路径"), tr("本地抓拍图片在电脑中存储的位置"), tr("Select Capture Path"),
                       &ZrLocalConfig::GetCapturePath, &ZrLocalConfig::SetCapturePath});
}

void WgtPathConfig::addFolder(QVBoxLayout* column, const Folder& folder) {
    QHBoxLayout* row = AddFormRow(column, "row_" + folder.name, folder.caption, kCaptionWidth);
    auto* edit = MakeNamed<QLineEdit>("edit" + folder.name + "Path", this, {362, 30});
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setText(QString::fromStdString((localConfigInstance()->*folder.get)()));
    row->addWidget(edit);
    connect(AddButton(row, "pBtnChg" + folder.name + "Path", tr("更改"), ButtonLook::Plain, {102, 30}),
            &QPushButton::clicked, this, [this, edit, folder] { changeFolder(edit, folder); });

    QHBoxLayout* footnote = AddFormRow(column, "row_" + folder.name + "Note", {}, kCaptionWidth);
    AddLabel(footnote, "labNote", folder.explanation)->setProperty("formLook", "note");
    connect(AddButton(footnote, "pBtnOpen" + folder.name + "Path", tr("打开文件位置"), ButtonLook::Link),
            &QPushButton::clicked, this, [this, edit] { openFolder(edit->text()); });
    column->addStretch();
}

void WgtPathConfig::openFolder(const QString& folder) {
    zr::openOnDesktop(QUrl::fromLocalFile(folder), this, [this, folder] {
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Tip"),
                                                  tr("The folder could not be opened: %1").arg(folder), this, false);
    });
}

void WgtPathConfig::changeFolder(QLineEdit* edit, const Folder& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(this, folder.chooserTitle, edit->text());
    if (chosen.isEmpty())
        return;
    edit->setText(chosen);
    (localConfigInstance()->*folder.set)(chosen.toStdString());
    localConfigInstance()->SaveJsonFile();
}

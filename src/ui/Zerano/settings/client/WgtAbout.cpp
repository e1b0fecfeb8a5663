#include "WgtAbout.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/ui/Zerano/settings/Forms.h"

#include <QCoreApplication>

WgtAbout::WgtAbout(QWidget* parent) : TitledPanel(tr("关于"), parent) {
    setFixedSize(354, 335);
    auto* column = MakeLayout<QVBoxLayout>(nullptr, {16, 40, 16, 24}, 14);
    body()->addLayout(column);
    const auto center = [column](QLabel* label) { column->setAlignment(label, Qt::AlignHCenter); };

    const std::string version = zr::GetFileVersion(QCoreApplication::applicationFilePath().toStdString());
    center(AddLabel(column, "labelLogo", {}, {60, 60}));
    center(AddLabel(column, "labelName", tr("ZDESK")));
    center(AddLabel(column, "lab_Version", tr("Version ") + QString::fromStdString(version)));
    column->addStretch();
    center(AddLabel(column, "labelNotice", tr("The desktop client for your business's cloud cameras")));
}

#include "WgtChangeLanguage.h"

#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/settings/Forms.h"

#include <QComboBox>

namespace {

enum Item { kChinese, kEnglish };
constexpr int kCaptionWidth = 72;

} // namespace

WgtChangeLanguage::WgtChangeLanguage(QWidget* parent) : TitledPanel(tr("切换语言"), parent) {
    setFixedSize(354, 236);
    auto* column = MakeLayout<QVBoxLayout>(nullptr, {24, 32, 24, 0}, 10);
    body()->addLayout(column, 1);

    // Each language goes by its own name, whichever the client speaks now.
    QComboBox* languages = AddComboBox(AddFormRow(column, "row_Language", tr("语言"), kCaptionWidth), "cBoxLanguage",
                                       {222, 30}, {"简体中文", "English"});
    languages->setCurrentIndex(zr::GetLanguage() == "chinese" ? kChinese : kEnglish);
    AddLabel(AddFormRow(column, "row_Tip", {}, kCaptionWidth), "labTip", tr("重启后生效"))
        ->setProperty("formLook", "note");
    column->addStretch();

    QHBoxLayout* bar = AddBottomBar(body());
    connect(AddButton(bar, "pBtnSure", tr("确定"), ButtonLook::Primary, kDialogButtonSize), &QPushButton::clicked, this,
            [this, languages] {
                zr::SetLanguage(languages->currentIndex() == kChinese ? "chinese" : "english");
                emit signalClose();
            });
    connect(AddButton(bar, "pBtnCancel", tr("取消"), ButtonLook::Plain, kDialogButtonSize), &QPushButton::clicked, this,
            &TitledPanel::signalClose);
}

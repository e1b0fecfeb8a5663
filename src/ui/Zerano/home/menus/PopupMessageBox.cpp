#include "PopupMessageBox.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

PopupMessageBox::PopupMessageBox(QWidget* host) : QFrame(host) {
    setObjectName("PopupMessageBox");
    auto* question = MakeLayout<QHBoxLayout>(nullptr, {}, 12);
    AddLabel(question, "lab_Icon", {}, {24, 24})->setPixmap(QPixmap(":/Zerano/Assets/Image/Common/ico_warning.png"));
    AddLabel(question, "label", tr("Are You Sure To Remove Device?"));

    constexpr QSize kButtonSize{88, 30};
    auto* buttons = MakeLayout<QHBoxLayout>(nullptr, {}, 12);
    buttons->addStretch();
    connect(AddTextButton(buttons, "pBtn_Cancel", kButtonSize, tr("Cancel")), &QPushButton::clicked, this,
            [this] { answer(m_funcCancel); });
    connect(AddTextButton(buttons, "pBtn_OK", kButtonSize, tr("OK ")), &QPushButton::clicked, this,
            [this] { answer(m_funcConfirm); });

    auto* column = MakeLayout<QVBoxLayout>(this, {24, 16, 24, 20}, 6);
    column->addLayout(question, 1);
    column->addLayout(buttons);
    setMinimumSize(250, 140);
}

void PopupMessageBox::answer(const std::function<bool()>& handler) {
    if (!handler || handler())
        parentWidget()->close();
}

#include "FmNoItems.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QVBoxLayout>

FmNoItems::FmNoItems(QWidget* parent) : QFrame(parent) {
    setObjectName("FmNoItems");
    auto* column = MakeLayout<QVBoxLayout>(this, {10, 120, 10, 0}, 16);
    AddLabel(column, "lab_Pic", {}, {261, 150})->setPixmap(QPixmap(":/Zerano/Assets/Image/pic_nodevice.png"));
    m_description = AddLabel(column, "lab_Desc", tr("You have not add polling task"));
    m_description->setAlignment(Qt::AlignCenter);
    m_add = AddTextButton(column, "pBtn_Add", {160, 36}, tr("Add"));
    column->setAlignment(m_add, Qt::AlignHCenter);
    column->addStretch();
    connect(m_add, &QPushButton::clicked, this, &FmNoItems::signalAddAction);
}

void FmNoItems::SetText(const QString& description, const QString& buttonText) {
    m_description->setText(description);
    m_add->setText(buttonText);
}

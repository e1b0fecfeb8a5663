#include "FormCard.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegExpValidator>

namespace {

constexpr QSize kCloseSize{26, 26};
constexpr QSize kFieldSize{218, 30};
constexpr QSize kButtonSize{122, 36};

} // namespace

FormCard::FormCard(const char* name, const QString& title, QSize size, QWidget* parent)
    : QFrame(parent), m_titleBar(MakeNamed<QWidget>("wgt_Title", this)),
      m_titleRow(MakeLayout<QHBoxLayout>(nullptr, {}, 6)), m_fields(MakeLayout<QFormLayout>(nullptr, {}, 16)) {
    setObjectName(name);
    setFixedSize(size);

    m_titleBar->setFixedHeight(47);
    auto* bar = MakeLayout<QHBoxLayout>(m_titleBar, {14 + kCloseSize.width(), 0, 14, 0});
    AddLabel(m_titleRow, "lab_Title", title);
    bar->addStretch();
    bar->addLayout(m_titleRow);
    bar->addStretch();
    connect(AddIconButton(bar, "pBtn_Close", kCloseSize), &QPushButton::clicked, this, &FormCard::cancel);

    auto* errorRow = MakeLayout<QHBoxLayout>(nullptr, {}, 6);
    m_errorIcon = AddLabel(errorRow, "lab_IcoError", {}, {14, 14});
    m_errorIcon->setPixmap(QPixmap(":/Zerano/Assets/Image/HomeMenu/ico_tips.png"));
    m_errorIcon->hide();
    m_errorText = AddLabel(errorRow, "lab_ErrorDesc");
    m_errorText->setWordWrap(true);
    m_errorText->hide();

    auto* center = MakeNamed<QFrame>("fm_Center", this);
    m_fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fields->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* band = MakeLayout<QVBoxLayout>(center, {24, 28, 24, 8});
    band->addLayout(m_fields);
    band->addStretch();
    band->addLayout(errorRow);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_titleBar);
    column->addWidget(center, 1);
}

void FormCard::addBesideTitle(QWidget* widget) {
    m_titleRow->addWidget(widget);
}

void FormCard::addRow(const QString& label, QWidget* field) {
    m_fields->addRow(label, field);
}

QLineEdit* FormCard::addField(const char* name, const QString& label) {
    auto* field = MakeNamed<QLineEdit>(name, this, kFieldSize);
    addRow(label, field);
    return field;
}

QLineEdit* FormCard::addPasswordField(const QString& label) {
    QLineEdit* field = addField("lEdt_Password", label);
    field->setEchoMode(QLineEdit::Password);
    field->setValidator(new QRegExpValidator(QRegExp(kPasswordPattern), field));
    return field;
}

void FormCard::addButtons(const char* submitName, const QString& submitText) {
    auto* row = MakeLayout<QHBoxLayout>(nullptr, {0, 14, 0, 14}, 16);
    row->addStretch();
    QPushButton* submitButton = AddTextButton(row, submitName, kButtonSize, submitText);
    submitButton->setDefault(true);
    connect(submitButton, &QPushButton::clicked, this, &FormCard::submit);
    connect(AddTextButton(row, "pBtn_Cancel", kButtonSize, tr("Cancel")), &QPushButton::clicked, this,
            &FormCard::cancel);
    row->addStretch();
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void FormCard::showError(const QString& text) {
    m_errorText->setText(text);
    m_errorText->show();
    m_errorIcon->show();
}

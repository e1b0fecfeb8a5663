#include "ZrMessageBox.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr QSize kSize{424, 142};
constexpr int kTitleHeight = 41;

} // namespace

ZrMessageBox::ZrMessageBox(QWidget* parent)
    : QWidget(parent), m_top(MakeNamed<QWidget>("wgt_Top", this)), m_title(MakeNamed<QLabel>("lab_Title", m_top)),
      m_icon(MakeNamed<QLabel>("lab_Icon", this, {22, 20})), m_text(MakeNamed<QLabel>("lab_Desc", this)) {
    setObjectName("ZrMessageBox");
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kSize);

    QPushButton* confirm = makeButton("pBtn_Confirm", tr("Confirm"), kConfirmed);
    m_cancel = makeButton("pBtn_Cancel", tr("Cancel"), kCancelled);
    QPushButton* close = makeButton("pBtn_Close", {}, kCancelled);
    close->setFixedSize(13, 12);
    close->setFocusPolicy(Qt::NoFocus);

    m_top->setFixedHeight(kTitleHeight);
    auto* titleRow = MakeLayout<QHBoxLayout>(m_top);
    titleRow->addWidget(m_title, 1, Qt::AlignBottom);
    titleRow->addWidget(close);

    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    auto* textRow = MakeLayout<QHBoxLayout>(nullptr, {0, 8, 16, 8}, 8);
    textRow->addWidget(m_icon);
    textRow->addWidget(m_text, 1);

    auto* buttonRow = MakeLayout<QHBoxLayout>(nullptr, {0, 0, 16, 16}, 16);
    buttonRow->addStretch();
    buttonRow->addWidget(confirm);
    buttonRow->addWidget(m_cancel);

    auto* column = MakeLayout<QVBoxLayout>(this, {26, 0, 13, 0});
    column->addWidget(m_top);
    column->addLayout(textRow, 1);
    column->addLayout(buttonRow);
}

QPushButton* ZrMessageBox::makeButton(const char* name, const QString& text, int result) {
    auto* button = MakeNamed<QPushButton>(name, this);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, result] {
        m_nResult = result;
        emit signalClose();
    });
    return button;
}

void ZrMessageBox::SetContent(Icon icon, const QString& title, const QString& text, bool showCancel) {
    m_title->setText(title);
    m_text->setText(text);
    m_icon->setPixmap(QPixmap(kMessageBoxIcons[icon]));
    m_cancel->setVisible(showCancel);
    ensurePolished();
    setFixedHeight(std::max(kSize.height(), layout()->totalHeightForWidth(kSize.width())));
}

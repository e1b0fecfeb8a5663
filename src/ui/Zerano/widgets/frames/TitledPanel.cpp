/*
 * Builds the card's two stacked parts: a title bar of fixed height, whose close button only emits
 * `signalClose`, and an empty body layout for subclasses to fill; whoever hosts the panel has to
 * do the closing.
 */
#include "TitledPanel.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TitledPanel::TitledPanel(const QString& title, QWidget* parent)
    : QWidget(parent), m_titleBar(MakeNamed<QWidget>("wgtPanelTitle", this)), m_body(MakeLayout<QVBoxLayout>(nullptr)) {
    // A plain QWidget subclass paints no style-sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    auto* label = MakeNamed<QLabel>("labelTitle", m_titleBar);
    label->setText(title);
    auto* close = MakeNamed<QPushButton>("pBtnClose", m_titleBar, {22, 22});
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &TitledPanel::signalClose);

    m_titleBar->setFixedHeight(48);
    auto* titleRow = MakeLayout<QHBoxLayout>(m_titleBar, {20, 0, 14, 0});
    titleRow->addWidget(label, 1);
    titleRow->addWidget(close);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_titleBar);
    column->addLayout(m_body, 1);
}

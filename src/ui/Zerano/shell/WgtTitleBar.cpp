/*
 * Lays out the title bar in one row and turns its buttons into signals or window commands. Logging
 * in, logging off and closing are only announced, so the owner decides what follows. The owner
 * also reports back: it tells the bar who is signed in and which state the window has, and the bar
 * changes its buttons to suit.
 */
#include "WgtTitleBar.h"

#include "src/ui/Zerano/widgets/RoundPicLabel.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>

WgtTitleBar::WgtTitleBar(QWidget* parent)
    : QWidget(parent), m_account(MakeNamed<QLabel>("lab_Account", this)),
      m_pleaseLogin(MakeNamed<QPushButton>("pBtn_PleaseLogin", this)),
      m_logOff(makeIconButton("pBtn_Ex", tr("Logout"))), m_maximize(makeIconButton("pBtn_Max", {})) {
    setFixedHeight(kHeight);
    auto* title = MakeNamed<QLabel>("lab_Title", this);
    title->setText(tr("ZDESK"));
    auto* avatar = MakeNamed<RoundPicLabel>("lab_Avatar", this, {40, 40});
    avatar->setPixmap(QPixmap(":/Zerano/Assets/Image/ico_Avatar.png"));
    // Shows the account name letter for letter; otherwise a name that looks like HTML would be
    // rendered.
    m_account->setTextFormat(Qt::PlainText);
    m_pleaseLogin->setText(tr("Please Login"));
    m_pleaseLogin->setCursor(Qt::PointingHandCursor);
    m_pleaseLogin->setFocusPolicy(Qt::NoFocus);
    QPushButton* minimize = makeIconButton("pBtn_Min", tr("Minimize"));
    QPushButton* close = makeIconButton("pBtn_Close", tr("Close"));

    auto* row = MakeLayout<QHBoxLayout>(this, {20, 0, 20, 0}, 10);
    row->addWidget(MakeNamed<QWidget>("wgt_Icon", this, {175, 37}));
    row->addWidget(title, 1, Qt::AlignVCenter);
    for (QWidget* item : std::initializer_list<QWidget*>{avatar, m_account, m_pleaseLogin, m_logOff})
        row->addWidget(item);
    row->addSpacing(30);
    for (QWidget* button : {minimize, m_maximize, close})
        row->addWidget(button);

    connect(m_pleaseLogin, &QPushButton::clicked, this, &WgtTitleBar::signalLogin);
    connect(m_logOff, &QPushButton::clicked, this, &WgtTitleBar::signalLogOff);
    // window() is evaluated here, once, so the bar must already have its final top-level window as
    // an ancestor.
    connect(minimize, &QPushButton::clicked, window(), &QWidget::showMinimized);
    connect(m_maximize, &QPushButton::clicked, this, &WgtTitleBar::slotMaxButtonClicked);
    connect(close, &QPushButton::clicked, this, &WgtTitleBar::signalClose);
    ShowSignedOut();
    ShowWindowState(Qt::WindowNoState);
}

QPushButton* WgtTitleBar::makeIconButton(const char* name, const QString& toolTip) {
    auto* button = MakeNamed<QPushButton>(name, this, {24, 24});
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void WgtTitleBar::ShowSignedIn(const QString& account) {
    m_account->setText(account);
    m_pleaseLogin->hide();
    m_account->show();
    m_logOff->show();
}

void WgtTitleBar::ShowSignedOut() {
    m_account->hide();
    m_logOff->hide();
    m_pleaseLogin->show();
}

void WgtTitleBar::ShowWindowState(Qt::WindowStates state) {
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    // A window that is only minimised or full-screen leaves the button as it is; one minimised
    // while maximised carries both flags and still shows Restore.
    if (!maximized && state != Qt::WindowNoState)
        return;
    m_maximize->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
    SetStyleProperty(m_maximize, "status", maximized ? "max" : "normal");
}

void WgtTitleBar::slotMaxButtonClicked() {
    // The button's look is not touched here; it follows when the owner reports the new state
    // through ShowWindowState.
    if (window()->isMaximized())
        window()->showNormal();
    else
        window()->showMaximized();
}

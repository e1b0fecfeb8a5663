#include "WgtPageFrame.h"

#include "ConfigurationCheck.h"
#include "LoadingIndicator.h"
#include "PageUrl.h"
#include "PageView.h"
#include "src/common/ZrJournal/LogQt.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrPageLink/PageApi.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr zr::Logger kLog{"ZrUiCommon"};
constexpr QSize kCloseButtonSize{26, 26};
constexpr int kTitleHeight = 48;
constexpr int kRightColumnWidth = 35;

} // namespace

bool WgtPageFrame::InitPageApi() {
    const PageApi& api = BindPageApi();
    for (const QString& function : api.missing)
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, function, tr("page api not found"), nullptr,
                                                  false);
    return api.loaded;
}

WgtPageFrame::WgtPageFrame(QWidget* parent)
    : QWidget(parent), m_titleBar(MakeNamed<QWidget>("wgtTitle", this)),
      m_title(MakeNamed<QLabel>("labTitle", m_titleBar)), m_rightColumn(MakeNamed<QWidget>("wgtRightTitle", this)),
      m_body(MakeNamed<QWidget>("wgtBody", this)), m_view(new PageView(m_body)), m_loading(new LoadingIndicator(this)) {
    setObjectName("Zdesk");
    setWindowTitle("Halvio管理版");
    setAttribute(Qt::WA_StyledBackground);
    buildForm();

    connect(JsBridgeInst(), &ZrPageLink::signalLoginResult, this, &WgtPageFrame::slotLoginResult);
    connect(m_view, &PageView::signalCloseWidget, this, &QWidget::close);
    connect(m_view, &PageView::signalLoadFinish, m_loading, &LoadingIndicator::Stop);
    connect(m_loading, &LoadingIndicator::signalTimeout, this, [this] {
        const QString problem = ConfigurationProblem();
        if (!problem.isEmpty())
            reportFailure(problem);
        else
            reportFailure(m_showsLogin ? tr("Load login window failed,please check the network status of your computer")
                                       : tr("Request failed. Please check the status of the computer networking"));
    });
}

void WgtPageFrame::buildForm() {
    m_titleBar->setFixedHeight(kTitleHeight);
    auto* titleRow = MakeLayout<QHBoxLayout>(m_titleBar, {12 + kCloseButtonSize.width(), 0, 12, 0});
    titleRow->addWidget(m_title, 1, Qt::AlignCenter);
    titleRow->addWidget(makeCloseButton("pBtnClose"));

    m_rightColumn->setFixedWidth(kRightColumnWidth);
    MakeLayout<QVBoxLayout>(m_rightColumn, {0, 9, 9, 0})->addWidget(makeCloseButton("pBtnRightClose"), 0, Qt::AlignTop);

    auto* grid = MakeLayout<QGridLayout>(this, {2, 2, 2, 2});
    grid->addWidget(m_titleBar, 0, 0);
    grid->addWidget(m_body, 1, 0);
    grid->addWidget(m_rightColumn, 1, 1);
}

QWidget* WgtPageFrame::makeCloseButton(const char* name) {
    auto* button = MakeNamed<QPushButton>(name, this, kCloseButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, &QWidget::close);
    return button;
}

void WgtPageFrame::ShowLoginWidget() {
    _StruUserInfo user;
    DatabaseInstance()->QueryUserInfo(user);
    PageUrl url(zr::H5URL_TYPE_LOGIN);
    url.addVersionAndTime()
        .add("language", zr::GetLanguage() == "chinese" ? "zh" : "en")
        .add("org_type", "1")
        .add("username", user.user_name);
    if (user.auto_login == 1)
        url.add("password", user.pass_word);
    kLog.info("===ShowLoginWidget===:{}", url.toString());

    m_showsLogin = true;
    load(url);
}

void WgtPageFrame::ShowEventListWidget(const std::string& deviceId, const std::string& token, const QString& deviceName,
                                       const QString& shareId) {
    PageUrl url(zr::H5URL_TYPE_EVENT_LIST);
    url.add("deviceId", deviceId)
        .add("token", shareId.isEmpty() ? token : GetShareToken(shareId.toStdString()))
        .add("gb_flag", deviceId.find("gb") != std::string::npos ? "true" : "false")
        .add("deviceName", deviceName)
        .add("shareId", shareId);
    kLog.info("ShowEventListWidget:{}", url.toString());

    m_showsLogin = false;
    m_title->setText(tr("EventList"));
    load(url);
}

void WgtPageFrame::load(const PageUrl& url) {
    m_titleBar->setVisible(!m_showsLogin);
    m_rightColumn->setVisible(m_showsLogin);
    resize(url.windowSize());
    if (!m_view->Load(url.toString())) {
        QTimer::singleShot(0, this,
                           [this] { reportFailure(tr("The component that shows web pages could not be loaded.")); });
        return;
    }
    if (localConfigInstance()->GetShowDevTool() == "true")
        m_view->ShowDevTools();
    m_view->SetVisible(true);
    m_loading->Start();
}

void WgtPageFrame::slotLoginResult(bool bLoginSucc) {
    // The page has done its share; the card waits for the client's own sign-in, whose outcome its owner hears.
    if (!bLoginSucc)
        close();
    else if (m_showsLogin)
        m_loading->StartWithoutTimeout();
}

void WgtPageFrame::reportFailure(const QString& message) {
    const QPointer self(this);
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, tr("Error"), message, nullptr, true);
    if (self)
        close();
}

void WgtPageFrame::closeEvent(QCloseEvent*) {
    m_loading->Stop();
    emit signalClose();
}

#include "WgtSetting.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kEmptySize{63, 42};
constexpr int kHeightPerEntry = 30;

} // namespace

template <class Sender, class Signal>
QPushButton* WgtSetting::addEntry(const char* name, const QString& text, Sender* sender, Signal signal) {
    auto* button = MakeNamed<QPushButton>(name, m_panel);
    button->setText(text);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setCursor(Qt::PointingHandCursor);
    m_panel->layout()->addWidget(button);
    // Hiding comes first: what the entry opens may run an event loop of its own.
    connect(button, &QPushButton::clicked, this, &QWidget::hide);
    connect(button, &QPushButton::clicked, sender, signal);
    return button;
}

WgtSetting::WgtSetting(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_panel(MakeNamed<QFrame>("fm_SettingMenu", this)) {
    MakeTranslucent(this);
    MakeLayout<QVBoxLayout>(this)->addWidget(m_panel);
    MakeLayout<QVBoxLayout>(m_panel, {0, 8, 0, 8});

    m_paths = addEntry("pBtnSetting", tr("设置"), this, &WgtSetting::signalShowPathSettingWnd);
    m_changePassword = addEntry("pBtnChgPswd", tr("修改密码"), this, &WgtSetting::signalShowChgPswdWnd);
    m_checkUpdate = addEntry("pBtnCheckUpdate", tr("检查更新"), ZrDataCore::Instance(), &ZrDataCore::signalCheckUpdate);
    addEntry("pBtnFeedBack", tr("意见反馈"), this, &WgtSetting::signalFeedBack);
    m_about = addEntry("pBtnAbout", tr("关于"), this, &WgtSetting::signalShowAboutWnd);
    m_language = addEntry("pBtnChgLanguage", tr("切换语言"), this, &WgtSetting::signalChangeLanguage);
    SetLoginState(false);
}

void WgtSetting::SetLoginState(bool loggedIn) {
    for (QPushButton* button : {m_changePassword, m_checkUpdate}) {
        button->setVisible(loggedIn);
        button->setEnabled(loggedIn);
    }
    ResizeToItems();
}

void WgtSetting::ResizeToItems() {
    QSize entries(0, 0);
    for (const QPushButton* button : {m_paths, m_changePassword, m_checkUpdate, m_about, m_language}) {
        if (!button->isEnabled())
            continue;
        button->ensurePolished();
        entries.rwidth() = std::max(entries.width(), button->fontMetrics().horizontalAdvance(button->text()));
        entries.rheight() += kHeightPerEntry;
    }
    setFixedSize(kEmptySize + entries);

    // This edition does not offer these two.
    m_about->hide();
    m_language->hide();
}

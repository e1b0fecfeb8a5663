#include "UpdatePages.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace {

QLabel* makeLabel(const char* name, const QString& text = {}, Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = MakeNamed<QLabel>(name, nullptr);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setText(text);
    return label;
}

QPushButton* makeButton(const char* name, const QString& text) {
    auto* button = MakeNamed<QPushButton>(name, nullptr);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

/// The logo with the items centred under it.
void stackUnderLogo(QVBoxLayout* column, std::initializer_list<QWidget*> items) {
    column->setContentsMargins(24, 12, 24, 16);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(MakeNamed<QLabel>("labelLogo", nullptr, {60, 60}), 0, Qt::AlignHCenter);
    for (QWidget* item : items)
        column->addWidget(item, 0, qobject_cast<QLabel*>(item) ? Qt::Alignment() : Qt::AlignHCenter);
    column->addStretch();
}

} // namespace

WgtCheckUpdate::WgtCheckUpdate(QWidget* parent)
    : TitledPanel(tr("检查更新"), parent), m_status(makeLabel("labelUpdateStatus")) {
    QPushButton* sure = makeButton("pBtnSure", tr("Sure"));
    connect(sure, &QPushButton::clicked, this, &TitledPanel::signalClose);
    stackUnderLogo(body(),
                   {m_status, makeLabel("labelCurrVersion", tr("current version") + ": " + zr::kClientVersion), sure});
}

void WgtCheckUpdate::SetStatus(const QString& text) {
    m_status->setText(text);
}

WgtUpdateDetail::WgtUpdateDetail(QWidget* parent)
    : TitledPanel(tr("检查更新"), parent), m_status(makeLabel("labUpdateStatus", {}, Qt::AlignLeft)),
      m_detail(makeLabel("labUpdateDetail", {}, Qt::AlignLeft | Qt::AlignTop)) {
    auto* notes = MakeNamed<QWidget>("wgtNotes", nullptr);
    auto* column = MakeLayout<QVBoxLayout>(notes, {20, 16, 20, 0}, 8);
    column->addWidget(m_status);
    column->addWidget(makeLabel("label", tr("更新内容："), Qt::AlignLeft));
    column->addWidget(m_detail, 1);
    auto* scrollArea = MakeNamed<QScrollArea>("scrollArea", this);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(notes);

    QPushButton* update = makeButton("pBtnUpdate", tr("立即更新"));
    QPushButton* later = makeButton("pBtnCancel", tr("稍后更新"));
    connect(update, &QPushButton::clicked, this, &WgtUpdateDetail::signalUpdateNow);
    connect(later, &QPushButton::clicked, this, &TitledPanel::signalClose);
    auto* buttons = MakeLayout<QHBoxLayout>(nullptr, {20, 14, 20, 14}, 12);
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(later);

    body()->addWidget(scrollArea, 1);
    body()->addLayout(buttons);
}

void WgtUpdateDetail::SetNewVersion(const QString& version) {
    m_status->setText(tr("Find new version:") + version);
}

void WgtUpdateDetail::SetUpdateContent(const QString& text) {
    m_detail->setText(text);
}

WgtUpdateProgress::WgtUpdateProgress(QWidget* parent)
    : TitledPanel(tr("版本更新"), parent), m_bar(MakeNamed<QProgressBar>("pBarUpdate", this, {246, 14})) {
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    stackUnderLogo(body(), {m_bar, makeLabel("label", tr("新版本更新中"))});
    body()->setSpacing(18);
}

void WgtUpdateProgress::slotSetProgress(double percent) {
    if (percent >= 0 && percent <= 100)
        m_bar->setValue(static_cast<int>(percent));
}

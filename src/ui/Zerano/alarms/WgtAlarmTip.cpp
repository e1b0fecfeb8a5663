#include "WgtAlarmTip.h"

#include "AlarmTime.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/alarms/AlarmCloud.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr QSize kSize{318, 64};
constexpr int kTop = 60;
constexpr int kMessageWidth = 248;
constexpr int kMessageLines = 2;
constexpr int kSlideMs = 2000;
constexpr auto kLifeCheckPeriod = 1s;
/// The pop-up goes on the first check at least this many whole seconds after it came.
constexpr qint64 kLifetimeSeconds = 6;
constexpr int kClipSecondsBefore = 65;
constexpr int kClipSecondsAfter = 30;

Q_GLOBAL_STATIC(QThreadPool, kAlarmTipThreadPool)

/// The pop-up on the screen, if any.
QPointer<WgtAlarmTip> g_shownTip;

void completeAndStore(StruAlarmMsgInfo alarm) {
    if (const auto event = zr::alarms::resolveEvent(alarm, zr::alarms::RegionChoice::FirstWithEvents)) {
        alarm.event_id = event->event_id;
        alarm.start_datetime = event->start_datetime;
        alarm.end_datetime = event->end_datetime;
        alarm.url = event->url;
    }
    DatabaseInstance()->InsertAlarmInfo(alarm);
    ZrDataCore::Instance()->FinishAlarm();
}

/// The text broken at words into lines of that width, the last of them elided where the text goes on.
QString fitLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    int rest = 0;
    layout.beginLayout();
    while (shown.size() < lines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
        rest = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (rest < text.size())
        shown << QFontMetrics(font).elidedText(text.mid(rest).trimmed(), Qt::ElideRight, width);
    return shown.join('\n');
}

} // namespace

WgtAlarmTip::WgtAlarmTip(QWidget* parent, Clock secondsNow)
    // Past the window manager, which would take the keyboard for it and keep it from starting beyond the screen's edge.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_secondsNow(std::move(secondsNow)), m_createdSeconds(m_secondsNow()) {
    setObjectName("WgtAlarmTip");
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_ShowWithoutActivating);
    MakeTranslucent(this);

    auto* panel = MakeNamed<QFrame>("fm_Background", this, kSize);
    m_icon = MakeNamed<QLabel>("labelIcon", panel, {30, 30});
    m_time = MakeNamed<QLabel>("labelTime", panel);
    m_message = MakeNamed<QLabel>("labelMessage", panel);
    m_message->setTextFormat(Qt::PlainText);
    // Room for two lines of message: the English one does not fit in one.
    auto* grid = MakeLayout<QGridLayout>(panel, {16, 6, 9, 6}, 2);
    grid->addWidget(m_icon, 0, 0, 2, 1);
    grid->addWidget(m_time, 0, 1);
    grid->addWidget(m_message, 1, 1);

    // Ticks on while a modal window, such as the clip opened from here, runs its own loop.
    connect(&m_lifeTimer, &QTimer::timeout, this, &WgtAlarmTip::checkLifetime);
    m_lifeTimer.start(kLifeCheckPeriod);
}

qint64 WgtAlarmTip::wallClockSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

void WgtAlarmTip::checkLifetime() {
    if (m_secondsNow() - m_createdSeconds >= kLifetimeSeconds)
        close();
}

void WgtAlarmTip::SetTimeText(const QString& text) {
    m_time->setText(text);
}

void WgtAlarmTip::SetDeviceName(const QString& message) {
    m_message->ensurePolished();
    m_message->setText(fitLines(message, m_message->font(), kMessageWidth, kMessageLines));
}

void WgtAlarmTip::SetAlarmType(int type) {
    SetStyleProperty(m_icon, "alarmType", type);
}

void WgtAlarmTip::SetAlarmInfo(const StruAlarmMsgInfo& alarm) {
    m_alarm = alarm;
    kAlarmTipThreadPool->start([alarm] { completeAndStore(alarm); });
}

void WgtAlarmTip::ShowAnimated() {
    const QPoint outside = screen()->geometry().topRight() + QPoint(1, kTop);
    const QPoint inside = outside - QPoint(width(), 0);
    // Pop-ups at one place would lie on each other, half slid in and unreadable, when alarms come in a flood. So the
    // newest takes the place of the one shown, and goes on from where that one had come.
    QPoint start = outside;
    if (g_shownTip && g_shownTip != this && g_shownTip->isVisible()) {
        start = g_shownTip->pos();
        g_shownTip->close();
    }
    g_shownTip = this;
    move(start);
    show();
    if (start == inside)
        return;
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kSlideMs * (start.x() - inside.x()) / width());
    slide->setStartValue(start);
    slide->setEndValue(inside);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WgtAlarmTip::mousePressEvent(QMouseEvent*) {
    const QString name = QString::fromStdString(m_alarm.device_name);
    const QDateTime time = parseAlarmTime(m_alarm.start_datetime);
    if (m_hasService)
        emit signalPlayEventVideo(time.addSecs(-kClipSecondsBefore).toString(kAlarmTimeFormat),
                                  time.addSecs(kClipSecondsAfter).toString(kAlarmTimeFormat),
                                  QString::fromStdString(m_alarm.device_id), name, m_alarm.alarm_type);
    else
        emit signalShowNoServiceWnd(name, m_alarm.alarm_type);
}

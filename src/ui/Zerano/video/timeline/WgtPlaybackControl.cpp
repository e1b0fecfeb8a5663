/*
 * Draws the playback timeline as a strip that slides beneath a fixed centre line, and turns drags,
 * step buttons and calendar picks into requests to the core. Painting, dragging and the player's
 * reports share m_axis, which holds the time under the line, the scale and the displayed day. A
 * seek moves the axis at once and is then emitted; later reports from the player move it on,
 * except while m_drag is set. The core delivers the recordings and events to paint, and the
 * control is disabled while it fetches them.
 */
#include "WgtPlaybackControl.h"

#include "WgtTimelineTip.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>

namespace {

constexpr int kWidthBesideAxis = 154;
constexpr int kBandHeight = 42;
constexpr QSize kStepButton{55, 41};
// A label is centred on its tick in a box of twice this width.
constexpr int kLabelHalfWidth = 20;
/// The separators to the left of the forward, date and zoom buttons, from the right edge.
constexpr int kSeparatorsFromRight[] = {239, 183, 128};

constexpr QRgb kLineColour = 0xE5E5E5;
constexpr QRgb kLabelColour = 0x666666;
constexpr QRgb kSectionColour = 0xD3F0FF;
constexpr QRgb kEventColour = 0x5DC5FA;

// The computer's own offset, which serves until a camera's offset is known.
int localOffsetSeconds() {
    return QDateTime::currentDateTime().offsetFromUtc();
}

} // namespace

WgtPlaybackControl::WgtPlaybackControl(QWidget* parent)
    : QWidget(parent),
      m_player(ZrCore::Instance()->GetPlaybackVideoManager()), m_axis{.utcOffsetSeconds = localOffsetSeconds()},
      m_calendar(new WgtPopup<QCalendarDateWidget>(this)), m_tip(new WgtTimelineTip(this)) {
    setObjectName("WgtPlaybackControl");
    setFixedHeight(70);
    buildButtons();
    connectCore();

    m_calendar->m_pWidget->setLocale(zr::GetLanguage() == "chinese" ? QLocale::Chinese : QLocale::English);
    // Only asks the core for the day. The axis moves later, when the player reports a date or the
    // new recordings arrive.
    connect(m_calendar->m_pWidget, &QCalendarDateWidget::signalSetCalendarTime, this, [this](const QDateTime& day) {
        m_calendar->hide();
        ZrCore::Instance()->SetCurrentPlaybackDateAsync(day);
    });
}

void WgtPlaybackControl::buildButtons() {
    // The bottom margin of 28 leaves 42 of the 70 pixels to the buttons, which is the height of
    // the band. The scale is painted below it.
    auto* row = MakeLayout<QHBoxLayout>(this, {0, 0, 18, 28});
    // One step is one tick at the current zoom, held within the displayed day: with ticks of an
    // hour, a step back from 00:30 ends at 00:00.
    connect(AddIconButton(row, "pBtn_Backward", kStepButton), &QPushButton::clicked, this,
            [this] { seekTo(std::max(m_axis.time - m_axis.tickMs(), m_axis.dayStart)); });
    row->addStretch();
    connect(AddIconButton(row, "pBtn_Forward", kStepButton), &QPushButton::clicked, this,
            [this] { seekTo(std::min(m_axis.time + m_axis.tickMs(), m_axis.dayEnd())); });
    m_datePicker = AddIconButton(row, "pBtn_DatePicker", kStepButton, tr("Date Selection"));
    connect(m_datePicker, &QPushButton::clicked, this, &WgtPlaybackControl::slotPickDate);

    auto* zoom = MakeNamed<QSlider>("sld_TimeSpan", this, {48, 24});
    zoom->setOrientation(Qt::Horizontal);
    // The value is an index into the zoom table. It starts at 0, as m_axis.zoomLevel does, so the
    // two agree before the first change.
    zoom->setRange(0, int(kTimeBarZoomMinutes.size()) - 1);
    zoom->setPageStep(1);
    row->addSpacing(15);
    // QSlider keeps its value within the range, so at either end these two buttons do nothing.
    connect(AddIconButton(row, "pBtn_Reduce", {24, 24}), &QPushButton::clicked, zoom,
            [zoom] { zoom->setValue(zoom->value() - 1); });
    row->addWidget(zoom);
    connect(AddIconButton(row, "pBtn_Enlarge", {24, 24}), &QPushButton::clicked, zoom,
            [zoom] { zoom->setValue(zoom->value() + 1); });
    connect(zoom, &QSlider::valueChanged, this, [this](int level) {
        m_axis.zoomLevel = level;
        update();
    });
}

void WgtPlaybackControl::connectCore() {
    ZrCore* core = ZrCore::Instance();
    connect(this, &WgtPlaybackControl::signalChangePlaybackTime, core, &ZrCore::SetCurrentPlaybackTime);
    // A disabled widget gets no mouse input, so the user cannot seek until the list has arrived.
    connect(core, &ZrCore::signalGetSectionAndEventListStart, this, [this] { setEnabled(false); });
    connect(core, &ZrCore::signalGetSectionAndEventListFinish, this,
            &WgtPlaybackControl::slotGetSectionAndEventListFinish);
    connect(core, &ZrCore::signalChangePlaybackUtcOffset, this, &WgtPlaybackControl::slotUtcOffsetChange);

    // During a drag the player's reports would move the axis under the pointer.
    connect(m_player, &VideoManagerPlus::signalUIChangeTimelineTime, this, [this](ZrInt64 time) {
        if (!m_drag)
            m_axis.time = time;
        update();
    });
    // Unlike a time report, this one also makes the day of that time the displayed one, which
    // moves the limits for steps and drags.
    connect(m_player, &VideoManagerPlus::signalUIChangeTimelineDate, this, [this](ZrInt64 time) {
        if (!m_drag)
            m_axis.showDayOf(time);
        update();
    });

    connect(core, &ZrCore::signalVideoModeChange, this, [this](VIDEO_MODE mode) {
        if (mode == VIDEO_MODE_PLAYBACK) {
            // Stays disabled until a play status arrives that shows a device to pick a date for.
            m_datePicker->setEnabled(false);
            clearRecordings();
        }
    });
    connect(core, &ZrCore::signalPlayStatusChange, this, [this](PLAY_STATUS_E status, const QVariant& reason) {
        // Other failures leave the button enabled, so the user can try another day after a play
        // that failed.
        const bool noneSelected = status == PLAY_STATUS_FAILED && reason.toInt() == zr::kErrorNoDeviceSelected;
        m_datePicker->setEnabled(status != PLAY_STATUS_NONE && !noneSelected);
    });
    connect(core, &ZrCore::signalLogout, this, [this] {
        clearRecordings();
        slotUtcOffsetChange(localOffsetSeconds());
    });
}

// Moves only the axis and emits nothing, so the player does not seek. At an offset of +8 hours,
// noon is 04:00 UTC, and the displayed day starts at 16:00 UTC of the day before.
void WgtPlaybackControl::ResetPlaybackTime() {
    const QDateTime noon(camerasToday(), QTime(12, 0), Qt::OffsetFromUTC, m_axis.utcOffsetSeconds);
    m_axis.showDayOf(noon.toMSecsSinceEpoch());
    update();
}

void WgtPlaybackControl::ResetCalendarDate() {
    m_calendar->m_pWidget->setMaximumDate(camerasToday());
    m_calendar->m_pWidget->setSelectedDate(camerasToday());
}

// The date on the camera's clock, which can differ from the computer's: at 20:00 UTC, a camera at
// +8 hours already has the next day.
QDate WgtPlaybackControl::camerasToday() const {
    return QDateTime::currentDateTime().toOffsetFromUtc(m_player->GetUtcOffsetSeconds()).date();
}

void WgtPlaybackControl::slotUtcOffsetChange(int seconds) {
    // Must be set first, because ResetPlaybackTime computes noon and the start of the day from it.
    m_axis.utcOffsetSeconds = seconds;
    ResetPlaybackTime();
    ResetCalendarDate();
}

void WgtPlaybackControl::clearRecordings() {
    m_sections.clear();
    m_events.clear();
    update();
}

void WgtPlaybackControl::slotGetSectionAndEventListFinish(const std::vector<SPECIFIC_REGION>& sections,
                                                          const std::vector<SPECIFIC_REGION>& events) {
    setEnabled(true);
    m_sections = sections;
    m_events = events;
    // The offset has to be in place before showDayOf, which uses it to find the start of the day.
    // With no sections the axis stays where it is.
    m_axis.utcOffsetSeconds = m_player->GetUtcOffsetSeconds();
    if (!sections.empty())
        m_axis.showDayOf(sections.front().startTime);
    update();
}

// Does not check the range; the callers keep the time within the displayed day.
void WgtPlaybackControl::seekTo(ZrInt64 time) {
    m_axis.time = time;
    update();
    emit signalChangePlaybackTime(time, false);
}

// Sets the limits anew at each opening, since both today and the player's device may have changed.
void WgtPlaybackControl::slotPickDate() {
    QCalendarDateWidget* calendar = m_calendar->m_pWidget;
    const QDate today = camerasToday();
    calendar->SetUtcOffset(std::chrono::seconds(m_player->GetUtcOffsetSeconds()));
    calendar->setMaximumDate(today);
    const bool expires = m_player->GetTimeLineType() == VIEW_TIMELINE_SERVER && !m_player->IsGbDevice();
    // Today counts as one of the kept days: with 7 days and today the 10th, the earliest choice is
    // the 4th. A count of 0 or less is taken as 1, which leaves only today.
    calendar->setMinimumDate(expires ? today.addDays(1 - std::max(m_player->GetIDVRDays(), 1)) : QDate(1970, 1, 1));

    // Puts the calendar above the control, centred on the left edge of the date button.
    QPoint corner = mapToGlobal({m_datePicker->x() - m_calendar->width() / 2, -m_calendar->height()});
    // Where it would pass the right edge of the screen, it is moved left until it ends at the
    // right edge of the button.
    if (corner.x() + m_calendar->width() > screen()->availableGeometry().right())
        corner.setX(mapToGlobal(m_datePicker->geometry().topRight()).x() - m_calendar->width());
    m_calendar->move(corner);
    m_calendar->show();
}

// Needs m_events sorted with the latest start first, or the binary search finds the wrong one.
// With starts at 300, 200 and 100 and a time of 250, it picks the event from 200 and returns its
// type if that lasts until at least 250, otherwise 0. Only that one event is looked at, even if an
// older one lasts longer.
int WgtPlaybackControl::FindEventType() const {
    const auto event = std::ranges::partition_point(
        m_events, [this](const SPECIFIC_REGION& region) { return region.startTime > m_axis.time; });
    return event != m_events.end() && m_axis.time <= event->endTime ? event->type : 0;
}

void WgtPlaybackControl::refreshTip() {
    m_tip->SetEventType(FindEventType());
    m_tip->SetTime(m_axis.time, m_axis.utcOffsetSeconds);
}

void WgtPlaybackControl::mousePressEvent(QMouseEvent* event) {
    // A second button pressed during a drag must not replace the point where the drag began.
    if (m_drag)
        return;
    m_drag = Drag{event->x(), m_axis.time};
    refreshTip();
    m_tip->move(mapToGlobal({m_axis.centre() - m_tip->width() / 2, -m_tip->height()}));
    m_tip->show();
    setCursor(Qt::ClosedHandCursor);
}

void WgtPlaybackControl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag)
        return;
    const QPoint point(std::clamp(event->x(), TimeAxis::kLeft, TimeAxis::kLeft + m_axis.width),
                       std::clamp(event->y(), 0, height()));
    // Puts the pointer back at the edge of the axis. The move event that this causes lies within
    // the limits, so it does not repeat.
    if (point != event->pos())
        QCursor::setPos(mapToGlobal(point));
    // Counted from the press and not from the last move, so rounding does not add up. With an axis
    // of 720 pixels and ticks of an hour, 12 hours span the axis, and a drag of 60 pixels to the
    // left goes 1 hour forward. The player is not told until the release.
    m_axis.time =
        std::clamp(m_drag->pressTime + m_axis.lengthOf(m_drag->pressX - point.x()), m_axis.dayStart, m_axis.dayEnd());
    refreshTip();
    update();
}

void WgtPlaybackControl::mouseReleaseEvent(QMouseEvent*) {
    // Clears the drag before the seek, so that reports from the player move the axis again. A
    // release without a drag does nothing.
    if (!std::exchange(m_drag, std::nullopt))
        return;
    unsetCursor();
    m_tip->hide();
    // A click without a move comes here too, and seeks to the time at which the axis was held
    // since the press.
    seekTo(m_axis.time);
}

void WgtPlaybackControl::resizeEvent(QResizeEvent*) {
    // At least 1, because TimeAxis divides by the width. A control 800 pixels wide gets an axis of
    // 646.
    m_axis.width = std::max(width() - kWidthBesideAxis, 1);
}

void WgtPlaybackControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(kLineColour);
    painter.drawLine(kStepButton.width(), 0, kStepButton.width(), kBandHeight);
    for (const int distance : kSeparatorsFromRight)
        painter.drawLine(width() - distance, 0, width() - distance, kBandHeight);
    // The order sets what lies on top: events over recordings, and the centre line over both.
    paintRegions(painter, m_sections, kSectionColour);
    paintRegions(painter, m_events, kEventColour);
    paintScale(painter);
    painter.drawPixmap(m_axis.centre() - 4, 0, QPixmap(":/Zerano/Assets/Image/center_line.png"));
}

// The band is the part of the axis that no button covers. In a control 800 pixels wide it runs
// from 56 to 560.
int WgtPlaybackControl::bandLeft() const {
    return kStepButton.width() + 1;
}

int WgtPlaybackControl::bandRight() const {
    return width() - kSeparatorsFromRight[0] - 1;
}

void WgtPlaybackControl::paintRegions(QPainter& painter, const std::vector<SPECIFIC_REGION>& regions,
                                      QRgb colour) const {
    const ZrInt64 bandLeft = this->bandLeft();
    const ZrInt64 bandRight = this->bandRight();
    for (const SPECIFIC_REGION& region : regions) {
        // Clamped while still 64 bits wide, since a region far from the current time can lie
        // beyond the range of int. With a band from 56 to 560, a region from 10 to 100 is cut to
        // 56 to 100, and one from 600 to 700 ends up with left greater than right and is skipped.
        const ZrInt64 left = std::max(m_axis.positionOf(region.startTime), bandLeft);
        const ZrInt64 right = std::min(m_axis.positionOf(region.endTime), bandRight);
        if (left <= right) // however short, a recording gets a pixel
            painter.fillRect(int(left), 0, std::max(int(right - left), 1), kBandHeight, QColor(colour));
    }
}

void WgtPlaybackControl::paintScale(QPainter& painter) const {
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    // Drawn in the line colour that paintEvent has set; the loop below changes the pen.
    painter.drawLine(0, kBandHeight, width(), kBandHeight);

    const ZrInt64 lastTick = m_axis.tickAtOrBefore(m_axis.time);
    // Twelve ticks, from five before the last one passed to six after it. At 10:20 with ticks of
    // an hour, these are 05:00 to 16:00, which covers the visible 04:20 to 16:20.
    for (int tick = 1 - TimeAxis::kTicks / 2; tick <= TimeAxis::kTicks / 2; ++tick) {
        const ZrInt64 time = lastTick + tick * m_axis.tickMs();
        const int x = int(m_axis.positionOf(time));
        // The axis runs on under the buttons at both ends, where a label would be half hidden and read wrong.
        if (x - kLabelHalfWidth < bandLeft() || x + kLabelHalfWidth > bandRight())
            continue;
        // Labels show the time on the camera's clock, whatever the computer's time zone is.
        const auto label = QDateTime::fromMSecsSinceEpoch(time, Qt::OffsetFromUTC, m_axis.utcOffsetSeconds);
        painter.setPen(kLabelColour);
        painter.drawText(QRect(x - kLabelHalfWidth, kBandHeight + 8, 2 * kLabelHalfWidth, 16), Qt::AlignHCenter,
                         label.toString("HH:mm"));
        painter.setPen(kLineColour);
        painter.drawLine(x, kBandHeight, x, kBandHeight + 4);
    }
}

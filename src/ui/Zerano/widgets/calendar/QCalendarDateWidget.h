#pragma once

#include "QCalendarWidgetBase.h"

/// Picks a day. "Sure" reports it with the present time of day in a camera's time zone.
class QCalendarDateWidget : public QCalendarWidgetBase {
    Q_OBJECT

public:
    explicit QCalendarDateWidget(QWidget* parent);

    void SetUtcOffset(std::chrono::seconds offset) { m_utcOffset = offset; }

private:
    void confirm();

    std::chrono::seconds m_utcOffset{0};
};

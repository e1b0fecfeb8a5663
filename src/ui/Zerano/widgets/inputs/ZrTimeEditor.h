#pragma once

#include <QTime>
#include <QWidget>

class QLabel;
class ZrNumberEdit;

/// A time of day, or a length of time, as three number fields with their units.
class ZrTimeEditor : public QWidget {
    Q_OBJECT

public:
    enum EditMode { HoursAndMinutes, MinutesAndSeconds, AllFields };

    explicit ZrTimeEditor(QWidget* parent = nullptr);

    QTime GetTime() const;
    void SetTime(const QTime& time);
    /// Hides the field that the mode lacks, for good.
    void SetEditMode(EditMode mode);

private:
    struct Field {
        ZrNumberEdit* edit;
        QLabel* unit;
    };

    Field addField(const QString& name, const QString& unit, int maximum);

    Field m_hour;
    Field m_minute;
    Field m_second;
};

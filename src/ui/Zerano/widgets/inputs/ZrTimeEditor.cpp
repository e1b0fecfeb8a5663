/*
 * Lays out three number fields in a row, each with its unit, and reads and sets them together as
 * one time.
 */
#include "ZrTimeEditor.h"

#include "ZrNumberEdit.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QHBoxLayout>
#include <QLabel>

ZrTimeEditor::ZrTimeEditor(QWidget* parent) : QWidget(parent) {
    setObjectName("ZrTimeEditor");
    setFixedHeight(40);
    // Must come before `addField`, which adds to this layout.
    MakeLayout<QHBoxLayout>(this, {}, 6);
    m_hour = addField("Hour", tr("hr"), 23);
    m_minute = addField("Min", tr("min"), 59);
    m_second = addField("Sec", tr("sec"), 59);
}

ZrTimeEditor::Field ZrTimeEditor::addField(const QString& name, const QString& unit, int maximum) {
    const Field field{MakeNamed<ZrNumberEdit>("lEdt_" + name, this, {64, 32}), MakeNamed<QLabel>("lab_" + name, this)};
    field.edit->SetRange(maximum, 0);
    field.unit->setText(unit);
    layout()->addWidget(field.edit);
    layout()->addWidget(field.unit);
    return field;
}

// A hidden field counts too: 1:30:45 keeps its 45 seconds when only hours and minutes show.
QTime ZrTimeEditor::GetTime() const {
    return {m_hour.edit->text().toInt(), m_minute.edit->text().toInt(), m_second.edit->text().toInt()};
}

// An invalid time puts -1 in each field, since `SetValue` does not clamp, and `GetTime` then
// returns an invalid time again.
void ZrTimeEditor::SetTime(const QTime& time) {
    m_hour.edit->SetValue(time.hour());
    m_minute.edit->SetValue(time.minute());
    m_second.edit->SetValue(time.second());
}

void ZrTimeEditor::SetEditMode(EditMode mode) {
    if (mode == AllFields)
        return;
    const Field& unused = mode == HoursAndMinutes ? m_second : m_hour;
    unused.edit->hide();
    unused.unit->hide();
}

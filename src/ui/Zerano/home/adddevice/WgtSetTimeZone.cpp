#include "WgtSetTimeZone.h"

#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QListView>

namespace {

/// The first city in the machine's time zone, by whole hours: UTC-05:30 counts as -5.
int proposedCity() {
    return GetIndexByUtcOffset(QDateTime::currentDateTime().offsetFromUtc());
}

} // namespace

bool WgtSetTimeZone::IsCityChosen() {
    return localConfigInstance()->GetCurAddDeviceIndex() != -1;
}

WgtSetTimeZone::WgtSetTimeZone(QWidget* parent)
    : FormCard("WgtSetTimeZone", tr("Set Timezone"), {456, 220}, parent),
      m_cities(MakeNamed<QComboBox>("cbBox_Timezone", this, {314, 30})) {
    // Unlike the box's own view, a plain list follows the style sheet.
    m_cities->setView(new QListView(m_cities));
    for (const CITY_ITEM& city : GetTotalCityItems())
        m_cities->addItem(QString::fromStdString(city.name));
    m_cities->setCurrentIndex(IsCityChosen() ? localConfigInstance()->GetCurAddDeviceIndex() : proposedCity());
    addRow(tr("Timezone"), m_cities);
    addButtons("pBtn_Confirm", tr("Confirm"));
}

void WgtSetTimeZone::submit() {
    localConfigInstance()->SetCurAddDeviceIndex(m_cities->currentIndex());
    localConfigInstance()->SaveJsonFile();
    emit signalClose();
}

void WgtSetTimeZone::cancel() {
    if (IsCityChosen())
        emit signalClose();
    else
        submit();
}

void WgtSetTimeZone::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel))
        cancel();
    else
        FormCard::keyPressEvent(event);
}

/*
 * Gives the settings tests a log of the manager's request signals, a common starting state and
 * helpers for modal dialogs. The log fills itself through connections to the one shared manager
 * for as long as a `Requests` object lives. The dialog helpers have to be called before the step
 * that opens the dialog, since that step may not return until the dialog is closed.
 */
#include "Fixture.h"

#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace test {

Requests::Requests() : m_context(new QObject) {
    MgrPcSetting* manager = MgrPcSetting::instance();
    const auto note = [this](std::string line) { lines.push_back(std::move(line)); };
    // Makes a slot for any signal with one number, bool or enum: the cast lets all of them print
    // alike, so true for the camera status becomes "CameraStatus 1".
    const auto number = [note](const char* name) {
        return
            [note, name](auto value) { note(std::string(name) + " " + std::to_string(static_cast<long long>(value))); };
    };
    QObject::connect(manager, &MgrPcSetting::signalModifyCameraStatus, m_context, number("CameraStatus"));
    QObject::connect(manager, &MgrPcSetting::signalModifyHDStatus, m_context, number("HDStatus"));
    QObject::connect(manager, &MgrPcSetting::signalModifyCameraSound, m_context, number("CameraSound"));
    QObject::connect(manager, &MgrPcSetting::signalModifyStatusLight, m_context, number("StatusLight"));
    QObject::connect(manager, &MgrPcSetting::signalModifyNightVision, m_context, number("NightVision"));
    QObject::connect(manager, &MgrPcSetting::signalModifyCameraImageRotate, m_context, number("ImageRotate"));
    QObject::connect(manager, &MgrPcSetting::signalModifyTimeZone, m_context,
                     [note](const std::string& zone) { note("TimeZone " + zone); });
    QObject::connect(manager, &MgrPcSetting::signalModifyCameraTitle, m_context,
                     [note](const QString& title) { note("CameraTitle [" + title.toStdString() + "]"); });
    QObject::connect(manager, &MgrPcSetting::signalModifyTurnoffSchedule, m_context,
                     [this, note](const zr::TURNOFF_SCHEDULE_SETTING& plan) {
                         plans.push_back(plan);
                         note("TurnoffSchedule " + std::to_string(plan.schedules.size()));
                     });
    QObject::connect(manager, &MgrPcSetting::signalRestartDevice, m_context, [note] { note("RestartDevice"); });
    QObject::connect(manager, &MgrPcSetting::signalRemoveDevice, m_context, [note] { note("RemoveDevice"); });
    QObject::connect(manager, &MgrPcSetting::signalGetWifiList, m_context, [note] { note("GetWifiList"); });
    QObject::connect(
        manager, &MgrPcSetting::signalConnectWifi, m_context,
        [note](const std::string& bssid, const std::string& encryption, const std::string& ssid,
               const std::string& key) { note("ConnectWifi " + bssid + " " + encryption + " " + ssid + " " + key); });
}

Requests::~Requests() {
    // Deleting the context object cuts all the connections. The manager outlives the test, and its
    // next signal would otherwise write into a destroyed `lines`.
    delete m_context;
}

SettingsScreens::SettingsScreens() {
    zr::InstallAssets("en");
    // A static initializer runs once per process, so later tests reuse the loaded table.
    static const int citiesLoaded = InitializeCityConfig(false);
    (void)citiesLoaded;
    MgrPcSetting::instance()->SetCurrentDevice({}, {}, {});
}

void SettingsScreens::SetUp() {
    // Stands here and not in the constructor because a fatal assertion needs a function that
    // returns void; if it fails, the test body is skipped.
    ASSERT_GE(GetTotalCityItems().size(), 6U);
}

void onNextModal(std::function<void(QWidget*)> action) {
    QWidget* const before = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, before, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible())
            return;
        // Stopped before the action runs: the action may start an event loop of its own, where
        // further ticks would run it again. `deleteLater` is used because the timer is still
        // emitting its signal.
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start(5);
}

void readNextModal(QString& text) {
    onNextModal([&text](QWidget* dialog) {
        // Read before closing, since a dialog may be deleted when it closes. The caller's string
        // must live until then.
        text = labelTexts(dialog);
        dialog->close();
    });
}

void pressInNextModal(const char* button) {
    // The dialog must have a button of this object name. Only the pointer to the name is kept, so
    // pass a string literal.
    onNextModal([button](QWidget* dialog) { dialog->findChild<QPushButton*>(button)->click(); });
}

QString labelTexts(const QWidget* widget) {
    QStringList texts;
    // Hidden labels count too; empty ones are left out, so "A", "" and "B" give two lines.
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join('\n');
}

} // namespace test

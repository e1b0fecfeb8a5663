#pragma once

#include "src/net/settings/DeviceSettings.h"

#include <QObject>
#include <QString>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace test {

/// Each request that the screens send the settings manager, as a line of text, and the turn-off plans in full.
/// With no camera open the manager itself does nothing with them.
class Requests {
public:
    Requests();
    ~Requests();

    std::vector<std::string> lines;
    std::vector<zr::TURNOFF_SCHEDULE_SETTING> plans;

private:
    QObject* m_context;
};

/// The screens in English, with the time-zone table loaded and the manager's camera closed.
class SettingsScreens : public testing::Test {
protected:
    /// Before the screens of a derived fixture are built.
    SettingsScreens();
    void SetUp() override;

    Requests m_requests;
};

/// Runs `action` on the next modal dialog to open (or to become the active one) after this call, from within its
/// event loop.
void onNextModal(std::function<void(QWidget*)> action);
/// Has the next modal dialog, a tip or a message box, closed, and keeps what it said in `text`.
void readNextModal(QString& text);
/// Presses a button of the next modal dialog.
void pressInNextModal(const char* button);
/// Every text of the widget's labels, joined by new lines.
QString labelTexts(const QWidget* widget);

} // namespace test

#pragma once

#include <QApplication>

/// Prepares what must hold before any window exists: language, look, log levels and the player SDK.
class ZrApplication : public QApplication {
    Q_OBJECT

public:
    ZrApplication(int& argc, char** argv);
    ~ZrApplication() override;

    /// Wires the page bridge and the core to the data hub. Call it once, after both are initialised.
    void InitializeConnect();

private:
    void slotLoginFinish();
};

#pragma once

#include <QCoreApplication>

#include <vector>

/// How the home pages start video. What would end a tour or a download asks the user first, in a modal box, during
/// which the models may change.
class Playing {
    Q_DECLARE_TR_FUNCTIONS(Playing)

public:
    static void openDevice(QString deviceId);
    /// False when the user would rather keep a download.
    static bool openDevices(const std::vector<QString>& deviceIds);

    /// Whether a running tour, or else a download, may give way. `question` is what is asked about the tour.
    static bool mayInterrupt(const QString& question);
    static bool mayStartTour();
    /// Starts the tour, in place of a running one; nothing happens without devices.
    static void startTour(int intervalSeconds, const std::vector<QString>& deviceIds);
    /// Stops a running tour if the user agrees; true when none is left running.
    static bool stopTour(const QString& question);

    static void warn(const QString& text);
};

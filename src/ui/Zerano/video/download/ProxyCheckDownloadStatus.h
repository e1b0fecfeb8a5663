#pragma once

#include <QCoreApplication>

class ProxyCheckDownloadStatus {
    Q_DECLARE_TR_FUNCTIONS(ProxyCheckDownloadStatus)

public:
    /// Leaving playback ends its download, so every way out asks this first. False when the user wants to stay.
    static bool CheckDownloadBeforeLeave();
};

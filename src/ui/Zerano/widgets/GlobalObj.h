#pragma once

#include <QCoreApplication>

/// The translated texts of the client's small enumerations and error codes. An unknown key gives an empty text.
class GlobalObj {
    Q_DECLARE_TR_FUNCTIONS(GlobalObj)

public:
    static QString GetVideoQualityText(int quality);
    static QString GetTimeLineText(int source);
    static QString GetSpeedText(int speed);
    static QString GetPollIntervalText(int interval);
    /// An unknown code gives a general message.
    static QString GetErrorText(int code);

    /// The style sheet and the picture of the button for a grid of `mode` by `mode` tiles.
    static QString GetSplitScreenStyle(int mode);
    static QString GetSplitScreenIcon(int mode);
};

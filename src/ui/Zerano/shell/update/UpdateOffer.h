#pragma once

#include <QString>

/// The update service's answer.
struct UpdateOffer {
    enum class State { CheckFailed, None, Offered };

    State state = State::None;
    QString version;
    QString url;
    QString description;

    /// Blocks on the network.
    static UpdateOffer fetch();
};

/// Whether a version of four parts is later than this client's. The fourth part does not count.
bool IsNewerThanClient(const QString& version);

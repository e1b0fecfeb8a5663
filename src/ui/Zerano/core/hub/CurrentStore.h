#pragma once

#include <QString>

class QModelIndex;

/// The store that the user works in, its virtual user, and what the map page should show.
struct CurrentStore {
    struct Position {
        QString longitude;
        QString latitude;

        bool isValid() const;
    };

    /// Follows the user's choice of a node of the organisation tree.
    void select(const QModelIndex& node);
    /// The selected position or, unless `raw`, the store's when that is not a valid one.
    Position position(bool raw) const { return raw || selected.isValid() ? selected : storePosition; }

    QString id;
    QString rootId;
    QString name;
    QString shortToken;
    QString virtualToken;
    QString virtualUserName;
    QString virtualProductKey;
    Position storePosition;
    Position selected; ///< Of the selected device, or of the root store after sign-in.
    QString mapDeviceId;
};

#pragma once

#include <QFrame>
#include <QPersistentModelIndex>
#include <QPushButton>

/// The base of the small menus that open beside a row, each as the content of a `WgtPopup`.
/// The row may be gone by the time an entry is chosen; the entry then does nothing.
class FeatureMenu : public QFrame {
    Q_OBJECT

public:
    /// Names the row that the entries act on. Call it before each showing.
    void SetIndex(const QModelIndex& index);

signals:
    /// Closes the host.
    void signalClose();

protected:
    FeatureMenu(const char* name, QWidget* host);

    /// Brings the entries in line with the row in `m_index`.
    virtual void updateEntries() {}

    QPushButton* addEntry(const char* name, const QString& text, const QString& icon = {});
    /// The entry of a feature that the service does not offer yet.
    void addReservedEntry(const char* name, const QString& text, const QString& icon);
    /// Fits the menu around the entries that are not hidden.
    void AdjustMenuSize();

    QPersistentModelIndex m_index;
};

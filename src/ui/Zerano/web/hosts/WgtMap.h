#pragma once

#include <QWidget>

class MgrPageFrame;

/// The service's map page, opened on the store or device that is selected in the organisation tree.
class WgtMap : public QWidget {
    Q_OBJECT

public:
    explicit WgtMap(QWidget* parent);

    /// Waits for the page behind a modal dialog.
    void LoadMapPage();
    /// Follows a new selection or position without waiting. For a device that has no position the map stays.
    void ReflushMapView();

private:
    static QString BuildMapUrl();

    MgrPageFrame* m_page;
};

#pragma once

#include <QWidget>

#include <array>

/// The entries of the home menu that change what the row shows. Every other entry shows the video.
enum MenuId { kMenuMessages = 5, kMenuSystem = 6, kMenuAttendance = 7, kMenuMap = 8 };

/// The panes side by side under the title bar, and which of them each menu entry shows.
class ContentRow : public QWidget {
    Q_OBJECT

public:
    /// From left to right.
    enum Pane { LeftMenu, HomeMenu, Video, Web, Messages, Map, PaneCount };

    explicit ContentRow(QWidget* parent);

    /// Takes the ownership of the widget, and shows or hides it as the video entries do.
    void AddPane(Pane pane, QWidget* widget);
    void ShowMenu(int menu);

private:
    std::array<QWidget*, PaneCount> m_panes{};
};

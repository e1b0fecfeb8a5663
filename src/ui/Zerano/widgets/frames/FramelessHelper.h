#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QMouseEvent;

/// Lets a frameless top-level widget be moved by its caption, resized by its edges and maximised by a double click.
/// The window manager does the moving and resizing. Owned by the widget.
class FramelessHelper : public QObject {
    Q_OBJECT

public:
    explicit FramelessHelper(QWidget* window);

    /// The widths of the resize zones; a side below one pixel gets a usual width.
    void SetDraggableMargins(int left, int top, int right, int bottom);
    QMargins DraggableMargins() const { return m_margins; }
    void SetResizable(bool resizable) { m_resizable = resizable; }

    /// The caption is the top `height` pixels (all of the window when negative), less the controls that lie there.
    void SetTitleBarHeight(int height) { m_titleBarHeight = height; }
    int TitleBarHeight() const { return m_titleBarHeight; }
    /// Makes the caption that widget instead, less its controls.
    void SetTitleBar(QWidget* titleBar) { m_titleBar = titleBar; }

    /// Descendants that count as caption although they are controls, and those that never do.
    void AddIncludeItem(QWidget* item) { m_included.insert(item); }
    void RemoveIncludeItem(QWidget* item) { m_included.remove(item); }
    void AddExcludeItem(QWidget* item) { m_excluded.insert(item); }
    void RemoveExcludeItem(QWidget* item) { m_excluded.remove(item); }

    /// Whether that point of the window is caption.
    bool HitTest(const QPoint& point) const;
    /// The edges that a drag from that point of the window would move.
    Qt::Edges EdgesAt(const QPoint& point) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canResize(Qt::Orientation direction) const;
    bool onPress(const QPoint& point);
    bool onMove(const QPoint& point, Qt::MouseButtons buttons);
    bool onDoubleClick(const QPoint& point);
    void showCursorFor(Qt::Edges edges);

    QWidget* m_window;
    QPointer<QWidget> m_titleBar;
    QMargins m_margins;
    int m_titleBarHeight = 0;
    bool m_resizable = true;
    QSet<const QWidget*> m_included;
    QSet<const QWidget*> m_excluded;
    Qt::Edges m_hoveredEdges;
    std::optional<QPoint> m_captionPress; ///< on the screen
};

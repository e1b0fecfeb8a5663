/*
 * Declares a toggle that has one look for each state and a slider position that runs apart from
 * the state; the style decides which of the settings count.
 */
#pragma once

#include <QTimer>
#include <QWidget>

/// An on/off toggle whose slider glides to the other end when it is clicked.
class SwitchButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)

public:
    // The circle lies within the track or sticks out beyond it; the rectangle takes half the
    // width; the image style draws neither track, slider nor text.
    enum ButtonStyle { ButtonStyle_Rect, ButtonStyle_CircleIn, ButtonStyle_CircleOut, ButtonStyle_Image };

    explicit SwitchButton(QWidget* parent = nullptr);

    bool isChecked() const { return m_checked; }
    /// Places the slider at once. Emits `checkedChanged` only when the state changes.
    void setChecked(bool checked);

    void setButtonStyle(ButtonStyle style);
    void setBgColor(const QColor& off, const QColor& on);
    void setSliderColor(const QColor& off, const QColor& on);
    void setTextColor(const QColor& off, const QColor& on);
    void setText(const QString& off, const QString& on);
    void setImage(const QString& off, const QString& on);
    // The gap in pixels between the slider and the track's edge; for `ButtonStyle_CircleOut` it is
    // how far the track is drawn in instead.
    void setSpace(int space);
    void setRectRadius(int radius);

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Everything that differs between off and on; the image counts only for `ButtonStyle_Image`.
    struct Look {
        QColor track;
        QColor slider;
        QColor textColor;
        QString text;
        QString image;
    };

    template <class Value>
    void setLooks(Value Look::*member, const Value& off, const Value& on);
    int restingPosition() const;
    void placeSlider();
    void updateValue();
    void paintTrack(QPainter& painter) const;
    void paintSlider(QPainter& painter) const;

    bool m_checked = false;
    ButtonStyle m_style = ButtonStyle_CircleIn;
    Look m_off{{225, 225, 225}, {100, 100, 100}, {255, 255, 255}, {}, ":/image/btncheckoff1.png"};
    Look m_on{{250, 250, 250}, {100, 184, 255}, {10, 10, 10}, {}, ":/image/btncheckon1.png"};
    int m_space = 2;
    int m_rectRadius = 5;
    // The slider's offset from its off position, in pixels; while gliding it lags behind
    // `m_checked`.
    int m_position = 0;
    QTimer m_timer;
};

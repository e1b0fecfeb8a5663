#pragma once

#include <QWidget>

/// A Wi-Fi signal-strength icon: four quarter arcs around the bottom-right corner, as many dark ones as the level
/// gives (level 0 one, 3 and above all four, a negative level none).
class WgtWifiSignal : public QWidget {
    Q_OBJECT

public:
    explicit WgtWifiSignal(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetLevel(int level);
    int GetLevel() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_level = 0;
};

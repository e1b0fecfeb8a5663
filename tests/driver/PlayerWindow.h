#pragma once

#include "engine/include/QM2ConfigValues.h"
#include "tests/support/Image.h"

struct _XDisplay;

namespace test {

/// A bare X window at a fixed place, for a player to draw into. Throws without an X server.
class PlayerWindow {
public:
    explicit PlayerWindow(Rect area);
    ~PlayerWindow();
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    Rect area() const { return m_area; }
    QM2DisplayParam displayParam() const;

private:
    Rect m_area;
    _XDisplay* m_display;
    QM2Window m_window = 0;
};

} // namespace test

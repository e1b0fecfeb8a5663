#pragma once

#include <QString>

#include <vector>

class Stage;

/// Decides which live tile shows which device. Called from the stage's decisions (Stage::decide).
class LiveGrid {
public:
    explicit LiveGrid(Stage& stage) : m_stage(stage) {}

    /// Puts the device into the selected tile, replacing what that shows, and selects the next free one. Coming
    /// `fromPlayback`, it replaces nothing and restarts the tiles that playback stopped.
    void attach(const QString& deviceId, bool fromPlayback, bool fromLanList);
    /// Fills the free visible tiles.
    void attachList(const std::vector<QString>& deviceIds, bool fromPlayback);
    void stop(int index);
    /// Empties every live tile.
    void clear();
    /// Checks and plays again every tile that has a device but no picture.
    void restart(int exceptIndex = -1);

private:
    struct Request {
        QString deviceId;
        bool keepOthers = false;
        bool inList = false;
        bool fromLanList = false;
    };

    int place(const Request& request);
    int showInPlace(const Request& request, int index);
    void show(const Request& request, int index);
    int nextFreeTile(int index) const;
    bool hasFreeTile() const;

    Stage& m_stage;
};

#pragma once

#include "engine/include/QM2Player.h"

#include <map>
#include <vector>

/// The settings that every newly created player component is given before it opens. Not thread-safe.
class EngineSettings {
public:
    /// Starts from the client's defaults.
    EngineSettings();

    /// Ignores commands and gestures, which mean nothing to a later component, and any timeline but the first.
    void keep(const QM2Setting& setting);
    void applyTo(IQM2Player& player) const;

    /// Forgets the view's state and its opening animation.
    void forgetOnStop();
    /// Forgets what belongs to one source: timeline, texts, the application's buffer and running gestures.
    void forgetOnClose();

private:
    bool hasYuvBuffer() const;

    std::vector<QM2Setting> m_always; ///< In the order in which they are applied.
    std::map<QM2ConfigId, QM2Setting> m_whenGiven;
};

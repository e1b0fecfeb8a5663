#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"

namespace intake {

/// A camera sends no pictures while its scene stands still, or key frames only when its link is poor. This keeps the
/// video moving on with the sound by repeating the last key frame.
class KeyFrameRepeater {
public:
    struct Situation {
        std::uint32_t intervalMs = 0;
        std::uint32_t minStillMs = 0; ///< A shorter rest of a still scene is let go.
        bool soundAhead = false;      ///< By more than the interval.
        bool soundless = false;
        bool awaitingInput = false; ///< Every record that has arrived is parsed, and more will come.
        std::uint32_t now = 0;
    };

    void sceneStandsStill(std::int32_t durationMs) { m_lStaticTagDuration = durationMs; }
    void onlyKeyFramesAnnounced() { m_bOnlyKeyFrameTag = true; }
    /// For every picture of the stream, on the stream's own clock.
    void pictureArrived(const ParsedFrame& frame, std::uint32_t now);
    void reset();

    /// Fills `frame` when a repetition is due.
    bool repeat(const Situation& situation, ParsedFrame& frame);

private:
    bool isDue(const Situation& situation) const;

    Bytes m_picture;
    ParsedFrame m_frame;
    std::uint32_t m_pacedUntil = 0; ///< The tick that the last repetition stands for.
    std::int32_t m_lStaticTagDuration = 0;
    bool m_bOnlyKeyFrameTag = false;
    bool m_bOnlyKeyFrameNeedInsert = false;
};

} // namespace intake

/*
 * Keeps a copy of the last key frame and hands it out again, one interval later each time, while a
 * still scene lasts or only key frames come. Arriving pictures set the state, and repeat() uses it
 * up.
 */
#include "KeyFrameRepeater.h"

#include <algorithm>
#include <utility>

namespace intake {

void KeyFrameRepeater::pictureArrived(const ParsedFrame& frame, std::uint32_t now) {
    if (!m_bOnlyKeyFrameTag)
        m_bOnlyKeyFrameNeedInsert = false;
    if (!frame.sync)
        return;
    // The announcement counts for this key frame; the next picture without a new one ends the
    // repeating.
    m_bOnlyKeyFrameNeedInsert = std::exchange(m_bOnlyKeyFrameTag, false);
    m_lStaticTagDuration = 0;
    m_picture.assign(frame.data.begin(), frame.data.end());
    m_frame = frame;
    m_frame.data = m_picture;
    m_pacedUntil = now;
}

void KeyFrameRepeater::reset() {
    m_picture.clear();
    m_lStaticTagDuration = 0;
    m_bOnlyKeyFrameNeedInsert = false;
}

bool KeyFrameRepeater::repeat(const Situation& situation, ParsedFrame& frame) {
    // This also drops the tail of a long rest: with an interval of 66 and a minimum of 100, 200
    // goes to 134, then 68, then 0, after two repetitions.
    if (std::cmp_less(m_lStaticTagDuration, situation.minStillMs))
        m_lStaticTagDuration = 0;
    if (m_picture.empty() || !isDue(situation))
        return false;
    m_lStaticTagDuration = std::max(0, m_lStaticTagDuration - static_cast<std::int32_t>(situation.intervalMs));
    m_pacedUntil += situation.intervalMs;
    m_frame.startMs += situation.intervalMs;
    frame = m_frame;
    return true;
}

bool KeyFrameRepeater::isDue(const Situation& situation) const {
    if (m_lStaticTagDuration > 0)
        return situation.soundAhead || situation.soundless;
    if (!m_bOnlyKeyFrameNeedInsert)
        return false;
    // With neither sound nor a duration to go by, only the wall clock tells how far the camera has come.
    const auto waited = static_cast<std::int32_t>(situation.now - m_pacedUntil);
    // The signed difference survives a wrap of the tick counter.
    return situation.soundAhead ||
           (situation.soundless && situation.awaitingInput && std::cmp_greater_equal(waited, situation.intervalMs));
}

} // namespace intake

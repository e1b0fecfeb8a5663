#include "TimedText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kMinBufferBytes = 256;

bool isOver(const QM2TextCue& cue, uint32_t clockMs) {
    return clockMs >= cue.dwTimeStart + cue.dwTimeSpan;
}

} // namespace

void TimedText::restart() {
    m_seekPending = true;
    m_next.reset();
    show({});
}

void TimedText::repeat() {
    if (!m_current.text.empty())
        m_reporter.post(m_current);
}

void TimedText::UpdateTextFrame(uint32_t clockMs) {
    if (std::exchange(m_seekPending, false))
        m_stream.SeekText(clockMs);
    if (!m_next)
        m_next = GetTextFrame();
    while (m_next && m_next->dwTimeStart <= clockMs) {
        if (!isOver(*m_next, clockMs))
            show(std::move(*m_next));
        m_next = GetTextFrame();
    }
    if (isOver(m_current, clockMs))
        show({});
}

void TimedText::show(QM2TextCue cue) {
    if (!cue.text.empty() || !m_current.text.empty())
        m_reporter.post(cue);
    m_current = std::move(cue);
}

std::optional<QM2TextCue> TimedText::GetTextFrame() {
    if (m_buffer.empty()) {
        m_buffer.resize(std::max<size_t>(kMinBufferBytes, configValue(m_stream, QM2_CFG_MEDIASTREAM_TEXT_BUFFER_SIZE)));
    }
    QM2FrameInfo frame;
    QM2Result result = m_stream.ReadTextFrame(m_buffer, frame);
    if (result == QM2_ERR_BUFFER_TOO_SMALL && frame.dwFrameSize > m_buffer.size()) {
        m_buffer.resize(frame.dwFrameSize);
        result = m_stream.ReadTextFrame(m_buffer, frame);
    }
    // The end of the track reads as a frame with neither text nor time.
    if (result != QM2_OK || (frame.dwFrameSize == 0 && frame.dwTimeSpan == 0))
        return std::nullopt;
    return QM2TextCue{{m_buffer.begin(), m_buffer.begin() + frame.dwFrameSize}, frame.dwTimeStart, frame.dwTimeSpan};
}

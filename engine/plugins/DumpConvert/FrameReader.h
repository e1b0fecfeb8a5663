#pragma once

#include "engine/include/Mp4MuxFrame.h"
#include "engine/include/QM2Spliter.h"

/// Reads both tracks of an opened splitter, without waiting, as one sequence in the order of time.
class FrameReader {
public:
    enum class Event {
        Frame,
        FormatChanged, ///< The splitter describes its tracks anew.
        Starved,
        End,
        Tampered,
    };

    FrameReader(IQM2Spliter& splitter, bool hasAudio);

    /// For Event::Frame, `frame` is valid until the next call.
    Event next(Mp4MuxFrame& frame);

private:
    struct Track {
        bool video;
        Event head = Event::Starved; ///< What is next on this track.
        QM2FrameInfo frame;
        std::vector<uint8_t> buffer;
    };

    void refill(Track& track);
    QM2Result read(Track& track);
    Track& trackInTurn();

    IQM2Spliter& m_splitter;
    const bool m_hasAudio;
    Track m_video{true};
    Track m_audio{false};
};

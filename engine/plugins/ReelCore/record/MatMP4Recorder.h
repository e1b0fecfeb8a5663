#pragma once

#include <memory>

#include "engine/boxwriterhub/Mp4MuxProxy.h"
#include "engine/include/QM2Media.h"

/// One handle of the MP4 muxer, set up for one clip format. The splitter feeds it directly,
/// through entry(), and must have been detached before the recorder goes. Not thread-safe.
class MatMP4Recorder {
public:
    struct Setup {
        std::string target; ///< A file or a folder.
        QM2VideoInfo video;
        QM2AudioInfo audio;
        QM2SpecData videoSpecData;
        QM2SpecData audioSpecData;
    };

    /// False when the muxer refuses the set-up. `onLength` hears the milliseconds recorded so far.
    bool Init(const Setup& setup, MP4MUXCBPROC onLength);
    const StreamDataCbEntry& entry() const { return m_entry; }

    void StartRecord();
    /// The finished file; empty when none was written.
    std::string StopRecord();
    /// After a stop that gave no file: the one that plays as far as it could be written, if any.
    std::string SavedPart() const { return trb::KX_mp4mux_proxy_savedpart(m_handle.get()); }

private:
    struct UnInit {
        void operator()(Mp4MuxManager* handle) const;
    };

    void sendConfiguration(bool video, const QM2SpecData& specData);

    std::unique_ptr<Mp4MuxManager, UnInit> m_handle;
    StreamDataCbEntry m_entry;
};

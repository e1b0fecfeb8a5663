#pragma once

#include "G711Transcoder.h"
#include "LeadingPictures.h"
#include "OutputFile.h"
#include "VideoConfig.h"
#include "engine/boxwriterhub/Mp4MuxProxy.h"

#include <atomic>
#include <mutex>

/// What a muxer handle points to. It learns the stream's formats from the first two records and, while recording,
/// writes a file from each key frame that follows a start or a change of size. Thread-safe; the callbacks run under its
/// lock and must not call it.
class Mp4MuxManager {
public:
    Mp4MuxManager();
    ~Mp4MuxManager();

    bool SetMp4Library(const std::string& path);
    void SetCallback(MP4MUXCBPROC callback);
    void SetFileCallback(MP4MUXFILEPROC callback);
    void SetNoticeCallback(MP4MUXNOTICEPROC callback);
    void SetAudioType(trb::MuxAudioType type);

    trb::MuxResult StreamDataCb(const Mp4MuxFrame& frame);
    void StartRecordViaCb();
    /// The last file; empty unless all that was to be recorded is in complete files.
    std::string StopRecordViaCb();
    /// Of the last stop that gave no path: the last file, when it plays as far as it was written.
    std::string SavedPart();

    bool DumpConvertFile(const std::filesystem::path& source, const std::filesystem::path& destination);
    void CancelDumpConvert() { m_conversionCancelled = true; }

private:
    enum class Phase { VideoConfig, AudioConfig, Frames, Failed };

    trb::MuxResult takeVideoConfig(const Mp4MuxFrame& record);
    trb::MuxResult takeAudioConfig(const Mp4MuxFrame& record);
    trb::MuxResult refuseStream(trb::MuxResult result, const char* reason);

    trb::MuxResult CheckStreamData(const Mp4MuxFrame& frame);
    bool isSound(const Mp4MuxFrame& frame) const;
    trb::MuxResult takeTimed(const Mp4MuxFrame& frame, mux::Time time);
    trb::MuxResult takePicture(const Mp4MuxFrame& frame, mux::Time time);
    void reportLeftOut(const std::string& until);
    void takeSound(const Mp4MuxFrame& frame, mux::Time start);
    void addSound(std::vector<mux::MediaSample> frames);

    void beginFile(mux::MediaSample keyFrame);
    std::filesystem::path nextFilePath() const;
    std::string finishFile();

    std::atomic<bool> m_conversionCancelled = false;

    std::mutex m_mutex;
    std::filesystem::path m_libraryPath;
    MP4MUXCBPROC m_onProgress;
    MP4MUXFILEPROC m_onFile;
    MP4MUXNOTICEPROC m_onNotice;
    std::optional<trb::MuxAudioType> m_audioType;

    Phase m_phase = Phase::VideoConfig;
    std::optional<mux::VideoConfig> m_video;
    std::optional<mp4::AudioFormat> m_audio;
    zr::Bytes m_audioConfig;
    std::unique_ptr<mux::G711Transcoder> m_transcoder;

    bool m_recording = false;
    bool m_lostData = false; ///< A file of this recording has failed.
    mux::LeadingPictures m_leading;
    /// Pictures left out of a file since a key frame whose parameter sets could not be read.
    struct LeftOut {
        std::uint32_t fromMs = 0; ///< The producer's stamp of that key frame.
        unsigned pictures = 0;
    };
    std::optional<LeftOut> m_leftOut;
    std::string m_savedPart;
    unsigned m_fileIndex = 1;
    mux::StreamClock m_clock;
    /// Producers read sound ahead of pictures, so what goes with a file's first picture has come before it.
    std::deque<mux::MediaSample> m_earlySound;
    std::optional<mux::OutputFile> m_file;
};

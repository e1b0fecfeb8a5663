#pragma once

#include "base/CHandle.h"
#include "engine/boxwriterhub/Mp4MuxProxy.h"
#include "engine/include/QM2DumpConvert.h"
#include "engine/include/QM2Spliter.h"

#include <optional>

/// The MP4 files of one download, each written by a muxer handle of its own. One thread at a time.
class FileSeries {
public:
    struct Settings {
        std::string savePath;                 ///< A folder or, without a prefix, the first file.
        std::optional<std::string> prefix;    ///< Names the files "prefix_0.mp4", "prefix_1.mp4" and so on.
        std::optional<uint32_t> fileLengthMs; ///< The first key frame after this length begins a new file.
        IQM2DumpConvert::ProgressCallback onProgress;
        IQM2DumpConvert::FilePathCallback onFilePath;
    };

    /// The splitter describes the tracks whenever a file begins.
    FileSeries(IQM2Spliter& splitter, Settings settings) : m_splitter(splitter), m_settings(std::move(settings)) {}

    QM2Result write(const Mp4MuxFrame& frame);
    /// Completes and announces the file that is being written, if any. The next frame begins another.
    QM2Result finishFile();

    bool hasFiles() const { return m_filesFinished != 0; }
    uint32_t convertedMs() const { return m_lCurMuxMp4Duration; }
    /// The source's time of the last picture written.
    uint32_t lastVideoMs() const { return m_lastVideoMs; }

private:
    QM2Result InitMp4Mux();
    std::string nextTarget() const;
    QM2Result CallbackFrameData(const Mp4MuxFrame& frame);
    void OnProgress(int recordedMs);
    void announce(const std::string& path);

    IQM2Spliter& m_splitter;
    const Settings m_settings;
    unsigned m_filesFinished = 0;

    std::optional<uint32_t> m_fileStartMs; ///< The source's time at the file's first key frame.
    uint32_t m_lastVideoMs = 0;
    uint32_t m_lLastMuxMp4Duration = 0; ///< The progress when the file began.
    uint32_t m_lCurMuxMp4Duration = 0;

    StreamDataCbEntry m_entry;
    zr::CHandle<Mp4MuxManager, trb::KX_mp4mux_proxy_uninit> m_muxer;
};

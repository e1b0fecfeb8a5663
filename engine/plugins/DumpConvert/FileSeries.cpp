/*
 * Turns a run of frames into one MP4 file after another. A frame enters through write(), which may
 * first end the current file, opens a muxer if there is none and passes the frame on through
 * m_entry. A path is announced when finishFile() stops the muxer or when the muxer itself reports
 * a file, and both ways move the progress base and the file count together. The muxer's callbacks
 * capture this object, so it must stay in place while a muxer exists.
 */
#include "FileSeries.h"

#include "ConvertLog.h"

#include <algorithm>
#include <utility>

QM2Result FileSeries::write(const Mp4MuxFrame& frame) {
    // An empty frame neither cuts a file nor begins one.
    if (frame.data.empty())
        return QM2_OK;
    // Sound never cuts, so a new file opens with a picture that decodes by itself. With a length
    // of 2000 ms and a start at 10000, a key frame at 11999 stays in the file, while one at 12000
    // ends it and goes into the next.
    const bool isKeyFrame = frame.bVideo && frame.bSync;
    // A clock that steps back to before the file's start has not made the file any longer.
    if (isKeyFrame && m_fileStartMs && m_settings.fileLengthMs && frame.dwTimeStamp >= *m_fileStartMs &&
        frame.dwTimeStamp - *m_fileStartMs >= *m_settings.fileLengthMs) {
        CONVERT_LOG("DoRecord m_lLastMuxMp4Duration:%u, dwNextKeyFrameTime:%u", frame.dwTimeStamp, frame.dwTimeStamp);
        if (const QM2Result result = finishFile(); result != QM2_OK)
            return result;
    }
    if (const QM2Result result = m_muxer ? QM2_OK : InitMp4Mux(); result != QM2_OK)
        return result;

    // Set before the muxer gets the frame, since the file callback takes this value as the start
    // of the next file.
    if (frame.bVideo)
        m_lastVideoMs = frame.dwTimeStamp;
    const QM2Result result = CallbackFrameData(frame);
    if (result == QM2_ERR_MEDIACODEC_BAD_STREAM) {
        // The muxer left the frame out, and what refers to it; it tells how much once the file goes on.
        return QM2_OK;
    }
    // A key frame that the muxer left out has returned above and does not count as the start.
    if (isKeyFrame && !m_fileStartMs)
        m_fileStartMs = frame.dwTimeStamp;
    return result;
}

QM2Result FileSeries::InitMp4Mux() {
    m_muxer.reset(trb::KX_mp4mux_proxy_init());
    Mp4MuxManager* muxer = m_muxer.get();
    if (!trb::KX_mp4mux_proxy_setlibrary(muxer, nextTarget()))
        return QM2_ERR_FILESTREAM_OPEN;

    QM2ClipInfo clip;
    QM2VideoInfo video;
    QM2AudioInfo audio;
    m_splitter.GetClipInfo(clip);
    m_splitter.GetVideoInfo(video);
    m_splitter.GetAudioInfo(audio);
    trb::KX_mp4mux_proxy_set_av_type(muxer, trb::muxAudioType(audio.dwAudioType), trb::muxVideoType(video.dwVideoType));
    trb::KX_mp4mux_proxy_set_callback(muxer, [this](int recordedMs) { OnProgress(recordedMs); });
    // The muxer can complete a file without finishFile(), so the length is measured anew from the
    // latest picture.
    trb::KX_mp4mux_proxy_set_file_callback(muxer, [this](const std::string& path) {
        announce(path);
        m_fileStartMs = m_lastVideoMs;
    });
    trb::KX_mp4mux_proxy_set_notice_callback(muxer,
                                             [](const std::string& line) { CONVERT_LOG("DoRecord %s", line.c_str()); });
    m_entry = trb::KX_mp4mux_proxy_getcb(muxer);

    // Before the start, so that a frame that stands in for a configuration is not recorded twice.
    const auto configure = [this](bool isVideo, const QM2SpecData& data) {
        // Only sound may fall back on the attached frame; a missing record is skipped without an
        // error.
        const auto& record = data.info.empty() && !isVideo ? data.attachedFrame : data.info;
        return record.empty() ? QM2_OK : CallbackFrameData({isVideo, record, false, 0, trb::kConfigRecordSpanMs});
    };
    QM2Result result = configure(true, configValue(m_splitter, QM2_CFG_COMMON_VIDEOSPECDATA));
    if (result == QM2_OK && clip.bHasAudio)
        result = configure(false, configValue(m_splitter, QM2_CFG_COMMON_AUDIOSPECDATA));
    trb::KX_mp4mux_proxy_startrecord(muxer);
    return result;
}

// With the prefix "yard" the first file is yard_0.mp4. The number counts announced files, so a
// file that came to nothing leaves its number to the next.
std::string FileSeries::nextTarget() const {
    const std::string& path = m_settings.savePath;
    if (m_settings.prefix)
        return path + "/" + *m_settings.prefix + "_" + std::to_string(m_filesFinished) + ".mp4";
    // A path that cannot be examined counts as a file, not as a folder.
    std::error_code ignored;
    return !hasFiles() || std::filesystem::is_directory(path, ignored) ? path : trb::freeNumberedPath(path).string();
}

QM2Result FileSeries::CallbackFrameData(const Mp4MuxFrame& frame) {
    switch (static_cast<trb::MuxResult>(m_entry(frame))) {
    case trb::MuxResult::Taken: return QM2_OK;
    case trb::MuxResult::WriteFailed: return QM2_ERR_FILESTREAM_WRITE;
    case trb::MuxResult::BadKeyFrame: return QM2_ERR_MEDIACODEC_BAD_STREAM;
    default: return QM2_ERR_NOTSUPPORT_FILE;
    }
}

// The muxer counts from the start of its own file: after 4000 ms in earlier files, 1500 ms here is
// told as 5500.
void FileSeries::OnProgress(int recordedMs) {
    m_lCurMuxMp4Duration = m_lLastMuxMp4Duration + static_cast<uint32_t>(recordedMs);
    if (m_settings.onProgress)
        m_settings.onProgress(m_lCurMuxMp4Duration, false);
}

QM2Result FileSeries::finishFile() {
    if (!m_muxer)
        return QM2_OK;
    const std::string path = trb::KX_mp4mux_proxy_stoprecord(m_muxer.get());
    m_muxer.reset();
    // Without a key frame taken, an empty path means that there was nothing to keep; with one,
    // recorded pictures were lost.
    const bool hadBegun = std::exchange(m_fileStartMs, std::nullopt).has_value();
    if (path.empty())
        return hadBegun ? QM2_ERR_FILESTREAM_WRITE : QM2_OK;
    announce(path);
    return QM2_OK;
}

void FileSeries::announce(const std::string& path) {
    ++m_filesFinished;
    m_lLastMuxMp4Duration = m_lCurMuxMp4Duration;
    if (m_settings.onFilePath)
        m_settings.onFilePath(path);
}

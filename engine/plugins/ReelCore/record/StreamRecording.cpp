/*
 * Records the playing stream as one or more MP4 files. beginFile describes the stream to a new
 * recorder and connects it to the splitter; finishFile disconnects and closes it, and restart does
 * both when the format changes. m_recorder holds a value only while a file is open. A failed write
 * merely sets a flag and wakes the player, whose endIfFailed then stops the recording.
 */
#include "StreamRecording.h"

#include "engine/plugins/ReelCore/support/Log.h"

QM2Result StreamRecording::StartRecord() {
    PLAYER_LOG("CQM2Player::StartRecord in.");
    if (!m_recorder) {
        m_filesFinished = 0;
        if (const QM2Result result = beginFile(); result != QM2_OK)
            return result;
    }
    // The news of the last recording's end may not have reached the client yet; this tells where it stops.
    m_reporter.post(QM2RecordEvent{QM2RecordEvent::Started, 0, {}});
    return QM2_OK;
}

QM2Result StreamRecording::StopRecord() {
    // finishFile uses m_recorder unchecked, so the test for a running recording has to come first.
    if (!m_recorder || finishFile())
        return QM2_OK;
    m_reporter.post(QM2RecordEvent{QM2RecordEvent::Failed, 0, std::exchange(m_savedPart, {})});
    return QM2_ERR_FILESTREAM_OPEN;
}

void StreamRecording::endIfFailed() {
    // m_writeFailed is null until the first file has begun, so m_recorder is tested before it.
    if (!m_recorder || !m_writeFailed->load())
        return;
    PLAYER_LOG("CQM2Player::StopRecord a write failed");
    StopRecord();
}

void StreamRecording::restart() {
    finishFile();
    if (beginFile() != QM2_OK)
        m_reporter.post(QM2RecordEvent{QM2RecordEvent::Failed, 0, {}});
}

QM2Result StreamRecording::beginFile() {
    MatMP4Recorder::Setup setup;
    setup.target = nextTarget();
    if (const QM2Result result = m_stream.GetVideoInfo(setup.video); result != QM2_OK)
        return result;
    // Only the video is required: the result for the audio is not looked at.
    m_stream.GetAudioInfo(setup.audio);
    setup.videoSpecData = configValue(m_stream, QM2_CFG_COMMON_VIDEOSPECDATA);
    setup.audioSpecData = configValue(m_stream, QM2_CFG_COMMON_AUDIOSPECDATA);

    const auto onLength = [&reporter = m_reporter](int lengthMs) {
        reporter.post(QM2RecordEvent{QM2RecordEvent::Length, static_cast<uint32_t>(lengthMs), {}});
    };
    if (!m_recorder.emplace().Init(setup, onLength)) {
        m_recorder.reset();
        return QM2_ERR_FILESTREAM_OPEN;
    }
    m_recorder->StartRecord();
    // Each file gets its own flag, which the feed shares, so a late failure of an earlier file
    // cannot end this one.
    m_writeFailed = std::make_shared<std::atomic<bool>>(false);
    // Runs on the reading thread and holds copies, not `this`. The exchange lets only the first
    // failure call wake: three failed writes wake the player once.
    const auto feed = [entry = m_recorder->entry(), failed = m_writeFailed, wake = m_wake](const Mp4MuxFrame& frame) {
        const int result = entry(frame);
        if (result == static_cast<int>(trb::MuxResult::WriteFailed) && !failed->exchange(true) && wake)
            wake();
        return result;
    };
    m_stream.SetConfig({QM2_CFG_SPLITTER_MP4_MUX_HANDLE, StreamDataCbEntry(feed)});
    return QM2_OK;
}

bool StreamRecording::finishFile() {
    // The splitter lets go of the entry before the recorder behind it is stopped and destroyed.
    m_stream.SetConfig({QM2_CFG_SPLITTER_MP4_MUX_HANDLE, nullptr});
    const std::string path = m_recorder->StopRecord();
    if (path.empty()) {
        // The saved part is asked of the muxer handle, which the reset destroys.
        m_savedPart = m_recorder->SavedPart();
        m_recorder.reset();
        return false;
    }
    m_recorder.reset();
    ++m_filesFinished;
    m_recordedFilePath = path;
    m_reporter.post(QM2RecordEvent{QM2RecordEvent::Finished, 0, path});
    return true;
}

// Later files of one recording are numbered, so that they do not overwrite the first.
std::string StreamRecording::nextTarget() const {
    // With an error code, is_directory returns false for a path it cannot examine instead of
    // throwing.
    std::error_code ignored;
    if (m_filesFinished == 0 || std::filesystem::is_directory(m_target, ignored))
        return m_target;
    return trb::freeNumberedPath(m_target);
}

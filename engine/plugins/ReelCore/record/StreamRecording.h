#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "MatMP4Recorder.h"
#include "engine/include/QM2MediaOutputStream.h"
#include "engine/plugins/ReelCore/player/StatusReporter.h"

/// Records the stream that is being played, and tells the client how that goes. Not thread-safe:
/// the player calls it under its step mutex, so no frame is being read meanwhile.
class StreamRecording {
public:
    /// `wake` runs on the thread that reads the frames when a write fails; the player then calls endIfFailed().
    StreamRecording(IQM2MediaOutputStream& stream, StatusReporter& reporter, std::function<void()> wake)
        : m_stream(stream), m_reporter(reporter), m_wake(std::move(wake)) {}

    /// An MP4 file, or a folder in which the muxer names the files.
    void setTarget(std::string target) { m_target = std::move(target); }
    const std::string& lastFile() const { return m_recordedFilePath; }
    bool isRunning() const { return m_recorder.has_value(); }

    /// Neither does anything when it is so already. StopRecord fails when there is no file to show.
    QM2Result StartRecord();
    QM2Result StopRecord();
    /// The video's format has changed: finishes the file and begins the next.
    void restart();
    /// A file could not be written (the disk is full, say): ends the recording, which keeps what plays of it, and
    /// reports the failure with that file.
    void endIfFailed();

private:
    QM2Result beginFile();
    bool finishFile();
    std::string nextTarget() const;

    IQM2MediaOutputStream& m_stream;
    StatusReporter& m_reporter;
    const std::function<void()> m_wake;
    /// Set by the frame reader's thread.
    std::shared_ptr<std::atomic<bool>> m_writeFailed;
    std::string m_target;
    std::optional<MatMP4Recorder> m_recorder;
    unsigned m_filesFinished = 0;
    std::string m_recordedFilePath;
    std::string m_savedPart; ///< Of the file that failed.
};

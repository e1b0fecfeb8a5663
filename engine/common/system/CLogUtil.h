#pragma once

#include "engine/platform/PlatFile.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

/// A text log that moves to "<name>.old" when it would outgrow its limit. It writes once it is open and enabled,
/// and drops what it cannot write. Any thread.
class CLogUtil {
public:
    enum class Mode {
        Immediate = 0, ///< the file is open only while a line is written
        Buffered = 1,  ///< lines wait until the flush threshold is reached
    };

    CLogUtil(size_t flushThreshold, size_t maxFileSize)
        : m_flushThreshold(flushThreshold), m_maxFileSize(maxFileSize) {}
    virtual ~CLogUtil() { Close(); }

    /// 0; 1 when already open or without a name; 2 for an unknown mode; 9 without a folder.
    int Open(Mode mode, const char* name, const char* folder);
    int OpenW(Mode mode, const wchar_t* name, const wchar_t* folder);
    /// Also takes the level back to 0.
    void Close();

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetRotation(bool rotate) { m_rotate = rotate; }
    void SetLevel(int threshold) { m_threshold = threshold; }

    /// One line behind the time of day, unless `level` is above the threshold.
    [[gnu::format(printf, 3, 4)]] void Write(int level, const char* format, ...);
    void WriteRaw(const void* data, size_t length);
    void Flush();

private:
    std::filesystem::path backupPath() const { return m_path.string() + ".old"; }
    bool openFile();
    void rotateIfFull(size_t incoming);
    void writePending();

    const size_t m_flushThreshold;
    const size_t m_maxFileSize;
    std::atomic<bool> m_enabled = false;
    std::atomic<bool> m_rotate = false;
    std::atomic<int> m_threshold = 0;

    std::mutex m_mutex;
    Mode m_mode = Mode::Immediate;
    std::filesystem::path m_path; ///< empty while closed
    PlatStreamPtr m_file;
    std::string m_pending;
};

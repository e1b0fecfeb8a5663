/*
 * Collects log text in memory and appends it to a file in large chunks, while media dumps bypass
 * that buffer and go to one file per type. One mutex covers the buffer and the streams, so text
 * keeps the order of the calls. Buffered text reaches the file on overflow, Flush or destruction.
 */
#include "CMLog.h"

#include "PlatString.h"

#include <cstdio>

namespace {

constexpr size_t kBufferBytes = 51200;

const char* dumpFileName(PlatDumpType type) {
    switch (type) {
    case PlatDumpType::AudioIn: return "AudioIn.dump";
    case PlatDumpType::VideoIn: return "VideoIn.dump";
    case PlatDumpType::AudioOut: return "AudioOut.pcm";
    case PlatDumpType::VideoOut: return "VideoOut.i420";
    case PlatDumpType::AudioDeviceIn: return "AudioDevIn.pcm";
    }
    return nullptr;
}

} // namespace

CMLog::CMLog(const char* path, unsigned level, std::string dumpPrefix)
    : m_dumpPrefix(std::move(dumpPrefix)), m_level(level), m_file(PlatFileOpenSafe(path, PlatOpenMode::Append)) {}

CMLog::~CMLog() {
    Flush();
}

void CMLog::Write(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    if (!m_file) {
        if (IsEnabled())
            std::fwrite(text.data(), 1, text.size(), stderr);
        return;
    }
    // Emptying the buffer first keeps the order when oversized text goes straight to the file.
    // With 51000 bytes held, 300 more would make 51300, so the 51000 are written and the 300 start
    // the next chunk.
    if (m_buffer.size() + text.size() > kBufferBytes)
        writeBuffer();
    if (text.size() > kBufferBytes)
        PlatFileWrite(m_file.get(), text.data(), text.size());
    else
        m_buffer += text;
}

void CMLog::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Write(PlatFormatV(format, arguments));
    va_end(arguments);
}

void CMLog::Flush() {
    const std::lock_guard lock(m_mutex);
    writeBuffer();
}

void CMLog::Dump(PlatDumpType type, const void* data, size_t length) {
    const char* name = dumpFileName(type);
    if (!name || !IsDumpEnabled())
        return;
    const std::lock_guard lock(m_mutex);
    PlatStreamPtr& file = m_dumps[type];
    if (!file)
        file.reset(PlatFileOpen(m_dumpPrefix + name, PlatOpenMode::Append));
    PlatFileWrite(file.get(), data, length);
}

// The caller holds m_mutex, which is not recursive. The buffer is cleared even when the write
// fails, so it stays bounded.
void CMLog::writeBuffer() {
    PlatFileWrite(m_file.get(), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

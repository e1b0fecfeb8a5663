#include "CLogUtil.h"

#include "FileSystem.h"
#include "WallClock.h"
#include "engine/common/CommonResult.h"
#include "engine/platform/PlatString.h"
#include "engine/platform/PlatTime.h"

#include <cstdio>

int CLogUtil::Open(Mode mode, const char* name, const char* folder) {
    constexpr int kNoFolder = 9;
    const std::lock_guard lock(m_mutex);
    if (!m_path.empty() || !name)
        return kCommonRefused;
    if (mode != Mode::Immediate && mode != Mode::Buffered)
        return kCommonBadArgument;
    if (!folder)
        return kNoFolder;
    m_mode = mode;
    m_path = std::filesystem::path(folder) / name;
    if (mode == Mode::Immediate) {
        PlatFileDelete(m_path);
        PlatFileDelete(backupPath());
    }
    return kCommonOk;
}

int CLogUtil::OpenW(Mode mode, const wchar_t* name, const wchar_t* folder) {
    return Open(mode, name ? PlatNarrow(name).c_str() : nullptr, folder ? PlatNarrow(folder).c_str() : nullptr);
}

void CLogUtil::Close() {
    const std::lock_guard lock(m_mutex);
    writePending();
    m_file.reset();
    m_path.clear();
    m_threshold = 0;
}

void CLogUtil::Write(int level, const char* format, ...) {
    if (level > m_threshold)
        return;
    LocalDateTime now{};
    GetLocalDateTime(&now);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%03u\t", now.hour, now.minute, now.second,
                  PlatGetTickCount() % 1000);
    va_list arguments;
    va_start(arguments, format);
    const std::string line = prefix + PlatFormatV(format, arguments) + "\r\n";
    va_end(arguments);
    WriteRaw(line.data(), line.size());
}

void CLogUtil::WriteRaw(const void* data, size_t length) {
    const std::lock_guard lock(m_mutex);
    if (!m_enabled || m_path.empty() || !openFile())
        return;
    rotateIfFull(length);
    m_pending.append(static_cast<const char*>(data), length);
    if (m_mode == Mode::Immediate || m_pending.size() >= m_flushThreshold)
        writePending();
    if (m_mode == Mode::Immediate)
        m_file.reset();
}

void CLogUtil::Flush() {
    const std::lock_guard lock(m_mutex);
    writePending();
}

bool CLogUtil::openFile() {
    if (!m_file) {
        MakeDir(m_path.parent_path().c_str());
        m_file.reset(PlatFileOpen(m_path, m_mode == Mode::Buffered ? PlatOpenMode::Create : PlatOpenMode::Append));
    }
    return m_file != nullptr;
}

void CLogUtil::rotateIfFull(size_t incoming) {
    if (!m_rotate || PlatFileGetLength64(m_file.get()) + m_pending.size() + incoming <= m_maxFileSize)
        return;
    writePending();
    m_file.reset();
    PlatFileDelete(backupPath());
    PlatFileRename(m_path, backupPath());
    openFile();
}

void CLogUtil::writePending() {
    PlatFileWrite(m_file.get(), m_pending.data(), m_pending.size());
    m_pending.clear();
}

/*
 * Opens the process's log at first use and writes tagged, masked lines to it. GetLogInstance,
 * SetLogLevel and Logger::write all go through openLogger, which makes the logger under the
 * holder's mutex and returns the same one from then on. If opening fails with an spdlog exception
 * the holder stays empty: the message at hand is dropped and the next call tries again.
 */
#include "ZrJournal.h"

#include "Log.h"
#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"
#include "base/Files.h"
#include "base/Redact.h"
#include "base/Text.h"

#include <mutex>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace {

constexpr std::size_t kMaxFileBytes = 5 * 1024 * 1024;
constexpr std::size_t kMaxRotations = 10;
// Applied as a log is opened: 49 older .log files may stay, and the new one is the fiftieth.
constexpr std::size_t kMaxFilesInFolder = 50;

std::shared_ptr<spdlog::logger> CreateSharedLogger() try {
    const std::filesystem::path folder = zr::GetLogFolder();
    zr::keepNewestFiles(folder, ".log", kMaxFilesInFolder - 1);
    const std::string path = folder / (zr::GetExeFileName() + "-" + zr::fileNameStamp() + ".log");
    auto logger = std::make_shared<spdlog::logger>(
        path, std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kMaxFileBytes, kMaxRotations));
    logger->set_pattern("[%Y-%m-%d %H:%M:%S:%e] [thread %t] [%v]");
    logger->flush_on(spdlog::level::trace);
    logger->set_level(spdlog::level::info);
    logger->info("======== init_log=========");
    return logger;
} catch (const spdlog::spdlog_ex&) {
    return nullptr;
}

struct LogHolder {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
};

LogHolder& GetLogHolder() {
    // Never destroyed: other singletons log from their destructors, and every line is flushed already.
    static LogHolder& holder = *new LogHolder;
    return holder;
}

spdlog::logger* openLogger() {
    LogHolder& holder = GetLogHolder();
    const std::lock_guard lock(holder.mutex);
    if (!holder.logger)
        holder.logger = CreateSharedLogger();
    // The raw pointer stays good after the lock is released, as nothing here destroys the holder
    // or replaces a logger once made.
    return holder.logger.get();
}

/// "void ZrCore::Stop(int)::<lambda()>" gives "ZrCore::Stop".
std::string functionName(std::string_view signature) {
    // Cut at the parenthesis first, so that spaces between parameters do not count. Without a
    // parenthesis or a space the whole text stays.
    signature = signature.substr(0, signature.find('('));
    return zr::replaceAll(std::string(signature.substr(signature.rfind(' ') + 1)), "{anonymous}::", "");
}

} // namespace

std::shared_ptr<spdlog::logger>* GetLogInstance() {
    openLogger();
    return &GetLogHolder().logger;
}

void SetLogLevel(int level) {
    if (spdlog::logger* logger = openLogger())
        logger->set_level(static_cast<spdlog::level::level_enum>(level));
}

void zr::Logger::write(LogLevel level, const char* signature, fmt::string_view format, fmt::format_args args) const {
    const auto severity = static_cast<spdlog::level::level_enum>(level);
    spdlog::logger* logger = openLogger();
    // The level is asked first, so a dropped message is never formatted. Masking works on the
    // finished text and so covers the arguments too.
    if (logger && logger->should_log(severity))
        logger->log(severity, " {} {} {}", m_tag, m_function.empty() ? functionName(signature) : m_function,
                    redact(fmt::vformat(format, args)));
}

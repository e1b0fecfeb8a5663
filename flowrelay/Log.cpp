#include "Log.h"

#include <ctime>
#include <fstream>
#include <iomanip>
#include <mutex>

namespace TRB::log {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 4 << 20;

struct Settings {
    std::mutex mutex;
    bool enabled = false;
    std::filesystem::path file;
};

Settings& settings() {
    static auto* instance = new Settings; // Never destroyed: sessions still log while the process exits.
    return *instance;
}

void rotateIfFull(const std::filesystem::path& file) {
    std::error_code error;
    if (const auto size = file_size(file, error); !error && size > kMaxFileBytes)
        rename(file, std::filesystem::path(file) += ".1", error);
}

} // namespace

void setEnabled(bool enabled) {
    const std::lock_guard lock(settings().mutex);
    settings().enabled = enabled;
}

void setFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(settings().mutex);
    settings().file = folder / "FlowRelay.log";
}

void write(std::string_view subject, std::string_view text) {
    const std::lock_guard lock(settings().mutex);
    if (!settings().enabled || settings().file.empty())
        return;
    rotateIfFull(settings().file);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Lines are rare (links and streams changing state), so the file is not kept open.
    std::ofstream(settings().file, std::ios::app)
        << std::put_time(&local, "%F %T") << " [" << subject << "] " << text << '\n';
}

} // namespace TRB::log

#include "LogCapture.h"

#include "flowrelay/p2p/base/Log.h"

#include <algorithm>
#include <mutex>

namespace test {

namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;
bool g_capturing = false;

void capture(int, const char* line, int length) {
    std::lock_guard lock(g_mutex);
    if (g_capturing)
        g_lines.emplace_back(line, static_cast<std::size_t>(length));
}

} // namespace

LogCapture::LogCapture(int threshold) {
    {
        std::lock_guard lock(g_mutex);
        g_lines.clear();
        g_capturing = true;
    }
    TRBP2P::initLog();
    TRBP2P::setLogLevel(threshold);
    TRBP2P::setLogCallback(capture);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    g_capturing = false;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(g_mutex);
    return g_lines;
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

std::size_t LogCapture::count(const std::string& text) const {
    std::lock_guard lock(g_mutex);
    return static_cast<std::size_t>(std::count_if(
        g_lines.begin(), g_lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

} // namespace test

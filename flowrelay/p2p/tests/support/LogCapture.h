// Collects the P2P library's log lines while it lives. One at a time; any thread may log meanwhile.
#pragma once

#include <string>
#include <vector>

namespace test {

class LogCapture {
public:
    /// Sets the log up at the given threshold with this capture as its sink.
    explicit LogCapture(int threshold = 1);
    ~LogCapture();

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    std::size_t count(const std::string& text) const;
};

} // namespace test

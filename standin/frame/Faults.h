#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

class Control;

/// How a reply is to go wrong. A request whose reply is replaced never reaches its handler.
struct Fault {
    std::string path; ///< may end in "*"
    int skip = 0;     ///< requests to let pass first
    int count = -1;   ///< requests to spoil; negative: all
    std::chrono::milliseconds delay{0};
    bool stall = false; ///< holds the request until the faults are cleared
    bool cut = false;   ///< closes the connection halfway through the body
    std::optional<int> status;
    std::optional<std::string> body;
};

/// The faults that the commands "fault" and "clear-faults" have ordered. Thread-safe.
class Faults {
public:
    explicit Faults(Control& control);

    /// The fault for this request, if any, after its delay or stall.
    std::optional<Fault> meet(const std::string& path);
    /// Forgets all faults and lets delayed and stalled requests go on.
    void clear();

private:
    std::mutex m_mutex;
    std::condition_variable m_cleared;
    std::list<Fault> m_faults;
    unsigned m_generation = 0;
};

} // namespace standin

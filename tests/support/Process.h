#pragma once

#include "Wait.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

using Command = std::vector<std::string>;

/// The arguments of both, in order.
Command operator+(Command head, const Command& tail);

/// A child process in a process group of its own, with its output in scratch files. The group is killed with this
/// object, and the child when the thread that started it ends.
class Process {
public:
    /// `environment` holds "NAME=value" additions. Throws when the program does not exist.
    explicit Process(const Command& command, const std::vector<std::string>& environment = {},
                     const std::string& input = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    void signal(int number);
    /// The exit status, or 128 plus the signal that ended it; nothing if it still runs after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit = kPatience);

    /// What it has written so far.
    std::string output() const;
    std::string errors() const;
    std::size_t outputSize() const { return file_size(m_outputFile); }

private:
    std::filesystem::path m_outputFile;
    std::filesystem::path m_errorFile;
    pid_t m_pid;
    std::optional<int> m_status;
};

struct RunResult {
    int status;
    std::string output;
    std::string errors;
};

RunResult run(const Command& command, const std::string& input = {});
/// The command's standard output; throws, with its error output, unless it succeeds.
std::string outputOf(const Command& command, const std::string& input = {});

/// Entries in /proc, for leak checks; of this process by default.
std::size_t threadCount(pid_t pid = 0);
std::size_t descriptorCount(pid_t pid = 0);
/// Resident memory that no file backs (the heap, thread arenas and stacks), in bytes.
std::size_t residentAnonymousBytes(pid_t pid = 0);

} // namespace test

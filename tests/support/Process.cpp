/*
 * Runs other programs for the tests and reads process figures from /proc. Each child gets its own
 * process group, and its standard streams are scratch files rather than pipes, so it cannot stall
 * on a full pipe and its output can be read at any time, even after it ends. The run helpers wrap
 * this in a start, a wait with a limit and a collection of the results.
 */
#include "Process.h"

#include "Environment.h"
#include "base/Files.h"
#include "base/Text.h"

#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace test {
namespace {

// Runs in the parent before the fork, so a missing program becomes an exception here instead of an
// exit status of the child.
std::string locate(const std::string& program) {
    if (program.find('/') != program.npos && access(program.c_str(), X_OK) == 0)
        return program;
    const std::string searchPath = std::string(std::getenv("PATH")) + ":/usr/sbin:/sbin";
    for (const std::string_view folder : zr::split(searchPath, ':')) {
        if (const fs::path file = fs::path(folder) / program; access(file.c_str(), X_OK) == 0)
            return file;
    }
    throw std::runtime_error("missing program: " + program);
}

// The pointers lead into `texts`, which must outlive them unchanged; the null at the end is what
// execve() expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> environmentWith(std::vector<std::string> variables) {
    const std::vector<std::string> additions = variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited = *entry;
        bool replaced = false;
        // Comparing up to and including the '=' makes "PATH=/x" replace PATH but leave a variable
        // such as PATHEXT alone.
        for (const std::string& addition : additions)
            replaced |= addition.starts_with(inherited.substr(0, inherited.find('=') + 1));
        if (!replaced)
            variables.emplace_back(inherited);
    }
    return variables;
}

// A pid of 0 means this process. Its own "fd" count then includes the descriptor that the listing
// holds open.
std::size_t countEntries(pid_t pid, const char* folder) {
    return std::distance(fs::directory_iterator(fs::path("/proc") / (pid ? std::to_string(pid) : "self") / folder), {});
}

} // namespace

Command operator+(Command head, const Command& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Process::Process(const Command& command, const std::vector<std::string>& environment, const std::string& input)
    : m_outputFile(scratchFile(".out")), m_errorFile(scratchFile(".err")) {
    const fs::path inputFile = scratchFile(".in");
    zr::writeFile(inputFile, input);
    const std::string program = locate(command.at(0));
    Command arguments = command;
    std::vector<std::string> variables = environmentWith(environment);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(variables);

    // All strings and pointer arrays are built before this, because the child of a process with
    // several threads must not allocate memory before execve().
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + program);
    if (m_pid == 0) {
        // Set here and again in the parent, so that the group exists whichever of the two runs
        // first; the destructor depends on it.
        setpgid(0, 0);
        // Linux sends this signal when the thread that forked ends, not just the whole process, so
        // the starting thread must outlive the child.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(open(inputFile.c_str(), O_RDONLY), STDIN_FILENO);
        dup2(creat(m_outputFile.c_str(), 0600), STDOUT_FILENO);
        dup2(creat(m_errorFile.c_str(), 0600), STDERR_FILENO);
        closefrom(STDERR_FILENO + 1);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve() fails. Unlike exit(), this skips the exit handlers inherited
        // from the parent.
        _exit(127);
    }
    setpgid(m_pid, m_pid);
}

Process::~Process() {
    // The negative pid addresses the whole group, which also ends what the child itself started
    // there.
    kill(-m_pid, SIGKILL);
    // A child that was already reaped has a status and must not be waited for again.
    if (!m_status)
        waitpid(m_pid, nullptr, 0);
}

bool Process::running() {
    // The first successful waitpid() reaps the child, so its status is kept: exit code 3 stays 3,
    // death by SIGKILL (9) becomes 137.
    if (int status = 0; !m_status && waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !m_status;
}

void Process::signal(int number) {
    // Asking running() first avoids signalling a pid that has been reaped and may belong to
    // another process.
    if (running())
        kill(m_pid, number);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
    return waitUntil([this] { return !running(); }, limit) ? m_status : std::nullopt;
}

std::string Process::output() const {
    return zr::readFile(m_outputFile).value_or("");
}

std::string Process::errors() const {
    return zr::readFile(m_errorFile).value_or("");
}

RunResult run(const Command& command, const std::string& input) {
    Process process(command, {}, input);
    // After four minutes the status is -1, and the destructor kills the program on return.
    const int status = process.wait(4min).value_or(-1);
    return {status, process.output(), process.errors()};
}

std::string outputOf(const Command& command, const std::string& input) {
    RunResult result = run(command, input);
    if (result.status != 0)
        throw std::runtime_error(command[0] + " ended with " + std::to_string(result.status) + ": " + result.errors);
    // A member of a local is not moved implicitly, hence the explicit move.
    return std::move(result.output);
}

std::size_t threadCount(pid_t pid) {
    return countEntries(pid, "task");
}

std::size_t descriptorCount(pid_t pid) {
    return countEntries(pid, "fd");
}

std::size_t residentAnonymousBytes(pid_t pid) {
    std::ifstream status(fs::path("/proc") / (pid ? std::to_string(pid) : "self") / "status");
    constexpr std::size_t kKiB = 1024;
    // Reads the first word of each line and skips the rest. "RssAnon: 2048 kB" gives 2097152; an
    // unreadable file ends the loop at once and throws below.
    for (std::string field; status >> field;) {
        if (field == "RssAnon:") {
            std::size_t kiB = 0;
            status >> kiB;
            return kiB * kKiB;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    throw std::runtime_error("no RssAnon in the process status");
}

} // namespace test

/*
 * Runs a program to its end and returns what it wrote to standard output. ffmpeg() adds the shared
 * options and hands over to outputOf(), which spawns the child between an in-memory input file and
 * a pipe. cachedFfmpeg() first looks in a folder for a file named after a hash of the arguments,
 * and does without the cache when that folder cannot be used. Callers share results through the
 * folder alone.
 */
#include "Ffmpeg.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/UniqueFd.h"

#include <array>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace standin {

namespace {

pid_t spawn(const Arguments& command, int inputFd, int outputFd) {
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    // A child that kept a copy of a socket would keep its connection open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    // The child would otherwise inherit the calling thread's mask, and ignore signals that are
    // blocked there.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + command.front());
    return pid;
}

std::optional<std::filesystem::path> cacheFolder() {
    // Not the user's cache folder, which every test replaces by an empty one of its own.
    const char* chosen = std::getenv("ZDESK_CLIP_CACHE");
    const std::string folder = chosen ? chosen : "/tmp/zdesk-clips-" + std::to_string(getuid());
    // This fails when the folder exists already, so its result is not looked at and the check
    // below decides. lstat() also turns down a symbolic link.
    mkdir(folder.c_str(), S_IRWXU);
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid())
        return std::nullopt;
    return folder;
}

} // namespace

std::string outputOf(const Arguments& command, std::string_view input) {
    // A file in memory cannot fill up as a pipe would while the program is still writing its answer.
    const zr::UniqueFd inputFile(memfd_create("input", MFD_CLOEXEC));
    // The child shares this file's offset, so without the rewind it would start reading at the
    // end.
    if (!inputFile || write(inputFile.get(), input.data(), input.size()) != ssize_t(input.size()) ||
        lseek(inputFile.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot hold the input of " + command.front());
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("out of descriptors");
    const zr::UniqueFd readEnd(ends[0]);
    // The temporary closes our write end after the spawn; while that stayed open, the loop below
    // would never see the end of the pipe.
    const pid_t pid = spawn(command, inputFile.get(), zr::UniqueFd(ends[1]).get());

    std::string output;
    std::array<char, 65536> block;
    for (ssize_t count = 0; (count = read(readEnd.get(), block.data(), block.size())) > 0;)
        output.append(block.data(), size_t(count));
    // Waiting comes after reading, since a child with more output than the pipe holds would never
    // exit.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || status != 0)
        throw std::runtime_error(command.front() + " failed");
    return output;
}

std::string ffmpeg(const Arguments& arguments) {
    Arguments command{"ffmpeg", "-nostdin", "-loglevel", "error", "-filter_threads", "1"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.emplace_back("pipe:1");
    return outputOf(command);
}

std::string cachedFfmpeg(const Arguments& arguments) {
    const auto folder = cacheFolder();
    if (!folder)
        return ffmpeg(arguments);
    // The newline ends each argument, so that {"ab", "c"} and {"a", "bc"} get different names.
    std::string recipe;
    for (const std::string& argument : arguments)
        recipe += argument + '\n';
    const auto file = *folder / zr::crypto::toHex(zr::crypto::sha1(recipe));

    // The lock saves work; what keeps readers safe is that the file appears whole.
    const zr::UniqueFd lock(open((file.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
    flock(lock.get(), LOCK_EX);
    // Whoever waited for the lock finds the finished file here. An empty one counts as missing and
    // is made again.
    if (auto content = zr::readFile(file); content && !content->empty())
        return std::move(*content);
    std::string content = ffmpeg(arguments);
    zr::writeFile(file, content);
    return content;
}

} // namespace standin

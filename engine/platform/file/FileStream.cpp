/*
 * Maps the stream operations onto system calls on one descriptor. Reads and writes share a loop,
 * and a short count from it does not tell the end of the file from an error.
 */
#include "FileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

/// Repeats a read or write until all is moved, the file ends or the call fails.
template <typename Byte, typename Call>
size_t transfer(int descriptor, std::span<Byte> bytes, Call call) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Goes on where the last call stopped: if 60 of 100 bytes were moved, it asks for 40 at
        // offset 60.
        const ssize_t moved = call(descriptor, bytes.data() + done, bytes.size() - done);
        if (moved > 0)
            done += moved;
        else if (moved == 0 || errno != EINTR)
            break;
    }
    return done;
}

} // namespace

size_t FileStream::read(std::span<std::byte> buffer) {
    return transfer(m_descriptor, buffer, ::read);
}

size_t FileStream::write(std::span<const std::byte> data) {
    return transfer(m_descriptor, data, ::write);
}

int FileStream::seek(PlatSeekOrigin origin, int64_t offset) {
    // The new offset may not fit an int, so only its sign is used.
    const auto to = [&](int whence) { return lseek(m_descriptor, offset, whence) < 0 ? -1 : 0; };
    switch (origin) {
    case PlatSeekOrigin::Start: return to(SEEK_SET);
    case PlatSeekOrigin::End: return to(SEEK_END);
    case PlatSeekOrigin::Current: return to(SEEK_CUR);
    }
    return -1;
}

int64_t FileStream::position() {
    return lseek(m_descriptor, 0, SEEK_CUR);
}

int64_t FileStream::length() {
    struct stat status {};
    return fstat(m_descriptor, &status) == 0 ? status.st_size : -1;
}

bool FileStream::flush() {
    // EINVAL: a pipe or a device, which has nothing to synchronise.
    return fdatasync(m_descriptor) == 0 || errno == EINVAL;
}

bool FileStream::close() {
    // The member is cleared before the call, so a second close, such as the destructor's, returns
    // false and cannot hit a reused descriptor number.
    return m_descriptor >= 0 && ::close(std::exchange(m_descriptor, -1)) == 0;
}

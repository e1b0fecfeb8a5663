/*
 * Ties a file descriptor to one owner at a time: moving takes it out of the source, which is left
 * with -1, and a value below zero counts as none and is not closed.
 */
#pragma once

#include <unistd.h>
#include <utility>

namespace zr {

/// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // `release` runs first, so assigning an object to itself finds -1 here and keeps the
        // descriptor open.
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    explicit operator bool() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace zr

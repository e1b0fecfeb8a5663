#include "flowrelay/p2p/base/Random.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <system_error>
#include <unistd.h>

namespace TRBBase {
namespace {

// Not base64: the twelve letters "nopqrstuvwxy" occur twice, and there are no digits, so identifiers are letters only.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyznopqrstuvwxy";
static_assert(sizeof kAlphabet == 65);

/// The same bytes through the device, for where the system call is missing or forbidden (an old kernel, a sandbox).
void fillFromDevice(unsigned char* bytes, std::size_t length, int callError) {
    const zr::UniqueFd device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    while (device && length > 0) {
        const ssize_t got = ::read(device.get(), bytes, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes += got;
        length -= static_cast<std::size_t>(got);
    }
    // Identifiers and keys made of anything less would be guessable.
    if (length > 0)
        throw std::system_error(callError, std::generic_category(), "no system random source");
}

void fill(void* out, std::size_t length) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t got = getrandom(bytes, length, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fillFromDevice(bytes, length, errno);
        bytes += got;
        length -= static_cast<std::size_t>(got);
    }
}

} // namespace

std::string randomText(std::size_t length) {
    std::string bytes(length, '\0');
    fill(bytes.data(), length);
    for (char& letter : bytes)
        letter = kAlphabet[static_cast<unsigned char>(letter) & 63];
    return bytes;
}

std::uint32_t randomNumber() {
    std::uint32_t value = 0;
    fill(&value, sizeof value);
    return value;
}

} // namespace TRBBase

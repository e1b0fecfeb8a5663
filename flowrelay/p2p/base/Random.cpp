#include "flowrelay/p2p/base/Random.h"

#include <stdexcept>
#include <sys/random.h>

namespace TRBBase {
namespace {

// Not base64: the twelve letters "nopqrstuvwxy" occur twice, and there are no digits, so identifiers are letters only.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyznopqrstuvwxy";
static_assert(sizeof kAlphabet == 65);

void fill(void* out, std::size_t length) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t got = getrandom(bytes, length, 0);
        if (got < 0)
            continue; // EINTR; the system source does not otherwise fail once the system has started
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

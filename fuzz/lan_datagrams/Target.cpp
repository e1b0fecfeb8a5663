// What a camera on the local network answers: a datagram enciphered with the key that all cameras share, holding a
// JSON text. An input whose first byte is 0 is taken as the datagram; any other, as the deciphered text, so that the
// texts are searched without having to be enciphered.
#include "lan/NearScan/LanCipher.h"
#include "lan/NearScan/LanMessages.h"

namespace {

void readAnswer(std::string_view text) {
    (void)nearscan::responseCode(text);
    (void)nearscan::ParseDeviceInfoNotify(text);
    std::string key;
    (void)nearscan::ParseCheckUserResponse(text, key);
    (void)nearscan::ParseChangePasswordResponse(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] != 0)
        return readAnswer(rest), 0;
    static const nearscan::LanCipher shared = nearscan::LanCipher::common();
    if (const auto text = shared.decipherAnswer(rest))
        readAnswer(*text);
    return 0;
}

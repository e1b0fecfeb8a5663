/*
 * Enciphers request texts and deciphers answers with one key and IV, held for the object's life.
 * The pair is either built in or made from a camera's key2 and iv2, XORed with a pad that is
 * digested from four of the camera's fields. Neither direction changes the object, so datagrams
 * may come in any order.
 */
#include "LanCipher.h"

#include "NearScan.h"
#include "adapters/host/Keys.h"
#include "base/Crypto.h"

#include <array>

namespace nearscan {
namespace {

using zr::crypto::md5;
constexpr auto kCipher = zr::crypto::Cipher::Aes128Cbc;

std::string scramblingPad(const LanDeviceAuthInfo& camera) {
    const std::array digests{md5(camera.sn), md5(camera.key2), md5(camera.mac), md5(camera.iv2)};
    std::string block;
    // Interleaves the digests from their last bytes to their first: the last byte of sn's, key2's,
    // mac's and iv2's, then the last but one of each.
    for (std::size_t byte = digests.front().size(); byte-- > 0;) {
        for (const std::string& digest : digests)
            block += digest[byte];
    }
    // The cameras treat the digest as a C string.
    const std::string pad = md5(block);
    return pad.substr(0, pad.find('\0'));
}

std::string unscramble(std::string text, std::string_view pad) {
    // A pad digest that starts with a zero byte is cut to nothing, and the modulus below would
    // then divide by zero.
    if (pad.empty())
        return {};
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] ^= pad[i % pad.size()];
    return text;
}

} // namespace

LanCipher LanCipher::common() {
    return {zr::builtInKey("lanKey"), zr::builtInKey("lanIv")};
}

LanCipher LanCipher::forDevice(const LanDeviceAuthInfo& camera) {
    const std::string pad = scramblingPad(camera);
    return {unscramble(camera.key2, pad), unscramble(camera.iv2, pad)};
}

std::string LanCipher::encipher(std::string_view text) const {
    return zr::crypto::encrypt(kCipher, text, m_key, m_iv);
}

std::optional<std::string> LanCipher::decipherAnswer(std::string_view datagram) const {
    auto text = zr::crypto::decrypt(kCipher, datagram, m_key, m_iv);
    if (text) // Firmware may encipher the terminating zero too.
        text = text->substr(0, text->find('\0'));
    return text && text->find("response") != std::string::npos ? text : std::nullopt;
}

} // namespace nearscan

#include "LanCipher.h"

#include "adapters/host/Keys.h"
#include "base/Bytes.h"
#include "base/CHandle.h"

#include <algorithm>
#include <array>

#include <openssl/evp.h>

namespace standin {

namespace {

constexpr size_t kBlockBytes = 16;
using Block = std::array<unsigned char, kBlockBytes>;

Block md5(zr::ByteView data) {
    Block digest{};
    EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_md5(), nullptr);
    return digest;
}

Block blockOf(const std::string& text) {
    Block block{};
    std::copy_n(text.begin(), std::min(text.size(), block.size()), block.begin());
    return block;
}

std::optional<std::string> transform(const LanCipher& cipher, const std::string& input, bool enciphers) {
    const zr::CHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
    zr::Bytes output(input.size() + kBlockBytes);
    int size = 0;
    int lastSize = 0;
    if (!EVP_CipherInit(context.get(), EVP_aes_128_cbc(), blockOf(cipher.key).data(), blockOf(cipher.iv).data(),
                        enciphers) ||
        !EVP_CipherUpdate(context.get(), output.data(), &size, zr::asBytes(input).data(), int(input.size())) ||
        !EVP_CipherFinal(context.get(), output.data() + size, &lastSize))
        return std::nullopt;
    return std::string(output.begin(), output.begin() + size + lastSize);
}

} // namespace

LanCipher LanCipher::common() {
    return {zr::builtInKey("lanKey"), zr::builtInKey("lanIv")};
}

LanCipher LanCipher::hiddenIn(const std::string& sn, const std::string& key2, const std::string& mac,
                              const std::string& iv2) {
    const std::array texts{sn, key2, mac, iv2};
    std::array<unsigned char, texts.size() * kBlockBytes> mixed{};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = md5(zr::asBytes(texts[i % texts.size()]))[kBlockBytes - 1 - i / texts.size()];
    const Block pad = md5(mixed);
    const size_t padSize = size_t(std::ranges::find(pad, 0) - pad.begin());

    LanCipher cipher{key2, iv2};
    for (std::string* text : {&cipher.key, &cipher.iv}) {
        for (size_t i = 0; i < text->size(); ++i)
            (*text)[i] = padSize == 0 ? '\0' : char((*text)[i] ^ pad[i % padSize]);
    }
    return cipher;
}

std::string LanCipher::encipher(const std::string& text) const {
    return transform(*this, text, true).value();
}

std::optional<std::string> LanCipher::decipher(const std::string& datagram) const {
    return transform(*this, datagram, false);
}

} // namespace standin

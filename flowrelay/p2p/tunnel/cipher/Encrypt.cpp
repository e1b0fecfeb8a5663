#include "Encrypt.h"

#include "flowrelay/p2p/base/Log.h"

#include <algorithm>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace TRBBase {

namespace {

// Both peers derive with the same salt; it only has to be fixed.
constexpr unsigned char kSalt[8] = {'Z', 'r', 'T', 'u', 'n', 'n', 'e', 'l'};
constexpr int kDerivationRounds = 3;

} // namespace

void encrypt::contextDeleter::operator()(EVP_CIPHER_CTX* context) const {
    EVP_CIPHER_CTX_free(context);
}

encrypt::encrypt() = default;

encrypt::~encrypt() {
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_chain, sizeof m_chain);
    OPENSSL_cleanse(m_decryptBlock, sizeof m_decryptBlock);
}

std::uint8_t encrypt::initial(std::uint8_t directions, std::uint8_t type, const std::string& keyText) {
    m_type = type;
    // EVP_BytesToKey's procedure (SHA-1, three rounds): the first 16 bytes are the key, the next 16 the IV.
    std::uint8_t key[16];
    std::uint8_t iv[16];
    const int made =
        EVP_BytesToKey(EVP_aes_128_cbc(), EVP_sha1(), kSalt, reinterpret_cast<const unsigned char*>(keyText.c_str()),
                       static_cast<int>(keyText.size()), kDerivationRounds, key, iv);
    auto prepare = [&](context& schedule, bool forEncryption) {
        schedule.reset(EVP_CIPHER_CTX_new());
        return schedule &&
               EVP_CipherInit_ex(schedule.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, forEncryption ? 1 : 0) ==
                   1 &&
               EVP_CIPHER_CTX_set_padding(schedule.get(), 0) == 1;
    };
    bool ready = made == static_cast<int>(sizeof key);
    if (ready && (directions & directionEncrypt))
        ready = prepare(m_encryptSchedule, true);
    if (ready && (directions & directionDecrypt))
        ready = prepare(m_decryptSchedule, false);
    if (!ready) {
        OPENSSL_cleanse(key, sizeof key);
        P2P_LOG(logError, "TRBBase::encrypt::initial", "failed to generate key and iv!");
        return 0xFF;
    }
    std::memcpy(m_key, key, sizeof key);
    std::memcpy(m_chain, iv, sizeof iv);
    OPENSSL_cleanse(key, sizeof key);
    m_decryptPending = 0;
    m_prepared = directions & (directionEncrypt | directionDecrypt);
    return 0;
}

void encrypt::encryptBlock(const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t mixed[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i)
        mixed[i] = in[i] ^ m_chain[i];
    int written = 0;
    EVP_EncryptUpdate(m_encryptSchedule.get(), out, &written, mixed, kBlockSize);
    std::memcpy(m_chain, out, kBlockSize);
}

void encrypt::decryptBlock(const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t cipherBlock[kBlockSize];
    std::memcpy(cipherBlock, in, kBlockSize); // `in` and `out` may be one block
    int written = 0;
    EVP_DecryptUpdate(m_decryptSchedule.get(), out, &written, cipherBlock, kBlockSize);
    for (std::size_t i = 0; i < kBlockSize; ++i)
        out[i] ^= m_chain[i];
    std::memcpy(m_chain, cipherBlock, kBlockSize);
}

std::size_t encrypt::encryptData(const std::uint8_t* in, std::size_t length, std::uint8_t* out) {
    if ((!in && length > 0) || !out || !prepared(directionEncrypt))
        return 0;
    std::size_t done = 0;
    for (; length - done >= kBlockSize; done += kBlockSize)
        encryptBlock(in + done, out + done);
    std::uint8_t last[kBlockSize];
    const std::size_t rest = length - done;
    if (rest > 0)
        std::memcpy(last, in + done, rest);
    std::memset(last + rest, static_cast<int>(kBlockSize - rest), kBlockSize - rest);
    encryptBlock(last, out + done);
    return done + kBlockSize;
}

long encrypt::decryptData(const std::uint8_t* in, std::size_t length, std::uint8_t* out) {
    if ((!in && length > 0) || !out || !prepared(directionDecrypt))
        return 0;
    std::size_t written = 0;
    if (m_decryptPending + length <= kBlockSize) {
        std::memcpy(m_decryptBlock + m_decryptPending, in, length);
        m_decryptPending += length;
    } else {
        std::size_t used = 0;
        if (m_decryptPending > 0) {
            used = kBlockSize - m_decryptPending;
            std::memcpy(m_decryptBlock + m_decryptPending, in, used);
            decryptBlock(m_decryptBlock, out);
            written = kBlockSize;
        }
        for (; length - used > kBlockSize; used += kBlockSize, written += kBlockSize)
            decryptBlock(in + used, out + written);
        m_decryptPending = length - used;
        std::memcpy(m_decryptBlock, in + used, m_decryptPending);
    }
    if (m_decryptPending < kBlockSize)
        return static_cast<long>(written);

    decryptBlock(m_decryptBlock, out + written);
    m_decryptPending = 0;
    const std::uint8_t padding = out[written + kBlockSize - 1];
    if (padding < 1 || padding > kBlockSize)
        return -1;
    const std::uint8_t* tail = out + written + kBlockSize - padding;
    if (!std::all_of(tail, tail + padding, [&](std::uint8_t b) { return b == padding; }))
        return -1;
    return static_cast<long>(written + kBlockSize - padding);
}

long encrypt::decryptWithKeyText(const std::string& keyText, const std::uint8_t* in, std::size_t length,
                                 std::uint8_t* out) {
    encrypt once;
    if (once.initial(directionDecrypt, cipherAes128Cbc, keyText) != 0)
        return 0;
    return once.decryptData(in, length, out);
}

std::uint8_t encrypt::selectCipherType(const std::uint8_t* offered, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (offered[i] == cipherAes128Cbc || offered[i] == cipherNone)
            return offered[i];
    return cipherNone;
}

} // namespace TRBBase

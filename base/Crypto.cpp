/*
 * Wraps OpenSSL for ciphers, digests, random bytes, hex and Base64. A CipherRun carries one
 * message through one context: the constructor sets key and IV, and run does the rest unless an
 * earlier step failed. encrypt and decrypt pick their cipher through start, while seal and unseal
 * drive a CipherRun themselves, because the GCM tag is read after the run but set before it.
 * Failed decryption or decoding gives nothing, whereas randomBytes throws.
 */
#include "Crypto.h"

#include "Bytes.h"
#include "CHandle.h"

#include <charconv>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace zr::crypto {
namespace {

constexpr std::size_t kDesKeyBytes = 8;
// The IV length that OpenSSL assumes for GCM, so it need not be set on the context.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

unsigned char* writable(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

// OpenSSL reads as many bytes as the cipher wants, whatever the text's length, so a short key must
// be padded first. For a 16-byte key, 20 bytes lose their last 4 and 5 bytes gain 11 zeros.
std::string fitted(std::string_view text, std::size_t size) {
    std::string result(text.substr(0, size));
    result.resize(size);
    return result;
}

enum class Direction { Decrypt, Encrypt };

class CipherRun {
public:
    CipherRun(const EVP_CIPHER* cipher, Direction direction, std::string_view key, std::string_view iv) {
        // The fitted temporaries live to the end of the full expression, and so through the call
        // that reads them.
        const int result = m_context ? EVP_CipherInit_ex(m_context.get(), cipher, nullptr,
                                                         asBytes(fitted(key, EVP_CIPHER_key_length(cipher))).data(),
                                                         asBytes(fitted(iv, EVP_MAX_IV_LENGTH)).data(),
                                                         direction == Direction::Encrypt)
                                     : 0;
        m_ok = succeeded(CipherFailure::Init, result);
    }

    // Good for one message, as finalising ends the context's work. After a failed constructor
    // nothing runs here, and the failure reported is the one recorded at Init.
    std::optional<std::string> run(std::string_view input, CipherFailure* failure = nullptr) {
        // Padding can add up to a whole block: 16 bytes under AES become 32.
        std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
        int body = 0;
        int tail = 0;
        const bool done =
            m_ok &&
            succeeded(CipherFailure::Update, EVP_CipherUpdate(m_context.get(), writable(output), &body,
                                                              asBytes(input).data(), int(input.size()))) &&
            succeeded(CipherFailure::Final, EVP_CipherFinal_ex(m_context.get(), writable(output) + body, &tail));
        if (!done) {
            if (failure)
                *failure = m_failure;
            return std::nullopt;
        }
        // Trims the spare room. Five bytes under AES-CBC give a body of 0 and a tail of 16.
        output.resize(body + tail);
        return output;
    }

    // The tag's size tells OpenSSL how many bytes to copy, so it must be sized beforehand even
    // when it is to be filled. A failure here makes a later run return nothing.
    void exchangeTag(int request, std::string& tag) {
        m_ok = m_ok && EVP_CIPHER_CTX_ctrl(m_context.get(), request, int(tag.size()), tag.data()) == 1;
    }

private:
    bool succeeded(CipherFailure::Step step, int result) {
        if (result != 1)
            m_failure = {step, result};
        return result == 1;
    }

    CHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> m_context{EVP_CIPHER_CTX_new()};
    bool m_ok;
    CipherFailure m_failure;
};

CipherRun start(Cipher cipher, Direction direction, std::string_view key, std::string_view iv) {
    switch (cipher) {
    case Cipher::Aes128Ecb: return {EVP_aes_128_ecb(), direction, key, iv};
    case Cipher::Aes128Cbc: return {EVP_aes_128_cbc(), direction, key, iv};
    case Cipher::Aes256Cbc: return {EVP_aes_256_cbc(), direction, key, iv};
    case Cipher::DesEcb: break;
    }
    // Triple DES with one key three times is single DES, and needs no legacy provider.
    const std::string single = fitted(key, kDesKeyBytes);
    return {EVP_des_ede3_ecb(), direction, single + single + single, iv};
}

// Returns the raw digest, not hex: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256.
std::string digest(const EVP_MD* kind, std::string_view data) {
    std::string result(EVP_MD_size(kind), '\0');
    EVP_Digest(data.data(), data.size(), writable(result), nullptr, kind, nullptr);
    return result;
}

} // namespace

std::string encrypt(Cipher cipher, std::string_view plain, std::string_view key, std::string_view iv,
                    CipherFailure* failure) {
    // Empty text can only mean failure, since padding gives even an empty input one full block.
    return start(cipher, Direction::Encrypt, key, iv).run(plain, failure).value_or("");
}

std::optional<std::string> decrypt(Cipher cipher, std::string_view data, std::string_view key, std::string_view iv,
                                   CipherFailure* failure) {
    return start(cipher, Direction::Decrypt, key, iv).run(data, failure);
}

std::string seal(std::string_view plain, std::string_view key) {
    const std::string nonce = randomBytes(kNonceBytes);
    CipherRun cipher(EVP_aes_256_gcm(), Direction::Encrypt, key, nonce);
    const std::string body = cipher.run(plain).value_or("");
    std::string tag(kTagBytes, '\0');
    // The tag exists only once run has finalised the encryption.
    cipher.exchangeTag(EVP_CTRL_GCM_GET_TAG, tag);
    return nonce + body + tag;
}

std::optional<std::string> unseal(std::string_view sealed, std::string_view key) {
    // Nonce and tag alone take 28 bytes, and exactly 28 means an empty text. Shorter input would
    // make the size subtractions below wrap round.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    CipherRun cipher(EVP_aes_256_gcm(), Direction::Decrypt, key, sealed.substr(0, kNonceBytes));
    std::string tag(sealed.substr(sealed.size() - kTagBytes));
    // Must precede run, whose final step compares the tag and fails on a mismatch.
    cipher.exchangeTag(EVP_CTRL_GCM_SET_TAG, tag);
    return cipher.run(sealed.substr(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes));
}

std::string md5(std::string_view data) {
    return digest(EVP_md5(), data);
}

std::string sha1(std::string_view data) {
    return digest(EVP_sha1(), data);
}

std::string sha256(std::string_view data) {
    return digest(EVP_sha256(), data);
}

std::string hmacSha1(std::string_view key, std::string_view data) {
    std::string result(EVP_MD_size(EVP_sha1()), '\0');
    // An empty view may hold a null pointer; "" gives HMAC a real address for a key of length
    // zero.
    HMAC(EVP_sha1(), key.empty() ? "" : key.data(), int(key.size()), asBytes(data).data(), data.size(),
         writable(result), nullptr);
    return result;
}

std::string randomBytes(std::size_t count) {
    std::string result(count, '\0');
    if (RAND_bytes(writable(result), int(count)) != 1)
        throw std::runtime_error("the system's random generator failed");
    return result;
}

std::string toHex(std::string_view data) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : asBytes(data))
        text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

std::optional<std::string> fromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string data;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const char* end = text.data() + i + 2;
        // from_chars stops at the first character that is no hex digit, so "4g" ends one short of
        // `end`. Capitals are accepted too.
        if (std::from_chars(end - 2, end, byte, 16).ptr != end)
            return std::nullopt;
        data += char(byte);
    }
    return data;
}

std::string toBase64(std::string_view data) {
    // The extra byte is for the NUL that EVP_EncodeBlock appends: 4 bytes need 8 characters and 1,
    // and the resize drops it.
    std::string text((data.size() + 2) / 3 * 4 + 1, '\0');
    text.resize(EVP_EncodeBlock(writable(text), asBytes(data).data(), int(data.size())));
    return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
    const CHandle<EVP_ENCODE_CTX, EVP_ENCODE_CTX_free> context(EVP_ENCODE_CTX_new());
    std::string data(text.size() + 3, '\0');
    int body = 0;
    int tail = 0;
    EVP_DecodeInit(context.get());
    // Zero is no error here: it says that the end of the data was reached, as after padding.
    // EVP_DecodeFinal rejects an incomplete group of four.
    if (EVP_DecodeUpdate(context.get(), writable(data), &body, asBytes(text).data(), int(text.size())) < 0 ||
        EVP_DecodeFinal(context.get(), writable(data) + body, &tail) < 0)
        return std::nullopt;
    data.resize(body + tail);
    return data;
}

} // namespace zr::crypto

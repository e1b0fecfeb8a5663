// The session cipher: AES-128 in CBC mode with PKCS #7 padding (RFC 5652, 6.3) under a key and IV derived from a
// text that both peers share. One object serves one direction of one tunnel session, on the thread that serves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace TRBBase {

class encrypt {
public:
    enum direction : std::uint8_t { directionEncrypt = 1, directionDecrypt = 2 };
    enum cipherType : std::uint8_t { cipherAes128Cbc = 0, cipherNone = 1 };
    static constexpr std::size_t kBlockSize = 16;

    encrypt();
    ~encrypt();
    encrypt(const encrypt&) = delete;
    encrypt& operator=(const encrypt&) = delete;

    /// Derives key and IV from `keyText` and prepares the given directions (a set of `direction` bits). 0, or 0xFF
    /// when the derivation fails; the object then stays unprepared.
    std::uint8_t initial(std::uint8_t directions, std::uint8_t type, const std::string& keyText);
    bool prepared(direction which) const { return (m_prepared & which) != 0; }
    std::uint8_t type() const { return m_type; }

    /// What encryptData writes for `length` bytes: always at least one byte of padding.
    static std::size_t encryptedSize(std::size_t length) { return length / kBlockSize * kBlockSize + kBlockSize; }

    /// Encrypts one whole message, continuing the chaining value. `out` holds encryptedSize(length) bytes.
    /// Returns the bytes written; 0 when unprepared or a buffer is missing.
    std::size_t encryptData(const std::uint8_t* in, std::size_t length, std::uint8_t* out);
    /// Decrypts a message that may arrive in fragments; a fragment that ends on a block boundary ends the message.
    /// `out` holds length + 16 bytes. Returns the plaintext bytes written, or -1 when the message's padding is
    /// damaged (a wrong key, or a foreign message); 0 when unprepared or a buffer is missing.
    long decryptData(const std::uint8_t* in, std::size_t length, std::uint8_t* out);

    /// Decrypts one message under a key text of its own, as a session key that came encrypted under a channel key.
    static long decryptWithKeyText(const std::string& keyText, const std::uint8_t* in, std::size_t length,
                                   std::uint8_t* out);
    /// The first offered type that we support (0, then 1), else 1 (no encryption).
    static std::uint8_t selectCipherType(const std::uint8_t* offered, std::size_t count);

private:
    struct contextDeleter {
        void operator()(EVP_CIPHER_CTX* context) const;
    };
    using context = std::unique_ptr<EVP_CIPHER_CTX, contextDeleter>;

    void encryptBlock(const std::uint8_t* in, std::uint8_t* out);
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out);

    std::uint8_t m_prepared = 0;
    std::uint8_t m_type = cipherNone;
    std::uint8_t m_key[16]{};
    // Starts as the IV, then holds the last cipher block of either direction.
    std::uint8_t m_chain[16]{};
    std::size_t m_decryptPending = 0;
    std::uint8_t m_decryptBlock[16]{};
    context m_encryptSchedule;
    context m_decryptSchedule;
};

} // namespace TRBBase

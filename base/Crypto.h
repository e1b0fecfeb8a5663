#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Ciphers, digests and encodings over byte strings. Any thread.
namespace zr::crypto {

/// Block ciphers with PKCS #7 padding. Keys and IVs are cut or zero-padded to the cipher's size.
enum class Cipher { Aes128Ecb, Aes128Cbc, Aes256Cbc, DesEcb };

/// The step at which a cipher run stopped, and what the library answered there.
struct CipherFailure {
    enum Step { Init, Update, Final } step = Init;
    int result = 0;
};

/// Empty on failure; `failure`, when given, then tells where.
std::string encrypt(Cipher cipher, std::string_view plain, std::string_view key, std::string_view iv = {},
                    CipherFailure* failure = nullptr);
/// Nothing when the length or the padding is wrong, as after a wrong key.
std::optional<std::string> decrypt(Cipher cipher, std::string_view data, std::string_view key, std::string_view iv = {},
                                   CipherFailure* failure = nullptr);

/// AES-256-GCM under a fresh nonce: nonce, cipher text, tag.
std::string seal(std::string_view plain, std::string_view key);
/// Nothing when the data was altered or sealed under another key.
std::optional<std::string> unseal(std::string_view sealed, std::string_view key);

std::string md5(std::string_view data);
std::string sha1(std::string_view data);
std::string sha256(std::string_view data);
std::string hmacSha1(std::string_view key, std::string_view data);

/// From the system's cryptographic generator.
std::string randomBytes(std::size_t count);

/// Lower case, two digits a byte.
std::string toHex(std::string_view data);
std::optional<std::string> fromHex(std::string_view text);

/// One line, padded (RFC 4648, 4).
std::string toBase64(std::string_view data);
/// Passes over line breaks; nothing for any other foreign character.
std::optional<std::string> fromBase64(std::string_view text);

} // namespace zr::crypto

/*
 * Encrypts, decrypts and hashes text by handing it to the crypto layer, and wraps the results as
 * hexadecimal or base64 for transport. Functions that return a string go through encryptOrLog or
 * decryptOrLog, except the DES one, and report a failed AES step in the log. The Chunks functions
 * log nothing here and return a status instead. Encrypted text is encoded last, so reading it
 * takes the opposite order: base64 first, then the cipher.
 */
#include "Cipher.h"

#include "Base64Codec.h"
#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "src/common/ZrJournal/Log.h"

namespace zr {
namespace {

using crypto::Cipher;

constexpr Logger kLog{"ZrUtility"};
constexpr std::size_t kBase64LineBytes = 48;

std::string encryptOrLog(const char* caller, Cipher cipher, std::string_view plain, std::string_view key,
                         std::string_view iv) {
    crypto::CipherFailure failure;
    std::string data = crypto::encrypt(cipher, plain, key, iv, &failure);
    // Padding gives even an empty text one whole block, so an empty result can only mean failure.
    if (!data.empty())
        return data;
    // The log line carries the public function's name instead of this helper's.
    const Logger log = kLog.in(caller);
    switch (failure.step) {
    case crypto::CipherFailure::Init: log.error("EVP_EncryptInit_ex fail,ret:{}", failure.result); break;
    case crypto::CipherFailure::Update: log.error("EVP_EncryptUpdate fail,ret:{}", failure.result); break;
    case crypto::CipherFailure::Final: log.error("EVP_EncryptFinal_ex fail,ret:{}", failure.result); break;
    }
    return data;
}

std::string decryptOrLog(const char* caller, Cipher cipher, std::string_view data, std::string_view key,
                         std::string_view iv) {
    crypto::CipherFailure failure;
    const auto plain = crypto::decrypt(cipher, data, key, iv, &failure);
    // An empty plain text is a valid result here, so success is judged by the optional and not by
    // length. The caller of this helper sees an empty string in both cases.
    if (plain)
        return *plain;
    const Logger log = kLog.in(caller);
    switch (failure.step) {
    case crypto::CipherFailure::Init: log.error("EVP_DecryptInit_ex fail,ret:{}", failure.result); break;
    case crypto::CipherFailure::Update: log.error("EVP_DecryptUpdate fail,ret:{}", failure.result); break;
    case crypto::CipherFailure::Final: log.error("EVP_DecryptFinal_ex fail,ret:{}", failure.result); break;
    }
    return {};
}

} // namespace

std::string Md5Hex(std::string_view text) {
    return crypto::toHex(crypto::md5(text));
}

std::string EncryptToHex(std::string_view text) {
    return crypto::toHex(crypto::encrypt(Cipher::DesEcb, text, builtInKey("bodyKey")));
}

std::string Aes128EcbEncrypt(std::string_view plain, std::string_view key) {
    return encryptOrLog("zr::Aes128EcbEncrypt", Cipher::Aes128Ecb, plain, key, {});
}

std::string Aes128EcbDecrypt(std::string_view data, std::string_view key) {
    return decryptOrLog("zr::Aes128EcbDecrypt", Cipher::Aes128Ecb, data, key, {});
}

std::string Aes128CbcEncrypt(std::string_view plain) {
    return encryptOrLog("zr::Aes128CbcEncrypt", Cipher::Aes128Cbc, plain, builtInKey("aesKey"), builtInKey("aesIv"));
}

std::string Aes128CbcDecrypt(std::string_view data, std::string_view key, std::string_view iv) {
    return decryptOrLog("zr::Aes128CbcDecrypt", Cipher::Aes128Cbc, data, key, iv);
}

std::string Base64Encode(std::string_view data) {
    std::string text;
    // 48 bytes make exactly 64 characters, and being a multiple of 3 they need no padding, so '='
    // can occur only in the last line. 49 bytes give a full line and a second one of four
    // characters; empty data gives no line at all.
    for (std::size_t at = 0; at < data.size(); at += kBase64LineBytes)
        text += Base64EncodeAll(data.substr(at, kBase64LineBytes)) + '\n';
    return text;
}

std::string Base64Decode(std::string_view text) {
    std::string oneLine(text);
    // The decoder stops at the first character outside its alphabet, so without this only the
    // first line would be read.
    std::erase_if(oneLine, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
    std::string data;
    Base64DecodeAll(oneLine, data);
    return data;
}

std::string EncryptStringToBase64(std::string_view plain) {
    return Base64Encode(Aes128CbcEncrypt(plain));
}

std::string EncryptLoginText(std::string_view plain) {
    return EncryptStringToBase64(plain);
}

std::string EncryptLanText(std::string_view plain) {
    return EncryptStringToBase64(plain);
}

std::string DecryptBase64String(std::string_view text, std::string_view key, std::string_view iv) {
    return Aes128CbcDecrypt(Base64Decode(text), key, iv);
}

std::string DecryptBase64StringDefault(std::string_view text) {
    return DecryptBase64String(text, builtInKey("aesKey"), builtInKey("aesIv"));
}

int AesCbcEncryptChunks(std::string_view key, std::string_view iv, std::string& output, std::string_view input) {
    output = crypto::encrypt(Cipher::Aes128Cbc, input, key, iv);
    // Needs no separate failure record, for the same reason as in encryptOrLog.
    return output.empty() ? -1 : 0;
}

int AesCbcDecryptChunks(std::string_view key, std::string_view iv, std::string& output, std::string_view input) {
    const auto plain = crypto::decrypt(Cipher::Aes128Cbc, input, key, iv);
    output = plain.value_or("");
    // The status is what tells a failure from an empty plain text, since output is empty after
    // both.
    return plain ? 0 : -1;
}

int AesCbcEncryptChunksToBase64(std::string_view key, std::string_view iv, std::string& output,
                                std::string_view input) {
    const int result = AesCbcEncryptChunks(key, iv, output, input);
    // After a failure output is empty and stays so, because the base64 of nothing is nothing.
    output = Base64EncodeAll(output);
    return result;
}

int AesCbcDecryptChunksFromBase64(std::string_view key, std::string_view iv, std::string& output,
                                  std::string_view input) {
    std::string data;
    // Line breaks are not removed here as they are in Base64Decode, so the input must be a single
    // line.
    Base64DecodeAll(input, data);
    return AesCbcDecryptChunks(key, iv, output, data);
}

} // namespace zr

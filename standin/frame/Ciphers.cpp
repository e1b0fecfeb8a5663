#include "Ciphers.h"

#include "adapters/host/Keys.h"
#include "base/CHandle.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <memory>
#include <stdexcept>

namespace standin {

namespace {

constexpr size_t kAesBlockBytes = 16;
constexpr size_t kDesKeyBytes = 8;

enum class Direction { Decipher = 0, Encipher = 1 };

uint8_t* bytes(std::string& text) {
    return reinterpret_cast<uint8_t*>(text.data());
}

std::string toHex(std::string_view data) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : data) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> fromHex(std::string_view hex) {
    std::string data;
    for (; hex.size() >= 2; hex.remove_prefix(2)) {
        uint8_t byte = 0;
        if (std::from_chars(hex.data(), hex.data() + 2, byte, 16).ptr != hex.data() + 2)
            return std::nullopt;
        data += static_cast<char>(byte);
    }
    return hex.empty() ? std::optional(data) : std::nullopt;
}

std::string md5OfPairs(std::string text, const Form& form, std::string_view separator) {
    for (const Form::Field& field : form.fields())
        text.append(separator).append(field.name + "=" + field.value);
    std::string digest(EVP_MD_get_size(EVP_md5()), '\0');
    EVP_Digest(text.data(), text.size(), bytes(digest), nullptr, EVP_md5(), nullptr);
    return toHex(digest);
}

std::optional<std::string> transform(const EVP_CIPHER* cipher, Direction direction, std::string key,
                                     std::string input) {
    const zr::CHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
    std::string iv = zr::builtInKey("aesIv");
    iv.resize(kAesBlockBytes);
    key.resize(EVP_CIPHER_get_key_length(cipher));
    std::string output(input.size() + kAesBlockBytes, '\0');
    int body = 0;
    int tail = 0;
    if (!EVP_CipherInit(context.get(), cipher, bytes(key), bytes(iv), static_cast<int>(direction)) ||
        !EVP_CipherUpdate(context.get(), bytes(output), &body, bytes(input), static_cast<int>(input.size())) ||
        !EVP_CipherFinal(context.get(), bytes(output) + body, &tail))
        return std::nullopt;
    output.resize(body + tail);
    return output;
}

} // namespace

std::string signatureV1(const std::string& secret, const Form& signedFields) {
    return md5OfPairs(secret, signedFields, "");
}

std::string signatureV2(const std::string& secret, const Form& signedFields) {
    return md5OfPairs(secret, signedFields, "&");
}

std::optional<std::string> decipherBody(const std::string& hex) {
    const auto data = fromHex(hex);
    if (!data || data->empty())
        return std::nullopt;
    // Triple DES with one key three times is single DES.
    const std::string key = zr::builtInKey("bodyKey").substr(0, kDesKeyBytes);
    return transform(EVP_des_ede3_ecb(), Direction::Decipher, key + key + key, *data);
}

std::string encipherCredential(const std::string& plain, std::string key) {
    std::string data = transform(EVP_aes_128_cbc(), Direction::Encipher, std::move(key), plain).value();
    std::string text(2 * data.size(), '\0');
    text.resize(EVP_EncodeBlock(bytes(text), bytes(data), static_cast<int>(data.size())));
    return text;
}

std::string storedCredential(const std::string& keyName) {
    std::string text = zr::builtInKey(keyName);
    std::string data(text.size(), '\0');
    const int size = EVP_DecodeBlock(bytes(data), bytes(text), static_cast<int>(text.size()));
    // The decoder counts base64's padding as bytes; whole cipher blocks remain without it.
    data.resize(std::max(size, 0) / kAesBlockBytes * kAesBlockBytes);
    const auto plain = transform(EVP_aes_128_cbc(), Direction::Decipher, zr::builtInKey("aesKey"), data);
    if (!plain)
        throw std::runtime_error("config/keys.json has no usable " + keyName);
    return *plain;
}

std::string randomHex(size_t digits) {
    std::string data(digits, '\0');
    if (RAND_bytes(bytes(data), static_cast<int>(digits)) != 1)
        throw std::runtime_error("no random numbers");
    return toHex(data).substr(0, digits);
}

} // namespace standin

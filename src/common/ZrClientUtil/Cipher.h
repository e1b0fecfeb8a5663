#pragma once

#include <string>
#include <string_view>

/// The ciphers and encodings that the service and the cameras speak. Any thread. The AES functions log a failure and
/// return an empty text; keys and IVs are cut or zero-padded to 16 bytes. "Built-in" values are in config/keys.json.
namespace zr {

std::string Md5Hex(std::string_view text);

/// DES-ECB under the built-in body key, in hexadecimal.
std::string EncryptToHex(std::string_view text);

std::string Aes128EcbEncrypt(std::string_view plain, std::string_view key);
std::string Aes128EcbDecrypt(std::string_view data, std::string_view key);
/// Under the built-in key and IV.
std::string Aes128CbcEncrypt(std::string_view plain);
std::string Aes128CbcDecrypt(std::string_view data, std::string_view key, std::string_view iv);

/// In lines of 64 characters, each ended by a line feed.
std::string Base64Encode(std::string_view data);
/// Of a damaged text, what precedes the damage.
std::string Base64Decode(std::string_view text);

/// Base64Encode of Aes128CbcEncrypt.
std::string EncryptStringToBase64(std::string_view plain);
std::string EncryptLoginText(std::string_view plain);
std::string EncryptLanText(std::string_view plain);
std::string DecryptBase64String(std::string_view text, std::string_view key, std::string_view iv);
std::string DecryptBase64StringDefault(std::string_view text);

/// AES-128-CBC of any length, raw or as one line of base64: 0, or -1 with an empty output.
int AesCbcEncryptChunks(std::string_view key, std::string_view iv, std::string& output, std::string_view input);
int AesCbcDecryptChunks(std::string_view key, std::string_view iv, std::string& output, std::string_view input);
int AesCbcEncryptChunksToBase64(std::string_view key, std::string_view iv, std::string& output, std::string_view input);
int AesCbcDecryptChunksFromBase64(std::string_view key, std::string_view iv, std::string& output,
                                  std::string_view input);

} // namespace zr

#pragma once

#include "Form.h"

#include <optional>

/// The service's side of signatures and ciphers. Deliberately shares no code with the client, so that a mistake on
/// either side fails a request.
namespace standin {

/// MD5 of the secret and the pairs, with nothing between them.
std::string signatureV1(const std::string& secret, const Form& signedFields);
/// MD5 of the secret and the pairs, joined by "&".
std::string signatureV2(const std::string& secret, const Form& signedFields);

/// The JSON of an enciphered "jsonObject" value.
std::optional<std::string> decipherBody(const std::string& hex);

/// AES-128-CBC as base64, under the first 16 bytes of `key` (zero-padded) and the credential IV.
std::string encipherCredential(const std::string& plain, std::string key);
/// A credential as config/keys.json stores it. @throws std::runtime_error
std::string storedCredential(const std::string& keyName);

std::string randomHex(size_t digits);

} // namespace standin

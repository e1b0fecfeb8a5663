#pragma once

#include <string>

namespace zr {

/// The text of the QR code that tells a new camera which Wi-Fi network to join. Texts are UTF-8.
/// @param languageIndex an index of kLanguageCodes: 0 Chinese, 1 English
std::string BuildWifiQrText(const std::string& network, const std::string& password, int languageIndex, bool overseas);

/// Scrambles the printable characters with a key from 1 to 80, which is appended as one character.
std::string ScrambleQrText(const std::string& text, int key);
/// The same with a key drawn from the clock.
std::string ScrambleQrText(const std::string& text);

} // namespace zr

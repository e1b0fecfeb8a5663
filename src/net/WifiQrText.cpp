#include "WifiQrText.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"

#include <cstdint>
#include <ctime>
#include <random>

namespace zr {

namespace {

constexpr int kFirstPrintable = 33;
constexpr int kLastPrintable = 126;
constexpr int kPrintableCount = kLastPrintable - kFirstPrintable + 1;
constexpr int kMaxKey = 80;

} // namespace

std::string ScrambleQrText(const std::string& text, int key) {
    if (text.empty())
        return {};
    std::string scrambled = text;
    const int64_t length = std::ssize(text);
    for (int64_t index = 0; index < length; ++index) {
        const auto letter = static_cast<uint8_t>(text[index]);
        if (letter < kFirstPrintable || letter > kLastPrintable)
            continue;
        // Not a plain rotation: cameras expect 127 to become 34.
        const int64_t shifted = letter + length * length + index * key;
        scrambled[index] = static_cast<char>(
            shifted <= kLastPrintable ? shifted : kFirstPrintable + (shifted - kLastPrintable) % kPrintableCount);
    }
    return scrambled + static_cast<char>(key + kFirstPrintable);
}

std::string ScrambleQrText(const std::string& text) {
    std::mt19937 generator(static_cast<uint32_t>(std::time(nullptr)));
    return ScrambleQrText(text, std::uniform_int_distribution(1, kMaxKey)(generator));
}

std::string BuildWifiQrText(const std::string& network, const std::string& password, int languageIndex, bool overseas) {
    const bool isKnown = languageIndex >= 0 && languageIndex < std::ssize(kLanguageCodes);
    const std::string language = kLanguageCodes[isKnown ? languageIndex : 0];
    return ScrambleQrText("o1\nczdesk_lan\n\n" + network + "\n" + ScrambleQrText(password) + "\n" +
                          (overseas ? "1" : "0") + language + "\n");
}

} // namespace zr

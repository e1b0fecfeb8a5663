#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::IsEmpty;

/// Undoes the cameras' scrambling of printable characters, as the cameras' makers describe it: a character c at
/// position i of a text of n characters with key k became c + n² + i·k, kept when that is still at most 126 and
/// otherwise wrapped to 33 + (that − 126) mod 94; other bytes stay. The key follows the text as one character, k + 33.
std::string unscramble(const std::string& text) {
    if (text.empty())
        throw std::runtime_error("nothing to unscramble");
    const long long key = static_cast<unsigned char>(text.back()) - 33;
    const long long length = static_cast<long long>(text.size()) - 1;
    std::string plain = text.substr(0, length);
    for (long long index = 0; index < length; ++index) {
        const int byte = static_cast<unsigned char>(plain[index]);
        if (byte < 33 || byte > 126)
            continue;
        std::string candidates;
        for (int letter = 33; letter <= 126; ++letter) {
            const long long shifted = letter + length * length + index * key;
            if ((shifted <= 126 ? shifted : 33 + (shifted - 126) % 94) == byte)
                candidates += static_cast<char>(letter);
        }
        if (candidates.size() != 1)
            throw std::runtime_error("no single character gives '" + std::string(1, char(byte)) + "'");
        plain[index] = candidates[0];
    }
    return plain;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class Provisioning : public testing::TestWithParam<const char*> {
protected:
    Provisioning() { m_client.signIn(); }

    std::string language() const { return GetParam(); }

    /// What zbarimg reads, byte for byte, in the code that the dialog shows with a margin of the dialog around it.
    std::string readCode() {
        const Rect code = m_client.waitFor("ZrDlgQRCode lab_QRCode").area;
        constexpr int kQuietZone = 24;
        const auto file = scratchFile(".png");
        desktop()
            .screenshot(
                {code.x - kQuietZone, code.y - kQuietZone, code.width + 2 * kQuietZone, code.height + 2 * kQuietZone})
            .save(file);
        std::string read = outputOf({"env", "LANG=C", "zbarimg", "--quiet", "--raw", "-Sbinary", file.string()});
        if (!read.empty() && read.back() == '\n')
            read.pop_back();
        return read;
    }

    StandIn m_service{{"--cameras", "1"}};
    Zdesk m_client{{.language = GetParam(), .environment = {"LANG=C", "LC_ALL=C"}}};
};

TEST_P(Provisioning, TheCodeCarriesTheNetworkAndThePasswordForTheCamera) {
    const std::string network = "Café 咖啡 2.4G";
    const std::string password = "Harbour#Wifi-2024";
    m_client.reveal("WgtHomeMenuRight pBtn_ConfigNetwork");
    m_client.click("WgtHomeMenuRight pBtn_ConfigNetwork");
    m_client.click("DlgDistributionNetwork pBtn_GenerateQRCode");
    m_client.waitFor("DlgDistributionNetwork lab_ErrorDesc");
    // Typed keys cannot carry every character of a network name under this locale.
    m_client.setProperty("DlgDistributionNetwork lEdt_Name", "text", network);
    m_client.fillIn("DlgDistributionNetwork lEdt_Password", password);
    m_client.keepScreenshot("provisioning-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    m_client.click("DlgDistributionNetwork pBtn_GenerateQRCode");
    m_client.waitUntilGone("DlgDistributionNetwork");

    const std::vector<std::string> lines = linesOf(unscramble(readCode()));
    m_client.keepScreenshot("provisioning-code-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    ASSERT_EQ(lines.size(), 6U) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "o1");
    EXPECT_EQ(lines[1], "czdesk_lan");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], network);
    EXPECT_EQ(unscramble(lines[4]), password);
    EXPECT_EQ(lines[5], language() == "chinese" ? "0zh_CN" : "0en_US");

    m_client.click("ZrDlgQRCode pBtn_Close");
    m_client.waitUntilGone("ZrDlgQRCode");
}

INSTANTIATE_TEST_SUITE_P(Languages, Provisioning, testing::Values("english", "chinese"),
                         [](const auto& info) { return info.param; });

} // namespace

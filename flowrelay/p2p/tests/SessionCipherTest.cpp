#include "base/Crypto.h"
#include "flowrelay/p2p/tunnel/cipher/Encrypt.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

using TRBBase::encrypt;

namespace test {
namespace {

constexpr std::string_view kSalt = "ZrTunnel";

// EVP_BytesToKey (SHA-1, three rounds) written out: D_i = H^3(D_{i-1} | text | salt); key, then IV.
std::pair<std::string, std::string> deriveKeyAndIv(const std::string& text) {
    std::string material;
    std::string previous;
    while (material.size() < 32) {
        std::string round = zr::crypto::sha1(previous + text + std::string(kSalt));
        for (int i = 1; i < 3; ++i)
            round = zr::crypto::sha1(round);
        material += round;
        previous = round;
    }
    return {material.substr(0, 16), material.substr(16, 16)};
}

std::string opensslEncrypt(const std::string& plain, const std::string& key, const std::string& iv) {
    return outputOf({"openssl", "enc", "-aes-128-cbc", "-K", zr::crypto::toHex(key), "-iv", zr::crypto::toHex(iv)},
                    plain);
}

std::string encryptWith(encrypt& cipher, const std::string& plain) {
    std::string out(encrypt::encryptedSize(plain.size()), '\0');
    const std::size_t written = cipher.encryptData(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size(),
                                                   reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(written);
    return out;
}

long decryptFragment(encrypt& cipher, std::string_view fragment, std::string& plain) {
    std::string out(fragment.size() + 16, '\0');
    const long got = cipher.decryptData(reinterpret_cast<const std::uint8_t*>(fragment.data()), fragment.size(),
                                        reinterpret_cast<std::uint8_t*>(out.data()));
    if (got > 0)
        plain.append(out, 0, static_cast<std::size_t>(got));
    return got;
}

TEST(SessionCipher, MatchesOpensslAndCarriesTheChainAcrossMessages) {
    const std::string keyText = "kQxWfaBe";
    const auto [key, iv] = deriveKeyAndIv(keyText);
    encrypt cipher;
    ASSERT_EQ(cipher.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, keyText), 0);

    // The second message goes on from the first one's last cipher block.
    const std::string first = "The first message, 35 bytes long..";
    const std::string second(128, 'x');
    const std::string firstCipher = encryptWith(cipher, first);
    const std::string secondCipher = encryptWith(cipher, second);
    EXPECT_EQ(firstCipher, opensslEncrypt(first, key, iv));
    EXPECT_EQ(secondCipher, opensslEncrypt(second, key, firstCipher.substr(firstCipher.size() - 16)));

    encrypt receiver;
    ASSERT_EQ(receiver.initial(encrypt::directionDecrypt, encrypt::cipherAes128Cbc, keyText), 0);
    std::string plain;
    EXPECT_EQ(decryptFragment(receiver, firstCipher, plain), static_cast<long>(first.size()));
    EXPECT_EQ(decryptFragment(receiver, secondCipher, plain), 128);
    EXPECT_EQ(plain, first + second);
}

TEST(SessionCipher, PadsEveryMessageToTheNextWholeBlock) {
    encrypt cipher;
    ASSERT_EQ(cipher.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, "abcdefgh"), 0);
    for (const auto& [plain, sealed] : {std::pair{0, 16}, {15, 16}, {16, 32}, {17, 32}, {128, 144}})
        EXPECT_EQ(encryptWith(cipher, std::string(plain, 'p')).size(), static_cast<std::size_t>(sealed)) << plain;
}

TEST(SessionCipher, DecryptsAMessageThatArrivesInFragments) {
    const std::string text(17, 's');
    encrypt sender;
    ASSERT_EQ(sender.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, "fragKey1"), 0);
    const std::string sealed = encryptWith(sender, text);
    ASSERT_EQ(sealed.size(), 32u);

    encrypt receiver;
    ASSERT_EQ(receiver.initial(encrypt::directionDecrypt, encrypt::cipherAes128Cbc, "fragKey1"), 0);
    std::string plain;
    EXPECT_EQ(decryptFragment(receiver, std::string_view(sealed).substr(0, 20), plain), 16);
    EXPECT_EQ(decryptFragment(receiver, std::string_view(sealed).substr(20), plain), 1);
    EXPECT_EQ(plain, text);
}

TEST(SessionCipher, RefusesAMessageWhosePaddingIsDamaged) {
    // Right length, wrong key: the last block decrypts to noise.
    encrypt sender;
    ASSERT_EQ(sender.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, "rightKey"), 0);
    const std::string sealed = encryptWith(sender, "eight ch");
    std::string plain;
    int refused = 0;
    for (const char* wrong : {"wrongKey", "otherKey", "thirdKey", "fourthKy"}) {
        encrypt receiver;
        ASSERT_EQ(receiver.initial(encrypt::directionDecrypt, encrypt::cipherAes128Cbc, wrong), 0);
        refused += decryptFragment(receiver, sealed, plain) == -1;
    }
    EXPECT_GE(refused, 3); // a wrong key ends in valid padding 1 time in about 256
    EXPECT_EQ(encrypt::decryptWithKeyText("rightKey", reinterpret_cast<const std::uint8_t*>(sealed.data()),
                                          sealed.size(), reinterpret_cast<std::uint8_t*>(plain.data())),
              8);
}

TEST(SessionCipher, PreparesOnlyTheDirectionsAskedFor) {
    encrypt cipher;
    EXPECT_EQ(cipher.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, "k"), 0);
    EXPECT_TRUE(cipher.prepared(encrypt::directionEncrypt));
    EXPECT_FALSE(cipher.prepared(encrypt::directionDecrypt));
    std::uint8_t out[32];
    const std::uint8_t in[16] = {};
    EXPECT_EQ(cipher.decryptData(in, sizeof in, out), 0);
}

TEST(SessionCipher, SelectsTheFirstSupportedKind) {
    struct Case {
        std::vector<std::uint8_t> offered;
        std::uint8_t chosen;
    };
    for (const Case& each : {Case{{5, 1, 0}, 1}, {{0}, 0}, {{7}, 1}, {{}, 1}, {{0, 1}, 0}})
        EXPECT_EQ(encrypt::selectCipherType(each.offered.data(), each.offered.size()), each.chosen);
}

} // namespace
} // namespace test

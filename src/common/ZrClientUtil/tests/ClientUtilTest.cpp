/*
 * Tests the ciphers, text helpers and host facts of the client. The ciphers are compared with the
 * openssl command, which must be installed, on random data. The machine id is read from a scratch
 * folder laid out like the system's list of network adapters, so the result does not depend on the
 * adapters of the host.
 */
#include "adapters/host/HostFacts.h"
#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "src/common/ZrClientUtil/Base64Codec.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrClientUtil/Utility.h"
#include "tests/support/Environment.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace zr;
using crypto::toHex;

TEST(Cipher, EqualsOpenSslForEveryLength) {
    const std::string key = builtInKey("aesKey");
    const std::string iv = builtInKey("aesIv");
    // The lengths sit on the edges: nothing, less than a block, one whole block, one full base64
    // line of 48 bytes, and one byte more.
    for (const std::size_t length : {0, 1, 16, 48, 49, 200000}) {
        SCOPED_TRACE(length);
        const std::string plain = crypto::randomBytes(length);
        const auto openssl = [&](test::Command arguments) {
            arguments.insert(arguments.begin(), "openssl");
            return test::outputOf(arguments, plain);
        };
        EXPECT_EQ(Md5Hex(plain), toHex(openssl({"md5", "-binary"})));
        EXPECT_EQ(Base64Encode(plain), openssl({"base64"}));
        EXPECT_EQ(Base64Decode(openssl({"base64"})), plain);
        EXPECT_EQ(EncryptToHex(plain),
                  toHex(openssl({"enc", "-des-ecb", "-provider", "legacy", "-K", toHex(builtInKey("bodyKey"))})));

        // openssl pads a short key with zeros too.
        const std::string ecb = openssl({"enc", "-aes-128-ecb", "-K", toHex("short")});
        EXPECT_EQ(Aes128EcbEncrypt(plain, "short"), ecb);
        EXPECT_EQ(Aes128EcbDecrypt(ecb, "short"), plain);

        const std::string lines = openssl({"enc", "-aes-128-cbc", "-a", "-K", toHex(key), "-iv", toHex(iv)});
        EXPECT_EQ(EncryptLoginText(plain), lines);
        EXPECT_EQ(DecryptBase64StringDefault(lines), plain);
        // Only the first 16 bytes of a key count, so the tail must change nothing. This needs a
        // built-in key of at least 16 bytes.
        EXPECT_EQ(DecryptBase64String(lines, key + "tail", iv), plain);

        std::string oneLine;
        std::string back;
        EXPECT_EQ(AesCbcEncryptChunksToBase64(key, iv, oneLine, plain), 0);
        // With -A openssl writes one line, where -a alone breaks it as EncryptLoginText does.
        EXPECT_EQ(oneLine, openssl({"enc", "-aes-128-cbc", "-a", "-A", "-K", toHex(key), "-iv", toHex(iv)}));
        EXPECT_EQ(AesCbcDecryptChunksFromBase64(key, iv, back, oneLine), 0);
        EXPECT_EQ(back, plain);
    }
}

TEST(Cipher, RefusesAWrongKeyAndDamagedText) {
    EXPECT_EQ(DecryptBase64String(EncryptLanText("text"), "wrong", "wrong"), "");
    std::string output;
    EXPECT_EQ(AesCbcDecryptChunks("key", "iv", output, "not a block"), -1);
    // The log names the step that failed: the padding is checked last.
    crypto::CipherFailure failure{crypto::CipherFailure::Init, 1};
    // The record starts with another step and result, so the checks below pass only if the call
    // fills in both.
    EXPECT_FALSE(crypto::decrypt(crypto::Cipher::Aes128Cbc, "not a block", "key", "iv", &failure));
    EXPECT_EQ(failure.step, crypto::CipherFailure::Final);
    EXPECT_EQ(failure.result, 0);

    EXPECT_FALSE(Base64DecodeAll("QQ ", output));
    // One digit holds 6 bits, less than a byte, so padding may not follow it.
    EXPECT_FALSE(Base64DecodeAll("Q=", output));
    output.clear();
    Base64DecodeState state;
    // The group is split between two calls: the first "Q" waits in the state and the second
    // completes the byte. The padding then ends the text, so the third call adds nothing.
    EXPECT_TRUE(Base64DecodeBlock(state, "Q", output));
    EXPECT_TRUE(Base64DecodeBlock(state, "Q==", output));
    EXPECT_FALSE(Base64DecodeBlock(state, "QQ", output));
    EXPECT_EQ(output, "A");
}

TEST(Utility, ConvertsTextAndJudgesCoordinates) {
    EXPECT_EQ(Utf8ToWString("店😀"), L"店😀");
    EXPECT_EQ(AnsiToUtf8("店"), "店");
    // The byte FF never occurs in UTF-8, and the valid "a" before it is lost with it.
    EXPECT_EQ(Utf8ToAnsi("a\xFF"), "");

    for (const char* longitude : {"120.5", "-20000", "NULL"})
        EXPECT_FALSE(IsCoordinateInvalid(longitude, "30.2")) << longitude;
    // The limit itself, 10000, already counts as missing.
    for (const char* latitude : {"", "null", "10000", static_cast<const char*>(nullptr)})
        EXPECT_TRUE(IsCoordinateInvalid("120.5", latitude));
}

TEST(Utility, OnlyOurProgramsCarryAVersion) {
    // The running test program must carry the note itself.
    EXPECT_EQ(GetFileVersion("/proc/self/exe"), kClientVersion);
    EXPECT_EQ(GetFileVersion("/bin/sh"), "0.0.0.0");
    EXPECT_EQ(GetFileVersion("/missing"), "0.0.0.0");
}

TEST(HostFacts, MachineIdPrefersWiredToWirelessToBluetoothAndHasAFallback) {
    const fs::path adapters = test::scratchFolder();
    const auto add = [&](const char* name, const char* bus, const char* address) {
        fs::create_directories(adapters / name / "device");
        // The link's target does not exist, so only the name it ends in can reveal the bus.
        fs::create_symlink(fs::path("../bus") / bus, adapters / name / "device/subsystem");
        ASSERT_TRUE(WriteStringToFile(adapters / name / "address", address));
    };
    add("a-usb", "usb", "00:00:00:00:00:01\n");
    EXPECT_THAT(GetMacAddress(adapters), testing::MatchesRegex("pc_[0-9a-f]{12}"));
    // A USB adapter is passed over, which leaves the same fallback as a folder that is missing.
    EXPECT_EQ(GetMacAddress(adapters), GetMacAddress("/missing"));
    // Each adapter added from here on must win over the earlier ones, although its name sorts
    // after theirs.
    add("b-bluetooth", "bluetooth", "00:00:00:00:00:02\n");
    EXPECT_EQ(GetMacAddress(adapters), "pc_000000000002");
    add("c-wireless", "pci", "00:00:00:00:00:03\n");
    // This folder is all that marks the adapter as wireless; its bus is the same as that of the
    // wired one.
    fs::create_directory(adapters / "c-wireless/wireless");
    EXPECT_EQ(GetMacAddress(adapters), "pc_000000000003");
    add("d-wired", "pci", "00:1a:2b:3c:4d:5e\n");
    EXPECT_EQ(GetMacAddress(adapters), "pc_001a2b3c4d5e");

    // The name has 16 characters, one more than Linux keeps in a process's short name, so the
    // check must cope with longer names.
    EXPECT_TRUE(IsProcessRunning("zrclientutiltest"));
    EXPECT_FALSE(IsProcessRunning("no such program"));
}

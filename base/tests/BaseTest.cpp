/*
 * Checks the base helpers through their public functions, mostly with tables of input and expected
 * output. Where a failure must leave something behind in a known state, the test looks at that
 * too: the reader after a failed read, the old file after a failed write. The file test changes a
 * limit and a signal handler of the whole process and puts both back before it checks the result.
 */
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Redact.h"
#include "base/Text.h"
#include "tests/support/Environment.h"

#include <csignal>
#include <gtest/gtest.h>
#include <json/value.h>
#include <sys/resource.h>

using namespace zr;

TEST(ByteReader, ReadsWhatWasWrittenAndFailsForGoodAtTheEnd) {
    Bytes data;
    ByteWriter(data).u16be(0x0102).u32le(0x06050403).text("ab");
    // Big-endian 0x0102 is written as 1, 2 and little-endian 0x06050403 as 3, 4, 5, 6. Reading
    // each back in the other order below shows that the orders are not mixed up.
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5, 6, 'a', 'b'}));

    ByteReader reader(data);
    EXPECT_EQ(reader.u16le(), 0x0201);
    EXPECT_EQ(reader.u32be(), 0x03040506u);
    EXPECT_TRUE(reader.ok());
    // Two bytes are left, so a part of three fails, and the reader with it: the next u8 gives 0
    // although 'a' was still there.
    EXPECT_FALSE(reader.sub(3).ok());
    EXPECT_EQ(reader.u8(), 0);
    EXPECT_FALSE(reader.ok());
}

TEST(JsonMembers, ReadsEachTypeAndNamesTheFirstMemberOfAnotherType) {
    const Json::Value sound = parseJson(R"({"name": "cam", "port": 3478, "whole": 2.0, "big": 4294967295,
        "share": 0.5, "list": [1], "none": null})");
    JsonMembers members(sound);
    EXPECT_EQ(members.text("name"), "cam");
    EXPECT_EQ(members.number<int>("port"), 3478);
    EXPECT_EQ(members.number<int>("whole"), 2);
    EXPECT_EQ(members.number<std::uint32_t>("big"), 4294967295u);
    EXPECT_EQ(members.real("share"), 0.5);
    EXPECT_EQ(members.array("list").size(), 1u);
    EXPECT_EQ(members.text("none", "kept"), "kept");
    EXPECT_EQ(members.number<int>("missing", 7), 7);
    EXPECT_FALSE(members.has("none"));
    EXPECT_FALSE(members.malformed());

    // Members of another type than asked for, numbers out of range, and values that are no object.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"port": "3478"})", R"("port" is no whole number in range)"},
        {R"({"port": 1e20})", R"("port" is no whole number in range)"},
        {R"({"port": 4294967295})", R"("port" is no whole number in range)"},
        {R"({"port": 1.5})", R"("port" is no whole number in range)"},
        {R"({"name": ["cam"]})", R"("name" is no text)"},
        {R"({"name": 5})", R"("name" is no text)"},
        {R"({"list": {"a": 1}})", R"("list" is no array)"},
        {R"({"share": "half"})", R"("share" is no number)"},
        {R"([{"name": "cam"}])", "the value is no object"},
        {R"("cam")", "the value is no object"},
    };
    for (const auto& [text, fault] : faults) {
        // A named value, since JsonMembers keeps a reference to it and takes no temporary.
        const Json::Value value = parseJson(text);
        JsonMembers read(value);
        // The same four members are read from each text. Those that are missing give their
        // fallback without a fault, so `fault()` still names the one thing wrong with that text.
        EXPECT_EQ(read.number<int>("port", -1), -1) << text;
        EXPECT_EQ(read.text("name", "fallback"), "fallback") << text;
        EXPECT_EQ(read.real("share", 1), 1) << text;
        EXPECT_TRUE(read.array("list").empty()) << text;
        EXPECT_TRUE(read.malformed()) << text;
        EXPECT_EQ(read.fault(), fault) << text;
    }
}

TEST(Redact, MasksNamedSecretsAndNothingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/p?id=7&token=abc&sig=f00d", "https://h/p?id=7&token=***&sig=***"},
        {"file.mp4;key=k1;x=2", "file.mp4;key=***;x=2"},
        {R"({"password": "a \"b\",c\\","user":"u"})", R"({"password": "***","user":"u"})"},
        {R"({"p":"{\"accessToken\":\"a\\\"b\",\"n\":1}"})", R"({"p":"{\"accessToken\":\"***\",\"n\":1}"})"},
        {"verify,apKey:123,deviceId:d1", "verify,apKey:***,deviceId:d1"},
        {R"("secert":"cut short)", R"("secert":"***)"},
        {"ShareToken::Get signal:3 token=&a=1", "ShareToken::Get signal:3 token=&a=1"},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(redact(text), masked);
}

TEST(Crypto, SealedTextOpensOnlyUnalteredAndUnderItsKey) {
    std::string sealed = crypto::seal("口令", "key");
    EXPECT_EQ(crypto::unseal(sealed, "key"), "口令");
    EXPECT_NE(crypto::seal("口令", "key"), sealed);
    EXPECT_FALSE(crypto::unseal(sealed, "other"));
    // One flipped bit is enough. It changes the text in place, so the checks that need it sound
    // come before.
    sealed[13] ^= 1;
    EXPECT_FALSE(crypto::unseal(sealed, "key"));
    EXPECT_FALSE(crypto::unseal("short", "key"));
}

TEST(Text, CutsOnCharacterBoundariesAndKeepsNamesInTheirFolder) {
    // Six bytes hold 'a' (1) and 中 (3) and end inside 文, so the cut falls back to four bytes.
    EXPECT_EQ(utf8Prefix("a中文", 6), "a中");
    EXPECT_EQ(utf8Prefix("中", 2), "");
    EXPECT_EQ(safeFileName("../a/b\\c.jpg"), "___a_b_c.jpg");
}

TEST(Files, ReportFailures) {
    EXPECT_FALSE(writeFile(test::scratchFolder() / "missing" / "file", "text"));
    EXPECT_FALSE(readFile(test::scratchFolder()));

    // A file that opens but cannot take all of its content, as on a full disk, leaves the old one in place.
    const auto file = test::scratchFolder() / "file";
    ASSERT_TRUE(writeFile(file, "old"));
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Past the limit the kernel sends SIGXFSZ, which would end the test program; ignored, it
    // leaves the write to fail with an error.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // Only the soft limit drops, so it may be raised again without privileges.
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeFile(file, "longer than four bytes");
    // The limit covers every file the process writes, so it is lifted before the checks, whose
    // output may go to a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file), "old");
}

/*
 * Checks the text operations of CStringPool, the in-place URL decoder among them, against literal
 * inputs. The header tests chain calls: the position one call stores in next is the text of the
 * following call, so their order matters. Each test owns its pool, and the strings it compares are
 * blocks of that pool or local arrays.
 */
#include "engine/common/text/CStringPool.h"
#include "engine/common/text/UrlText.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlText, EscapesByItsSetAndLeavesMalformedEscapesAlone) {
    CStringPool pool;
    // The space and "=" are outside the kept set, and é is escaped as its two UTF-8 bytes, C3 and
    // A9.
    EXPECT_STREQ(pool.EscapeUrl("/a b?c=é"), "/a%20b?c%3D%C3%A9");
    EXPECT_STREQ(pool.EscapeUrlParam("a/b=c"), "a%2Fb=c");
    // The pair is taken by value because the elements of the list are const and decoding writes
    // into the text.
    for (auto [text, plain] :
         {std::pair<std::string, const char*>{"%25+%c3%A9", "%+é"}, {"%zz/a%4z%-1%4", "%zz/a%4z%-1%4"}})
        EXPECT_STREQ(UrlUnescapeInPlace(text.data()), plain);
}

TEST(HeaderText, SplitsAndUnfoldsLines) {
    CStringPool pool;
    char* line = nullptr;
    const char* next = nullptr;
    size_t length = 0;
    EXPECT_EQ(pool.GetLine("abc\r\n\nrest", &line, &next), 0);
    EXPECT_STREQ(line, "abc");
    // The text now starts with a line end, so the call succeeds with a null line.
    EXPECT_EQ(pool.GetLine(next, &line, &next), 0);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(pool.GetLine(next, &line, &next), 2);

    char header[] = "A: 1\r\n \t2\r\nB: 3\r\n\r\nbody\n x";
    // The line end is followed by a space, which continues the line.
    EXPECT_EQ(CStringPool::GetHeaderLineLength(header, &length), 3);
    CStringPool::UnfoldHeader(header, header);
    EXPECT_STREQ(header, "A: 1 2\r\nB: 3\r\n\r\nbody\n x");
    EXPECT_EQ(CStringPool::GetHeaderLineLength(header, &length), 0);
    // Six characters of "A: 1 2" and the two of CR LF.
    EXPECT_EQ(length, 8u);
}

TEST(HeaderText, TakesParametersFromTheFrontOfAList) {
    CStringPool pool;
    char *realm = nullptr, *algorithm = nullptr, *stale = nullptr;
    const char* next = R"( realm = "a\"b", algorithm= MD5 , stale=no)";
    // "real" is only the beginning of "realm", so the call succeeds without taking anything.
    EXPECT_EQ(pool.GetQuotedParam("real", next, &realm, &next), 0);
    EXPECT_EQ(realm, nullptr);
    EXPECT_EQ(pool.GetQuotedParam("realm", next, &realm, &next), 0);
    EXPECT_EQ(pool.GetParam("algorithm", next, &algorithm, &next), 0);
    EXPECT_EQ(pool.GetParam("stale", next, &stale, &next), 0);
    EXPECT_STREQ(realm, R"(a\"b)");
    EXPECT_STREQ(algorithm, "MD5");
    EXPECT_STREQ(stale, "no");
    EXPECT_EQ(next, nullptr);

    // A value that is already set would make the call take nothing.
    realm = nullptr;
    EXPECT_EQ(pool.GetQuotedParam("realm", R"(realm="open)", &realm, &next), 3);
}

TEST(WideText, ConvertsWithinTheBasicPlane) {
    CStringPool pool;
    char16_t wide[2];
    char narrow[4];
    EXPECT_EQ(CStringPool::Utf8ToWide("中", wide, 2), 1);
    // The character has three bytes in UTF-8, so it needs room for four.
    EXPECT_EQ(CStringPool::WideToUtf8(wide, narrow, 3), 0);
    EXPECT_EQ(CStringPool::WideToUtf8(wide, narrow, 4), 3);
    EXPECT_STREQ(narrow, "中");
    EXPECT_EQ(CStringPool::Utf8ToWide("\xF0\x9F\x98\x80", nullptr, 0), -1);
    // The byte E9 is negative as a signed char, and extending its sign gives FFE9.
    EXPECT_EQ(pool.DupNarrowToWide("\xE9")[0], 0xFFE9);
    EXPECT_STREQ(pool.DupWideToNarrow(pool.FormatWide("%s%d", "\xE9", 5)), "\xE9"
                                                                           "5");
    EXPECT_STREQ(pool.DupUnquoted("\""), "");
}

} // namespace

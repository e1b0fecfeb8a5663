/*
 * Tests the handle pool, certificate verification and the callback hook, using real libcurl
 * handles and a local openssl server. The fixture sets up and tears down libcurl around each pool
 * test, so each starts with no handles made. fetch borrows through CurlLease, so its handle passes
 * through the reset on return.
 */
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "adapters/host/Folders.h"
#include "base/Text.h"
#include "tests/support/Environment.h"
#include "tests/support/Process.h"

#include <curl/curl.h>
#include <gmock/gmock.h>

namespace {

class CurlPool : public testing::Test {
protected:
    CurlPool() { InitializeCurl(); }
    ~CurlPool() override { UnInitializeCurl(); }
};

CURLcode fetch(const std::string& url) {
    const CurlLease lease;
    curl_easy_setopt(lease.get(), CURLOPT_URL, url.c_str());
    // Stops after the TLS handshake without sending a request, so the result shows whether the
    // certificate was accepted.
    curl_easy_setopt(lease.get(), CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode result = curl_easy_perform(lease.get());
    // A careless borrower must not weaken the next one.
    curl_easy_setopt(lease.get(), CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(lease.get(), CURLOPT_SSL_VERIFYHOST, 0L);
    return result;
}

} // namespace

TEST_F(CurlPool, LendsTenHandlesThenExtrasAndReusesTheOldest) {
    std::vector<void*> handles;
    unsigned short pooled = 0;
    for (int i = 0; i < 10; ++i) {
        handles.push_back(InvokeCurlConnection(pooled));
        EXPECT_EQ(pooled, 1);
    }
    // The eleventh call waits about 200 ms in vain and then gets a handle outside the pool. Giving
    // it back with 0 destroys it, so it cannot disturb the order checked below.
    void* extra = InvokeCurlConnection(pooled);
    EXPECT_TRUE(extra && pooled == 0);
    RevokeCurlConnection(extra, pooled);
    for (void* handle : handles)
        RevokeCurlConnection(handle, 1);
    // The temporary lease ends with this statement and puts handles[0] at the back of the queue,
    // which leaves handles[1] as the next one.
    EXPECT_EQ(CurlLease().get(), handles[0]);
    EXPECT_EQ(CurlLease().get(), handles[1]);
}

TEST_F(CurlPool, RefusesAnUntrustedOrMisnamedCertificate) {
    const std::string key = test::scratchFile(".key");
    const std::string certificate = test::scratchFile(".crt");
    test::outputOf({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=test", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate});
    const test::Process server(
        {"openssl", "s_server", "-www", "-accept", "127.0.0.1:0", "-key", key, "-cert", certificate});
    ASSERT_TRUE(test::waitUntil([&] { return server.output().find("127.0.0.1:") != std::string::npos; }));
    // The server chose a free port for 0 and printed it. The text is cut from the last colon on,
    // so port includes the colon and can be appended to the host.
    const std::string port(zr::trimmed(server.output().substr(server.output().rfind(':'))));

    EXPECT_EQ(fetch("https://127.0.0.1" + port), CURLE_PEER_FAILED_VERIFICATION);
    std::filesystem::copy(certificate, zr::extraCertificateFile());
    EXPECT_EQ(fetch("https://localhost" + port), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(fetch("https://127.0.0.1" + port), CURLE_OK);
    std::filesystem::remove(zr::extraCertificateFile());
}

TEST(WebApiHook, CallsItsCallbacksInOrder) {
    // Static, because a lambda must capture nothing to convert to a function pointer, and because
    // installed callbacks stay for the life of the process.
    static std::string calls;
    static char names[] = "ab";
    for (char* name : {&names[0], &names[1]}) {
        InstallCheckWebApiReturnCallBack(
            [](std::int32_t code, void* user) -> unsigned short {
                calls += *static_cast<char*>(user) + std::to_string(code);
                return 0;
            },
            name);
    }
    CheckWebApiReturn(7);
    EXPECT_EQ(calls, "a7b7");
}

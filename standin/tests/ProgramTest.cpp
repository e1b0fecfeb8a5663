#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/standin/StandIn.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

using namespace test;
using namespace testing;

TEST(StandInProgram, KeepsItsAuthorityAndPreparesAClientFolder) {
    // Longer than a socket's path may be.
    const auto state = scratchFolder() / std::string(120, 's');
    const auto client = scratchFolder() / "client";
    std::optional<std::string> firstAuthority;
    {
        // Lives only in this inner scope, so it has ended before the second instance starts on the
        // same state folder. An equal certificate then shows that the authority was kept there.
        const StandIn first({"--state", state, "--client", client});
        firstAuthority = zr::readFile(client / "bundle/certificate.crt");
    }
    const StandIn second({"--state", state, "--client", client, "--cameras", "3"});
    EXPECT_EQ(zr::readFile(client / "bundle/certificate.crt"), firstAuthority);
    EXPECT_THAT(outputOf({"openssl", "verify", "-x509_strict", "-verify_ip", "127.0.0.1", "-CAfile",
                          client / "bundle/certificate.crt", state / "tls/server.crt"}),
                HasSubstr("OK"));
    EXPECT_THAT(zr::readFile(client / "config/host_config.json").value(), HasSubstr(second.url() + "/"));
    EXPECT_EQ(zr::readFile(client / "config/keys.json"), zr::readFile(zr::configFolder() / "keys.json"));

    const auto askForCamera = [&](int number) {
        return run({builtFile("ZrStandIn"), "--state", state, "device", R"({"id":")" + demo::cameraId(number) + "\"}"});
    };
    // The second instance was started with three cameras, so number 3 is the last that exists and
    // number 4 the first that does not.
    EXPECT_THAT(askForCamera(3), FieldsAre(0, HasSubstr("Till"), ""));
    EXPECT_THAT(askForCamera(4), FieldsAre(1, "", HasSubstr("no such device")));
}

TEST(StandInProgram, ExplainsAWrongCommandLine) {
    const std::string state = scratchFolder();
    const Command cases[] = {
        {}, {"--state"}, {"--state", state, "--cameras", "-1"}, {"--state", state, "--media", "none"}};
    for (Command arguments : cases) {
        arguments.insert(arguments.begin(), builtFile("ZrStandIn"));
        EXPECT_THAT(run(arguments), FieldsAre(2, "", HasSubstr("Usage:"))) << PrintToString(arguments);
    }
}

// NearScan in a private network: against a scripted camera whose cipher is the openssl tool, and against the stand-in.
#include "lan/NearScan/NearScan.h"

#include "base/CHandle.h"
#include "base/Crypto.h"
#include "base/Json.h"
#include "base/UniqueFd.h"
#include "tests/standin/StandIn.h"
#include "tests/support/Network.h"

#include <gmock/gmock.h>

#include <future>

#include <arpa/inet.h>

using namespace test;
using testing::MatchesRegex;

namespace {

using Scanner = zr::CHandle<UDPSend, destoryUdpSocket>;

constexpr char kCameraIp[] = "127.0.0.2";

struct Keys {
    std::string keyHex;
    std::string ivHex;

    std::string openssl(const char* direction, const std::string& input) const {
        return outputOf({"openssl", "enc", direction, "-aes-128-cbc", "-K", keyHex, "-iv", ivHex}, input);
    }
};

const Keys kCommonKeys{zr::crypto::toHex("t5v1g8kolnPz$w6r"), zr::crypto::toHex("zQr8kT6bx4u%@@Ow")};
// Worked out apart from our code. This camera's pad is cut by a zero byte, and its IV text is short.
const LanDeviceAuthInfo kCamera{"020009000001", 0, "short-iv", "scrambled-key191", "77", "SN1", 9990};
const Keys kCameraKeys{"b590c7cc26a49fd0c966ad96cc9c72f7", "b59bdadf3feb9ac30000000000000000"};

class Socket {
public:
    Socket(const char* ip, int port) : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_in local{AF_INET, htons(std::uint16_t(port)), {inet_addr(ip)}};
        EXPECT_EQ(bind(m_fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        const timeval patience{kPatience.count(), 0};
        setsockopt(m_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }

    void send(const std::string& bytes, const sockaddr_in& to) const {
        sendto(m_fd.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    /// Takes the next datagram, has `from` (or this socket) send the answers to its sender, and gives the datagram.
    std::future<std::string> answer(std::vector<std::string> answers, const Socket* from = nullptr) const {
        return std::async(std::launch::async, [=, this] {
            char bytes[2048];
            sockaddr_in sender{};
            socklen_t size = sizeof sender;
            const ssize_t count =
                recvfrom(m_fd.get(), bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&sender), &size);
            for (const std::string& answer : answers)
                (from ? from : this)->send(answer, sender);
            return std::string(bytes, std::size_t(std::max<ssize_t>(count, 0)));
        });
    }

private:
    zr::UniqueFd m_fd;
};

/// Collects a scanner's callbacks as lines of text.
class Heard {
public:
    explicit Heard(UDPSend* scanner) {
        setGetDeviceListCallBack(
            scanner,
            [](const char* text, const char* ip, void* self) { add(self, std::string("list ") + ip + " " + text); },
            this);
        setGetDeviceInfoNotifyCallBack(
            scanner,
            [](const char* mac, const char* ip, const char* key, const char* iv, int status, int passwd, int net,
               void* self) {
                add(self, (testing::Message() << "notice " << ip << " " << mac << " " << key << " " << iv << " "
                                              << status << passwd << net)
                              .GetString());
            },
            this);
    }

    std::vector<std::string> lines(const std::string& prefix = {}) {
        const std::lock_guard lock(m_mutex);
        auto lines = m_lines;
        std::erase_if(lines, [&](const std::string& line) { return !line.starts_with(prefix); });
        return lines;
    }

private:
    static void add(void* self, std::string line) {
        const std::lock_guard lock(static_cast<Heard*>(self)->m_mutex);
        static_cast<Heard*>(self)->m_lines.push_back(std::move(line));
    }

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// The library's waits are short, so on a busy machine silence is no verdict yet.
int persist(const std::function<int()>& request, int silence = LAN_ERR_NO_REPLY) {
    int result = silence;
    EXPECT_TRUE(waitUntil([&] { return (result = request()) != silence; }));
    return result;
}

TEST(NearScan, ReportsAnnouncementsAndDropsMalformedOnes) {
    if (!inPrivateNetwork())
        return;
    const std::size_t descriptors = descriptorCount();
    const Scanner scanner(createUdpSendHanle());
    Heard heard(scanner.get());
    stopUdpSendProcess(scanner.get());
    ASSERT_EQ(startUdpSendProcess(scanner.get()), 0);
    ASSERT_EQ(startUdpSendProcess(scanner.get()), 0);
    EXPECT_EQ(startUdpSendProcess(Scanner(createUdpSendHanle()).get()), -1) << "the port is taken";
    {
        const Socket camera(kCameraIp, 9999);
        const auto to = [](int port) {
            return sockaddr_in{AF_INET, htons(std::uint16_t(port)), {inet_addr("127.0.0.1")}};
        };
        camera.send("not enciphered: response", to(37010));
        for (const std::string& text : std::vector<std::string>{
                 "response", R"({"response": "10"})", R"({"response": 10, "status": "1"})",
                 R"({"response": 10, "key2": ")" + std::string(33, 'k') + "\"}", R"({"response": 6})",
                 R"({"response": 10, "mac": "m", "key2": "k", "iv2": "i", "passwd": 2, "netstatus": 3})"})
            camera.send(kCommonKeys.openssl("-e", text), to(37010));
        ASSERT_TRUE(waitUntil([&] { return !heard.lines().empty(); }));
        Socket("127.0.0.3", 0).send(kCommonKeys.openssl("-e", R"({"response": 1})"), to(37000));
        ASSERT_TRUE(waitUntil([&] { return heard.lines().size() > 1; }));
    }
    stopUdpSendProcess(scanner.get());
    EXPECT_THAT(heard.lines(), testing::ElementsAre("notice 127.0.0.2 m k i 023", R"(list 127.0.0.3 {"response": 1})"));
    EXPECT_EQ(descriptorCount(), descriptors);
}

TEST(NearScan, UnicastQueryTakesOnlyTheCamerasAnswerOne) {
    if (!inPrivateNetwork())
        return;
    const Scanner scanner(createUdpSendHanle());
    const Socket camera(kCameraIp, 9999);
    const std::string text = R"({"response": 1, "code": "0"})";
    const std::vector answers{kCommonKeys.openssl("-e", R"({"response": 10})"), kCommonKeys.openssl("-e", text)};
    char buffer[1024] = {};
    std::string request;
    const auto query = [&](const Socket* from, int size) {
        auto received = camera.answer(answers, from);
        const int result = getDeviceInfoByUnicast(scanner.get(), kCameraIp, buffer, size);
        request = received.get();
        return result;
    };

    const Socket impostor("127.0.0.3", 9999);
    EXPECT_EQ(query(&impostor, sizeof buffer), -1);
    EXPECT_EQ(query(nullptr, int(text.size())), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(persist([&] { return query(nullptr, sizeof buffer); }, -1), 0);
    EXPECT_EQ(buffer, text);

    const std::string plain = kCommonKeys.openssl("-d", request);
    ASSERT_THAT(plain, MatchesRegex("\\{\n    \"request\": 1,\n    \"time\": \"[-0-9 :]{19}\",\n"
                                    "    \"sessionid\": \"[0-9]{13}\",\n    \"version\": \"2.0\"\n\\}"));
    const Json::Value json = zr::parseJson(plain);
    const std::string seconds = json["sessionid"].asString().substr(0, 10);
    EXPECT_EQ(json["time"].asString() + "\n", outputOf({"env", "TZ=UTC-8", "date", "-d", "@" + seconds, "+%F %T"}));
}

TEST(NearScan, CredentialRequestsGiveTheirCodes) {
    if (!inPrivateNetwork())
        return;
    const Scanner scanner(createUdpSendHanle());
    const Socket camera(kCameraIp, kCamera.port);
    std::string request;
    char key3[50] = {};
    const auto ask = [&](decltype(checkingUserInfo)* call, std::vector<std::string> answers,
                         const Socket* from = nullptr) {
        auto received = camera.answer(std::move(answers), from);
        const int result = call(scanner.get(), kCameraIp, "first", "se\"cond", &kCamera, key3, sizeof key3);
        request = received.get();
        return result;
    };

    const std::string accepting = R"({"response": 6, "code": 0, "key3": "issued"})";
    const struct {
        decltype(checkingUserInfo)* call;
        std::string answer;
        int result;
        const char* key3;
    } cases[] = {
        {checkingUserInfo, accepting, 0, "issued"},
        {checkingUserInfo, R"({"response": 6, "code": 1, "key3": "other"})", 772, ""},
        {checkingUserInfo, R"({"response": 6, "code": 0})", 772, ""},
        {checkingUserInfo, R"({"response": 6, "key3": "other"})", 772, ""},
        {checkingUserInfo, R"({"response": 6, "code": "0", "key3": "other"})", 773, ""},
        {checkingUserInfo, R"({"response": 7, "code": 0, "key3": "other"})", 773, ""},
        {checkingUserInfo, R"(["response"])", 773, ""},
        {checkingUserInfo, accepting + std::string(2048, ' '), 773, ""},
        {checkingUserInfo, "{}", -1, ""},
        {changePassWord, R"({"response": 7, "code": 1})", -1, ""},
        {changePassWord, accepting, -1, ""},
        {changePassWord, R"({"response": 7, "code": 0})", 0, "issued"},
    };
    for (const auto& row : cases) {
        key3[0] = '\0';
        const std::string datagram = kCameraKeys.openssl("-e", row.answer);
        EXPECT_EQ(persist([&] { return ask(row.call, {datagram}); }), row.result) << row.answer;
        EXPECT_STREQ(key3, row.key3) << row.answer;
    }
    const std::string head = ",\n    \"time\": \"[-0-9 :]{19}\",\n    \"sessionid\": \"77\",\n    ";
    const std::string tail = ": \"first\",\n    \"password\": \"se\\\\\"cond\"\n\\}";
    EXPECT_THAT(kCameraKeys.openssl("-d", request),
                MatchesRegex("\\{\n    \"request\": 7" + head + "\"oldpassword \"" + tail));

    const Socket impostor("127.0.0.3", kCamera.port);
    EXPECT_EQ(ask(checkingUserInfo, {kCameraKeys.openssl("-e", accepting)}, &impostor), 771);
    EXPECT_THAT(kCameraKeys.openssl("-d", request),
                MatchesRegex("\\{\n    \"request\": 6" + head + "\"username\"" + tail));
    EXPECT_EQ(ask(checkingUserInfo, {}), 771);
    EXPECT_EQ(checkingUserInfo(scanner.get(), "192.0.2.9", "a", "b", &kCamera, key3, sizeof key3), 770) << "no route";
    EXPECT_EQ(checkingUserInfo(nullptr, kCameraIp, "a", "b", &kCamera, key3, sizeof key3), -1);
}

TEST(NearScan, FindsChecksAndChangesACameraOnAnotherHost) {
    if (!inPrivateNetwork())
        return;
    const char* const ip = "192.0.2.2";
    const NetworkHost host;
    host.connect("lan0", "192.0.2.2/24", nullptr, "192.0.2.1/24");
    outputOf({"ip", "route", "add", "default", "dev", "lan0"});
    const StandIn standIn({}, host.wrap({}));
    const Scanner scanner(createUdpSendHanle());
    Heard heard(scanner.get());
    ASSERT_EQ(startUdpSendProcess(scanner.get()), 0);
    const Json::Value camera = standIn.control("lan-camera", json({{"address", ip}}));

    ASSERT_TRUE(waitUntil([&] { return !heard.lines("notice 192.0.2.2 " + demo::lanCameraMac(1)).empty(); }));
    getDeviceListByBroadcast(scanner.get());
    ASSERT_TRUE(waitUntil([&] { return heard.lines("list 192.0.2.2").size() == 2; }))
        << "by broadcast and by multicast";

    char text[1024] = {};
    ASSERT_EQ(persist([&] { return getDeviceInfoByUnicast(scanner.get(), ip, text, sizeof text); }, -1), 0);
    const Json::Value details = zr::parseJson(text);
    const LanDeviceAuthInfo info{details["DeviceInfo"]["mac"].asString(),
                                 8,
                                 details["iv2"].asString(),
                                 details["key2"].asString(),
                                 details["sessionid"].asString(),
                                 details["DeviceInfo"]["sn"].asString(),
                                 details["DeviceInfo"]["port"].asInt()};
    char key3[20] = {};
    const auto check = [&](const char* password) {
        return persist([&] {
            return checkingUserInfo(scanner.get(), ip, demo::kLanUsername, password, &info, key3, sizeof key3);
        });
    };
    EXPECT_EQ(check(demo::kLanPassword), 0);
    EXPECT_EQ(key3, camera["key3"].asString());
    // A repeat would be refused if only the first answer came late, so the check below is the judge.
    persist([&] { return changePassWord(scanner.get(), ip, demo::kLanPassword, "new", &info, key3, sizeof key3); });
    EXPECT_EQ(check(demo::kLanPassword), 772);
    EXPECT_EQ(check("new"), 0);
    stopUdpSendProcess(scanner.get());
}

} // namespace

#pragma once

#include "src/net/CRestApi.h"
#include "src/proto/api/SmbApi.pb.h"
#include "tests/standin/StandIn.h"

#include <gmock/gmock.h>

#include <mutex>

namespace test {

/// A stand-in with two numbered cameras, and the shared facade initialised on it.
class CloudTest : public testing::Test {
protected:
    CloudTest();
    ~CloudTest() override;

    /// Signs in and fills the user session, as the client core does.
    int signIn(const std::string& username = demo::kUsername, const std::string& password = demo::kPassword);

    std::string tokenOf(const std::string& deviceId) const;
    Json::Value lastRequest(const std::string& path = "*") const;
    /// The next request is answered with this in place of the stand-in's own reply.
    void answerNext(const std::string& body, int httpStatus = 200) const;
    /// The codes that reached CheckWebApiReturn.
    std::vector<int32_t> reportedCodes();

    StandIn standIn{{"--cameras", "2"}};
    CRestApi& rest = CRestApi::GetInstance();
    const std::string camera = demo::cameraId(1);

private:
    std::mutex m_mutex;
    std::vector<int32_t> m_reportedCodes;
};

/// A message from protobuf's text form; required fields may be missing.
void fill(google::protobuf::Message& message, const std::string& text);

template <class Message>
Message message(const std::string& text) {
    Message made;
    fill(made, text);
    return made;
}

/// One field of each item.
template <class Items, class Getter>
auto each(const Items& items, Getter getter) {
    std::vector<std::decay_t<std::invoke_result_t<Getter, decltype(*items.begin())>>> values;
    for (const auto& item : items)
        values.push_back(std::invoke(getter, item));
    return values;
}

/// Everything in the client log so far.
std::string clientLog();

// The openssl command as the judge.
std::string opensslMd5(const std::string& text);
std::string opensslDecipherBody(const std::string& hex);

} // namespace test

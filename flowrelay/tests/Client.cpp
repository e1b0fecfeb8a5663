#include "Client.h"

#include "base/Bytes.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Locked.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

using namespace TRB;

namespace test {

namespace {

TsConnectParam commonParam(const StandIn& standIn) {
    TsConnectParam param;
    // Names under .invalid do not resolve, so a cloud session has to get its relay from the lookup
    // answer.
    param.servername = "never.dialled.invalid";
    param.port = 50921;
    param.username = "testAccount";
    param.password = "~~~~~~";
    param.devicename = param.deviceid = "test-client";
    param.certificatepath = standIn.authorityFile();
    return param;
}

} // namespace

TsConnectParam cameraParam(const StandIn& standIn, const std::string& cameraId) {
    TsConnectParam param = commonParam(standIn);
    param.streamname = "720p";
    param.dstdeviceid = cameraId;
    param.cloudtoken = standIn.device(cameraId)["token"].asString();
    return param;
}

// Leaves dstdeviceid empty, so this block is complete for a service session but not for a camera
// stream.
TsConnectParam serviceParam(const StandIn& standIn) {
    const Json::Value user = standIn.control("store", json({{"id", demo::kRootStore}}));
    TsConnectParam param = commonParam(standIn);
    param.streamname = "websocket";
    param.password = user["password"].asString();
    param.cloudtoken = user["token"].asString();
    return param;
}

// The reply travels as JSON text inside a JSON string, so it is encoded twice.
std::string lookupAnswer(const Json::Value& reply) {
    return zr::toCompactJson(json({{"sdkCode", 0}, {"sdkData", zr::toCompactJson(reply)}}));
}

Json::Value assignment(const StandIn& standIn) {
    // The line break after the host is deliberate: tests that reach the relay with this answer
    // also show that the session copes with it.
    return json({{"failflag", 0},
                 {"failmsg", ""},
                 {"relayhost", "127.0.0.1\r\n"},
                 {"relayport", standIn.control("relay")["port"].asString()},
                 {"relayDomainName", "localhost"}});
}

// Runs on a callback's thread. The member pointer selects which list of the news grows.
template <typename Item>
void Client::note(void* user, std::vector<Item> News::*list, Item item) {
    auto& self = *static_cast<Client*>(user);
    const std::lock_guard lock(self.m_mutex);
    (self.m_news.*list).push_back(std::move(item));
}

Client::Client(const TsConnectParam& param, int flags, std::string answer) : m_answer(std::move(answer)) {
    // The result is ignored because each call after the first in a process returns -1.
    KX_player_flowrelay_init(nullptr);
    const _tagtsParam block{&param};
    m_handle = KX_player_ts_create(&block, flags);
    EXPECT_NE(m_handle, kNoHandle);
    // Set before the callbacks, since each of them casts this pointer back to the client.
    KX_player_set_cbuser(m_handle, this);
    KX_player_set_callback(m_handle, [](int status, void*, void* user) { note(user, &News::statuses, status); });
    KX_player_set_type_callback(
        m_handle, [](int type, int, void*, unsigned char*, void* user) { note(user, &News::notices, type); });
    KX_player_set_common_callback(
        m_handle, [](char* message, void* user) { note(user, &News::messages, zr::parseJson(message)); }, 0);
    // Notes the request before answering it, so a test that sees the effect of an answer also
    // finds its lookup. The answer is given from inside the callback; m_answer is const and needs
    // no lock.
    KX_player_set_internal_callback(m_handle, [](int kind, char* request, void* user) {
        Json::Value lookup = zr::parseJson(request);
        lookup["kind"] = kind;
        note(user, &News::lookups, lookup);
        const auto& self = *static_cast<Client*>(user);
        KX_player_update_relay_address(self.m_handle, self.m_answer.c_str(), kLookupAnswerPort);
    });
}

Client::Client(const StandIn& standIn, const std::string& cameraId)
    : Client(cameraParam(standIn, cameraId), kTsCloudStream, lookupAnswer(assignment(standIn))) {}

Client::~Client() {
    // Waits for a running callback, so none touches the members that are destroyed next.
    KX_player_ts_destroy(m_handle);
}

Client::News Client::news() const {
    return zr::copyLocked(m_mutex, m_news);
}

// Counts from the client's creation, so waiting for a status to come again needs a higher `times`.
bool Client::waitForStatus(int status, int times) const {
    return waitUntil([&] { return std::ranges::count(news().statuses, status) >= times; });
}

void Client::startLive(EuChannelMode mode) {
    EXPECT_EQ(KX_player_start_playback(m_handle, true, 0, mode, "", nullptr), 0);
    m_records.clear();
}

void Client::startPlayback(std::int64_t startMs, std::int64_t endMs) {
    // The start time goes in twice, here and as an argument of the call.
    const std::string params = zr::toCompactJson(json({{"hd_sd", 1}, {"start_time", startMs}, {"end_time", endMs}}));
    EXPECT_EQ(KX_player_start_playback(m_handle, true, startMs, EuChannelMode::P2PDynamic, "", params.c_str()), 0);
    m_records.clear();
}

int Client::read() {
    int size = 0;
    while ((size = KX_player_read_data(m_handle, m_buffer.data(), int(m_buffer.size()))) > 0) {
        zr::ByteView bytes(m_buffer.data(), std::size_t(size));
        // One read may return several records but must not split one, so parsing has to use up all
        // bytes.
        while (const auto record = StreamRecord::parse(bytes)) {
            m_records.push_back({record->header, std::string(zr::asText(record->body))});
            bytes = bytes.subspan(record->size());
        }
        EXPECT_TRUE(bytes.empty()) << "a cut record";
    }
    return size;
}

bool Client::readUntil(const std::function<bool()>& condition) {
    // Reads before each check, on the calling thread, so the condition may use the records without
    // a lock.
    return waitUntil([&] {
        read();
        return condition();
    });
}

bool Client::readFrames(std::size_t videoFrames) {
    return readUntil([&] { return count(RecordType::VideoFrame) >= videoFrames; });
}

bool Client::readToEnd() {
    return readUntil([&] { return count(RecordType::EndOfStream) > 0; });
}

std::size_t Client::count(RecordType type) const {
    return std::size_t(std::ranges::count(m_records, type, [](const Record& record) { return record.header.type; }));
}

std::vector<std::string> Client::bodies(RecordType type) const {
    std::vector<std::string> result;
    for (const Record& record : m_records) {
        if (record.header.type == type)
            result.push_back(record.body);
    }
    return result;
}

std::filesystem::path Client::save(RecordType type, const std::string& suffix) const {
    std::string content;
    for (const std::string& body : bodies(type))
        content += body;
    const auto file = scratchFile(suffix);
    zr::writeFile(file, content);
    return file;
}

} // namespace test

#pragma once

#include "flowrelay/include/FlowRelay.h"
#include "flowrelay/include/StreamFrameHeader.h"
#include "tests/standin/StandIn.h"

#include <algorithm>
#include <mutex>

namespace test {

struct Record {
    TRB::StreamFrameHeader header;
    std::string body;
};

/// The connection block of a stream from one of the stand-in's cameras.
TRB::TsConnectParam cameraParam(const StandIn& standIn, const std::string& cameraId);
/// The connection block of the session with the service.
TRB::TsConnectParam serviceParam(const StandIn& standIn);
/// What the application hands over after the service replied with `reply`.
std::string lookupAnswer(const Json::Value& reply);
/// The service's reply that assigns the stand-in's relay.
Json::Value assignment(const StandIn& standIn);

/// A handle used as the application uses it, which keeps what arrives. Only the callbacks run on other threads.
class Client {
public:
    /// What the callbacks were told.
    struct News {
        std::vector<int> statuses;
        std::vector<int> notices;
        std::vector<Json::Value> lookups; ///< Each with its "kind" added.
        std::vector<Json::Value> messages;
    };

    /// Answers every lookup with `answer`.
    Client(const TRB::TsConnectParam& param, int flags, std::string answer);
    Client(const StandIn& standIn, const std::string& cameraId);
    ~Client();

    TRB::TsHandle handle() const { return m_handle; }
    News news() const;
    [[nodiscard]] bool waitForStatus(int status, int times = 1) const;

    /// Both forget the records read so far.
    void startLive(TRB::EuChannelMode mode = TRB::EuChannelMode::Relay);
    void startPlayback(std::int64_t startMs, std::int64_t endMs);

    /// Reads until nothing is ready, and returns the last result.
    int read();
    [[nodiscard]] bool readUntil(const std::function<bool()>& condition);
    [[nodiscard]] bool readFrames(std::size_t videoFrames);
    [[nodiscard]] bool readToEnd();

    const std::vector<Record>& records() const { return m_records; }
    std::size_t count(TRB::RecordType type) const;
    std::vector<std::string> bodies(TRB::RecordType type) const;
    /// The bodies of one type, joined in a scratch file.
    std::filesystem::path save(TRB::RecordType type, const std::string& suffix) const;

private:
    template <typename Item>
    static void note(void* user, std::vector<Item> News::*list, Item item);

    const std::string m_answer;
    mutable std::mutex m_mutex;
    News m_news;
    TRB::TsHandle m_handle;
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(1 << 20);
    std::vector<Record> m_records;
};

} // namespace test

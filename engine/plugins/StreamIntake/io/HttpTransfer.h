#pragma once

#include "IBaseIo.h"
#include "engine/common/buffers/CMRingBuffer.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace intake {

/// One HTTP request on a thread of its own, which fills a buffer and waits while that is full. The peer is always
/// verified. Thread-safe; the destructor aborts the request and returns at once, whatever the server does.
class HttpTransfer {
public:
    /// A failure of libcurl is this plus its result code.
    static constexpr std::int32_t kCurlStatusBase = 200000;

    struct Options {
        std::optional<std::int64_t> fromByte;
        bool headersOnly = false;
        bool followsLocation = false; ///< From the open record.
        SourceLog log = SourceLog();
    };

    /// Why start made no transfer.
    enum class StartFailure { NoHandle, NoThread };

    enum class State { Requesting, Receiving, Complete, Failed };
    struct Progress {
        State state = State::Requesting;
        std::int32_t failure = 0; ///< An HTTP status, or a failure of libcurl.
        std::int64_t contentLength = -1;
        bool answered = false; ///< The server agreed to send the media, whatever became of it.
    };

    /// Null when libcurl has no handle to give or no thread can be made; `failure` then says which.
    static std::unique_ptr<HttpTransfer> start(const IoOpenParam& param, Options options, StartFailure& failure);
    ~HttpTransfer();

    /// Waits for the end of the response's headers, or a failure. No answer within the limit is a failure.
    Progress awaitResponse(std::optional<std::chrono::milliseconds> limit);
    /// Never waits. `progress` is from the same moment as the bytes.
    std::size_t read(std::span<std::uint8_t> into, Progress& progress);
    void abort();
    /// Where the response came from after the redirects followed, once its headers are in.
    std::string location();
    /// The bytes of the body that came from the network, also those that nobody read.
    std::uint64_t receivedBytes() const { return m_received; }

private:
    struct Curl;

    HttpTransfer(std::unique_ptr<Curl> curl, Options options);
    bool launch();
    void run();
    void logFailure(int result);
    bool isAborted();
    void fail(std::int32_t failure);
    static std::size_t onHeader(char* line, std::size_t size, std::size_t count, void* transfer);
    static std::size_t save_response_callback(char* data, std::size_t size, std::size_t count, void* transfer);

    const std::unique_ptr<Curl> m_curl;
    const Options m_options;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    CMRingBuffer m_buffer;
    Progress m_progress;
    std::string m_location;
    std::atomic<std::uint64_t> m_received = 0;

    std::thread m_thread;
};

} // namespace intake

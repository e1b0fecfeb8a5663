/*
 * Carries out one request with libcurl on a worker thread that pushes the body into a ring buffer,
 * while the owner waits for the headers and then polls for bytes. Progress goes from Requesting to
 * Receiving to Complete, or from the first two to Failed, which is final. One mutex guards
 * progress, buffer and location, and one condition variable signals both state changes and freed
 * room. The headers decide whether the answer is acceptable before any of its body is stored.
 */
#include "HttpTransfer.h"

#include "base/CHandle.h"
#include "base/Locked.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <curl/curl.h>

namespace intake {
namespace {

constexpr std::uint32_t kBufferSize = 3 * 1024 * 1024;
constexpr int kPollLimitMs = 1000;
constexpr long kHttpOk = 200;
constexpr long kHttpPartialContent = 206;
constexpr long kRedirectLimit = 5;
constexpr long kFirstRedirect = 300;
constexpr long kLastRedirect = 399;

// Replaces the bar alone, so "a|b" becomes "a%7cb" and escapes already in the address are not
// escaped twice.
std::string escapeBars(std::string_view url) {
    std::string escaped;
    for (const char character : url)
        escaped += character == '|' ? std::string_view("%7c") : std::string_view(&character, 1);
    return escaped;
}

curl_slist* headerListOf(const IoOpenParam& param) {
    std::string text = param.httpHeaders;
    if (!param.requestId.empty())
        text += "\nmsgTraceId: " + param.requestId;
    // Any mix of line ends will do: "A: 1\r\nB: 2" splits into "A: 1", an empty line that is
    // skipped, and "B: 2".
    std::ranges::replace(text, '\r', '\n');

    curl_slist* list = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The append returns null on failure and leaves the list as it was, so the old head must
        // be kept or the list would leak.
        if (curl_slist* longer = line.empty() ? nullptr : curl_slist_append(list, line.c_str()))
            list = longer;
    }
    return list;
}

} // namespace

// Members are destroyed in reverse order: the easy handle goes before the multi handle, and the
// header list, which libcurl does not copy, goes last.
struct HttpTransfer::Curl {
    zr::CHandle<curl_slist, curl_slist_free_all> headers;
    zr::CHandle<CURLM, curl_multi_cleanup> multi{curl_multi_init()};
    zr::CHandle<CURL, curl_easy_cleanup> easy{curl_easy_init()};

    // The option's value passes through C varargs with the type given here, so number options need
    // a long, as in 1L.
    template <class Value>
    void set(CURLoption option, Value value) {
        curl_easy_setopt(easy.get(), option, value);
    }
};

std::unique_ptr<HttpTransfer> HttpTransfer::start(const IoOpenParam& param, Options options, StartFailure& failure) {
    // A local static makes the global set-up run once in the process, even when several threads
    // start transfers together.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_ALL);
    auto curl = initialised == CURLE_OK ? std::make_unique<Curl>() : nullptr;
    failure = StartFailure::NoHandle;
    if (!curl || !curl->multi || !curl->easy)
        return nullptr;

    curl->headers.reset(headerListOf(param));
    // libcurl copies string options, so the temporary may end with this statement.
    curl->set(CURLOPT_URL, escapeBars(param.url).c_str());
    curl->set(CURLOPT_HTTPHEADER, curl->headers.get());
    curl->set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(param.connectTimeoutMs));
    curl->set(CURLOPT_NOSIGNAL, 1L);
    // Keeps a proxy's reply to CONNECT away from onHeader, which judges the media server's answer.
    curl->set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl->set(CURLOPT_NOBODY, options.headersOnly ? 1L : 0L);
    if (param.followsLocation) {
        curl->set(CURLOPT_FOLLOWLOCATION, 1L);
        curl->set(CURLOPT_MAXREDIRS, kRedirectLimit);
        curl->set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    // An open range: 900 becomes "900-", from there to the end.
    if (options.fromByte)
        curl->set(CURLOPT_RANGE, (std::to_string(*options.fromByte) + "-").c_str());
    // The system's folder of roots stays trusted beside this file.
    if (std::error_code ignored; std::filesystem::is_regular_file(param.httpsCertFile, ignored))
        curl->set(CURLOPT_CAINFO, param.httpsCertFile.c_str());
    // Overrides whatever the caller put in the options, so that onHeader and libcurl agree on
    // redirects.
    options.followsLocation = param.followsLocation;
    auto transfer = std::unique_ptr<HttpTransfer>(new HttpTransfer(std::move(curl), options));
    // Set ahead of the launch; it has meaning when null is returned.
    failure = StartFailure::NoThread;
    return transfer->launch() ? std::move(transfer) : nullptr;
}

HttpTransfer::HttpTransfer(std::unique_ptr<Curl> curl, Options options) : m_curl(std::move(curl)), m_options(options) {
    // Failing here, before the thread exists, makes run skip the request and awaitResponse return
    // at once, with 200027.
    if (m_buffer.Alloc(kBufferSize) != 0)
        fail(kCurlStatusBase + CURLE_OUT_OF_MEMORY);
    m_curl->set(CURLOPT_HEADERFUNCTION, &onHeader);
    m_curl->set(CURLOPT_HEADERDATA, this);
    m_curl->set(CURLOPT_WRITEFUNCTION, &save_response_callback);
    m_curl->set(CURLOPT_WRITEDATA, this);
}

bool HttpTransfer::launch() {
    // No exception may leave the plug-in: a process out of threads fails the request instead.
    try {
        m_thread = std::thread(&HttpTransfer::run, this);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The thread and its callbacks use this object, so it must be joined before any member goes.
HttpTransfer::~HttpTransfer() {
    abort();
    if (m_thread.joinable())
        m_thread.join();
}

// The state is set before the wake-up, so that the woken loop finds it. A transfer already
// Complete stays so, and its bytes can still be read.
void HttpTransfer::abort() {
    fail(kCurlStatusBase + CURLE_ABORTED_BY_CALLBACK);
    curl_multi_wakeup(m_curl->multi.get());
}

// The first failure stays. For a 404, onHeader stores 404 and stops libcurl, whose own write error
// then arrives here from run and changes nothing. The notification goes out in any case.
void HttpTransfer::fail(std::int32_t failure) {
    const std::lock_guard lock(m_mutex);
    if (m_progress.state == State::Requesting || m_progress.state == State::Receiving) {
        m_progress.state = State::Failed;
        m_progress.failure = failure;
    }
    m_changed.notify_all();
}

bool HttpTransfer::isAborted() {
    const std::lock_guard lock(m_mutex);
    return m_progress.state == State::Failed;
}

void HttpTransfer::run() {
    // Only the multi interface can be woken while the server says nothing.
    CURLM* multi = m_curl->multi.get();
    curl_multi_add_handle(multi, m_curl->easy.get());
    int running = 1;
    // The poll returns on traffic, on a wake-up or after 1000 ms at the latest, so a failure set
    // without a wake-up is noticed too.
    while (!isAborted() && curl_multi_perform(multi, &running) == CURLM_OK && running != 0)
        curl_multi_poll(multi, nullptr, 0, kPollLimitMs, nullptr);

    int queued = 0;
    const CURLMsg* outcome = curl_multi_info_read(multi, &queued);
    // Leaving the loop early yields no message, which counts as a receive error. The result is
    // copied because the message does not outlive the removal of the handle.
    const CURLcode result = outcome ? outcome->data.result : CURLE_RECV_ERROR;
    curl_multi_remove_handle(multi, m_curl->easy.get());
    // The lock ends with this statement; fail takes the same mutex again.
    if (const std::lock_guard lock(m_mutex); result == CURLE_OK && m_progress.state == State::Receiving)
        m_progress.state = State::Complete;
    // Must come before fail, after which isAborted would be true for every error.
    if (result != CURLE_OK)
        logFailure(result);
    // After Complete this changes no state but wakes the waiters. A success that never reached
    // Receiving becomes a failure here.
    fail(kCurlStatusBase + result);
}

void HttpTransfer::logFailure(int result) {
    // The transfer's status as the log has always named it: 1 while it ran, 5 when it was ended from here.
    enum TransferStatus { Transferring = 1, Interrupted = 5 };
    // An abort is what was asked for, not a fault.
    const bool ended = isAborted();
    const auto print = ended ? &SourceLog::info : &SourceLog::error;
    (m_options.log.*print)("HttpIo::Run1, status:%d, m_dwStatusCode:%d, curl_easy_perform error = %s\r\n",
                           ended ? Interrupted : Transferring, kCurlStatusBase + result,
                           curl_easy_strerror(static_cast<CURLcode>(result)));
}

std::size_t HttpTransfer::onHeader(char* line, std::size_t, std::size_t count, void* transfer) {
    auto& self = *static_cast<HttpTransfer*>(transfer);
    long status = 0;
    curl_easy_getinfo(self.m_curl->easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // Headers arrive line by line, and the blank line closes a response. Interim answers below 200
    // are passed over, as the real one follows.
    const bool endsHeaders = std::string_view(line, count).find_first_not_of("\r\n") == std::string_view::npos;
    if (!endsHeaders || status < kHttpOk)
        return count;
    // When redirects are followed, the next response's headers come next.
    curl_header* location = nullptr;
    // A redirect without a Location has nowhere to lead, so it falls through and is refused as the
    // final answer.
    if (self.m_options.followsLocation && status >= kFirstRedirect && status <= kLastRedirect &&
        curl_easy_header(self.m_curl->easy.get(), "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK)
        return count;

    // A server that ignores the range would hand us the wrong bytes.
    if (status != kHttpPartialContent && (status != kHttpOk || self.m_options.fromByte.value_or(0) != 0)) {
        self.fail(static_cast<std::int32_t>(status));
        // Any return other than count makes libcurl end the transfer.
        return 0;
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(self.m_curl->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        self.m_options.log.error("curl_easy_getinfo failed!\n");
    char* effective = nullptr;
    curl_easy_getinfo(self.m_curl->easy.get(), CURLINFO_EFFECTIVE_URL, &effective);
    const std::lock_guard lock(self.m_mutex);
    self.m_location = effective ? effective : "";
    // An abort or a time-out may have come first and must not be undone.
    if (self.m_progress.state == State::Requesting)
        self.m_progress = {State::Receiving, 0, length, true};
    self.m_changed.notify_all();
    return count;
}

std::size_t HttpTransfer::save_response_callback(char* data, std::size_t, std::size_t count, void* transfer) {
    auto& self = *static_cast<HttpTransfer*>(transfer);
    // Counted before the wait for room, so bytes dropped by an abort are included.
    self.m_received += count;
    std::unique_lock lock(self.m_mutex);
    // Blocking here holds up the worker, so no more is taken from the network until read frees
    // room. A chunk of 16384 waits until at most 3129344 bytes are stored. A failure also ends the
    // wait, or the destructor's join would hang.
    self.m_changed.wait(lock, [&] {
        return self.m_progress.state == State::Failed || kBufferSize - self.m_buffer.GetDataLength() >= count;
    });
    std::uint32_t length = 0;
    std::uint8_t* room = self.m_buffer.GetWritePtr(static_cast<std::uint32_t>(count), &length, true);
    if (self.m_progress.state == State::Failed) {
        constexpr int kInterrupted = 5;
        self.m_options.log.info("HttpIo::save_response_callback, m_dCurlStatus = %d.\r\n", kInterrupted);
        return 0;
    }
    if (!room)
        return 0;
    std::copy_n(data, count, room);
    // No notification is needed, since read polls and nobody waits for bytes.
    self.m_buffer.Commit(static_cast<std::uint32_t>(count));
    return count;
}

std::string HttpTransfer::location() {
    return zr::copyLocked(m_mutex, m_location);
}

HttpTransfer::Progress HttpTransfer::awaitResponse(std::optional<std::chrono::milliseconds> limit) {
    const auto answered = [this] { return m_progress.state != State::Requesting; };
    std::unique_lock lock(m_mutex);
    if (!limit)
        m_changed.wait(lock, answered);
    else if (!m_changed.wait_for(lock, *limit, answered))
        m_progress = {State::Failed, kCurlStatusBase + CURLE_OPERATION_TIMEDOUT};
    return m_progress;
}

std::size_t HttpTransfer::read(std::span<std::uint8_t> into, Progress& progress) {
    const std::lock_guard lock(m_mutex);
    // Taken under the same lock as the bytes: Complete with a count of 0 means that nothing more
    // can follow.
    progress = m_progress;
    std::uint32_t count = 0;
    if (const std::uint8_t* bytes = m_buffer.GetReadPtr(static_cast<std::uint32_t>(into.size()), &count)) {
        std::copy_n(bytes, count, into.data());
        m_buffer.Consume(count);
        // The worker may be waiting in save_response_callback for this room.
        m_changed.notify_all();
    }
    return count;
}

} // namespace intake

#include "HttpClient.h"

#include "Trace.h"
#include "base/CHandle.h"
#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/RestStatus.h"

#include <curl/curl.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

namespace zr {

namespace {

namespace fs = std::filesystem;

constexpr Logger kLog{"ZrNetworkNew"};
constexpr int kPostAttempts = 3;
constexpr std::chrono::milliseconds kRetryPause{30};
constexpr long kPostBufferBytes = 20480;
constexpr long kDownloadBufferBytes = 10240;

static_assert(kDownloadCancelled == CURLE_ABORTED_BY_CALLBACK);

struct DownloadContext {
    DownloadProgress progress;
    std::atomic<bool> cancelled{false};
};

struct SharedState {
    std::mutex mutex;
    HttpClient::Timeouts timeouts;
    std::weak_ptr<DownloadContext> currentDownload;
    std::atomic<bool> aborted{false};
    std::atomic<bool> certificateRefused{false};
} shared;

/// What a missing or outdated bundle/certificate.crt leads to.
bool isCertificateRefusal(int result) {
    return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
}

HttpClient::Timeouts timeouts() {
    const std::lock_guard lock(shared.mutex);
    return shared.timeouts;
}

/// libcurl calls this at least once a second, also while nothing arrives.
int reportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    const auto* context = static_cast<DownloadContext*>(user);
    if (shared.aborted || (context && context->cancelled))
        return 1;
    if (context && context->progress)
        context->progress(static_cast<double>(total), static_cast<double>(received));
    return 0;
}

/// One transfer on the caller's handle.
class Transfer {
public:
    Transfer(CURL* handle, const std::string& url) : m_handle(handle) {
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, reportProgress);
        set(CURLOPT_URL, url.c_str());
        // Some addresses come out of replies; none of them may name a local file.
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts().connect.count()));
    }

    template <class Value>
    void set(CURLoption option, Value value) {
        curl_easy_setopt(m_handle, option, value);
    }

    /// `sink` takes each piece of the body, and returns false to fail the transfer.
    CURLcode perform(std::function<bool(std::string_view)> sink) {
        if (shared.aborted)
            return CURLE_ABORTED_BY_CALLBACK;
        set(CURLOPT_WRITEDATA, &sink);
        set(
            CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* user) -> size_t {
                return (*static_cast<decltype(sink)*>(user))({data, size}) ? size : 0;
            });
        return curl_easy_perform(m_handle);
    }

    long status() const {
        long status = 0;
        curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

private:
    CURL* m_handle;
};

/// A file that takes its final name only once it is complete, and is deleted otherwise.
class PartialFile {
public:
    explicit PartialFile(const fs::path& target) : m_target(target), m_path(target) {
        static std::atomic<unsigned> count;
        m_path += "." + std::to_string(++count) + ".part";
        m_stream.open(m_path, std::ios::binary);
    }

    ~PartialFile() {
        std::error_code alreadyRenamed;
        remove(m_path, alreadyRenamed);
    }

    bool isOpen() const { return m_stream.is_open(); }
    bool append(std::string_view bytes) { return m_stream.write(bytes.data(), std::ssize(bytes)).good(); }

    bool commit() {
        m_stream.close();
        std::error_code error;
        if (m_stream.good())
            rename(m_path, m_target, error);
        return m_stream.good() && !error;
    }

private:
    fs::path m_target;
    fs::path m_path;
    std::ofstream m_stream;
};

CURLcode postOnce(const std::string& url, const std::string& body, std::string& reply, long& status) {
    const CurlLease handle;
    Transfer transfer(handle.get(), url);
    transfer.set(CURLOPT_POSTFIELDS, body.c_str());
    transfer.set(CURLOPT_BUFFERSIZE, kPostBufferBytes);
    transfer.set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts().post.count()));
    reply.clear();
    const CURLcode result = transfer.perform([&](std::string_view bytes) {
        reply += bytes;
        return true;
    });
    status = transfer.status();
    return result;
}

/// Without a context, the transfer is traced in place of being reported.
CURLcode download(const std::string& url, const fs::path& file, DownloadContext* context, const Logger& log) {
    const CHandle<CURL, curl_easy_cleanup> handle(curl_easy_init());
    if (!handle) {
        log.error("Curl DownLoadFile fail");
        return CURLE_FAILED_INIT;
    }
    PartialFile partial(file);
    if (!partial.isOpen()) {
        log.error("Curl DownLoadFile CreateFileA fail");
        return CURLE_WRITE_ERROR;
    }
    SetCurlVerification(handle.get());
    Transfer transfer(handle.get(), url);
    transfer.set(CURLOPT_XFERINFODATA, context);
    transfer.set(CURLOPT_VERBOSE, context ? 0L : 1L);
    transfer.set(CURLOPT_DEBUGFUNCTION, on_debug);
    transfer.set(CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
    transfer.set(CURLOPT_FAILONERROR, 1L);
    // A download may take any time, as long as it moves.
    transfer.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts().stall.count()));

    if (const CURLcode result = transfer.perform([&](std::string_view bytes) { return partial.append(bytes); }))
        return result;
    if (!isHttpSuccess(transfer.status()))
        return CURLE_HTTP_RETURNED_ERROR;
    return partial.commit() ? CURLE_OK : CURLE_WRITE_ERROR;
}

} // namespace

void HttpClient::SetTimeouts(const Timeouts& timeouts) {
    const std::lock_guard lock(shared.mutex);
    shared.timeouts = timeouts;
}

bool HttpClient::IsCertificateRefused() {
    return shared.certificateRefused;
}

void HttpClient::AbortAll() {
    shared.aborted = true;
}

int HttpClient::Post(const std::string& host, const std::string& path, const std::string& body, std::string& reply,
                     long* httpStatus) {
    int result = CURLE_OK;
    for (int attempt = 0; attempt < kPostAttempts; ++attempt) {
        long status = 0;
        result = postOnce(host + path, body, reply, status);
        kLog.info("Post path:{},status:{},request size:{},response size:{},retry time:{}", path, status, body.size(),
                  reply.size(), attempt);
        if (httpStatus)
            *httpStatus = status;
        if (result == CURLE_OK || isCertificateRefusal(result))
            shared.certificateRefused = result != CURLE_OK;
        if (result == CURLE_OK)
            return 0;
        if (shared.aborted)
            break;
        kLog.warn("Try curl send request fail, errCode:[{}],retry time:[{}]", result, attempt);
        std::this_thread::sleep_for(kRetryPause);
    }
    kLog.error("Curl Send Request Fail, errCode:[{}]", result);
    reply.clear();
    return REST_ERR_TRANSPORT;
}

int HttpClient::DownLoadFile(const std::string& url, const fs::path& file, const DownloadProgress& progress) {
    const auto context = std::make_shared<DownloadContext>();
    context->progress = progress;
    {
        const std::lock_guard lock(shared.mutex);
        shared.currentDownload = context;
    }
    return download(url, file, context.get(), kLog.in("zr::HttpClient::DownLoadFile"));
}

bool HttpClient::Get(const std::string& url, const fs::path& file) {
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    return download(url, file, nullptr, kLog.in("zr::HttpClient::Get")) == CURLE_OK;
}

bool HttpClient::GetLarge(const std::string& url, const fs::path& file) {
    return download(url, file, nullptr, kLog.in("zr::HttpClient::GetLarge")) == CURLE_OK;
}

int DownloadFile(const std::string& url, const fs::path& file, const DownloadProgress& progress) {
    return HttpClient::DownLoadFile(url, file, progress);
}

bool HttpGet(const std::string& url, const fs::path& file) {
    return HttpClient::Get(url, file);
}

bool HttpGetLarge(const std::string& url, const fs::path& file) {
    return HttpClient::GetLarge(url, file);
}

void StopDownload() {
    const std::lock_guard lock(shared.mutex);
    if (const auto context = shared.currentDownload.lock())
        context->cancelled = true;
}

} // namespace zr

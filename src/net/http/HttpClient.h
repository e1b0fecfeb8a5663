#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zr {

/// Called on the downloading thread. `totalBytes` is 0 while the size is unknown.
using DownloadProgress = std::function<void(double totalBytes, double receivedBytes)>;

/// HTTP over libcurl. Every operation blocks its caller; any thread may call, after InitializeCurl(). TLS peers are
/// always verified, against the system's roots and bundle/certificate.crt.
class HttpClient {
public:
    struct Timeouts {
        std::chrono::milliseconds connect = std::chrono::seconds(10);
        std::chrono::milliseconds post = std::chrono::seconds(20); ///< one whole attempt
        std::chrono::seconds stall{20};                            ///< a download during which nothing arrives
    };
    static void SetTimeouts(const Timeouts& timeouts);

    /// Whether the last post that reached a server, or failed to, refused the server's certificate.
    static bool IsCertificateRefused();

    /// For the program's exit: running transfers fail within a second, later ones at once. Cannot be undone.
    static void AbortAll();

    /// Posts a form to `host` + `path`, in up to three attempts.
    /// @return 0 when a reply arrived, whatever its `httpStatus`; else REST_ERR_TRANSPORT and an empty `reply`.
    static int Post(const std::string& host, const std::string& path, const std::string& body, std::string& reply,
                    long* httpStatus = nullptr);

    /// Downloads `url`. `file` is replaced only by a complete reply with a 2xx status.
    /// @return libcurl's result: 0, kDownloadCancelled after StopDownload(), or another failure.
    static int DownLoadFile(const std::string& url, const std::filesystem::path& file,
                            const DownloadProgress& progress);

    /// As DownLoadFile, for small files: no progress, no cancellation, one at a time.
    static bool Get(const std::string& url, const std::filesystem::path& file);
    /// As Get, for a file of any size, such as one that a page offers: it runs beside the others, which would
    /// otherwise all wait for the whole of it.
    static bool GetLarge(const std::string& url, const std::filesystem::path& file);
};

inline constexpr int kDownloadCancelled = 42;

constexpr bool isHttpSuccess(long status) {
    return status >= 200 && status < 300;
}

int DownloadFile(const std::string& url, const std::filesystem::path& file, const DownloadProgress& progress);
bool HttpGet(const std::string& url, const std::filesystem::path& file);
bool HttpGetLarge(const std::string& url, const std::filesystem::path& file);

/// Cancels the most recently started DownloadFile, if it still runs. Returns at once.
void StopDownload();

} // namespace zr

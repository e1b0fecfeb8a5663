/*
 * Lends libcurl easy handles to requests and passes web-API result codes on to installed
 * callbacks. InvokeCurlConnection takes a handle from the pool, or makes one outside it, and sets
 * time-outs and verification; RevokeCurlConnection queues a pooled handle for reuse and destroys
 * an extra one. The pool and the callback list each have their own mutex.
 */
#include "CurlPool.h"

#include "adapters/host/Folders.h"
#include "base/CHandle.h"

#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using EasyHandle = zr::CHandle<CURL, curl_easy_cleanup>;

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTimeoutSeconds = 20;
constexpr int kMaxPooledHandles = 10;
constexpr std::chrono::milliseconds kMaxWaitForHandle{200};

CURL* withPoolOptions(CURL* handle) {
    if (!handle)
        return nullptr;
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Keeps libcurl from using signals for its time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    SetCurlVerification(handle);
    return handle;
}

class CurlConnectionPool {
public:
    /// Nothing when all handles stayed in use.
    std::optional<CURL*> borrow() {
        std::unique_lock lock(m_mutex);
        // Blocks only while ten handles exist and all are lent out; below ten, a new one is made
        // at once.
        if (!m_returned.wait_for(lock, kMaxWaitForHandle,
                                 [&] { return !m_idle.empty() || m_made < kMaxPooledHandles; }))
            return std::nullopt;
        if (m_idle.empty()) {
            CURL* handle = curl_easy_init();
            // A failed init is not counted, so a later call can still fill that place.
            m_made += handle != nullptr;
            return handle;
        }
        CURL* handle = m_idle.front().release();
        m_idle.pop_front();
        return handle;
    }

    void giveBack(EasyHandle handle) {
        // Clears the borrower's options but keeps open connections and caches for reuse;
        // withPoolOptions sets the common options again at the next loan.
        curl_easy_reset(handle.get());
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(handle));
        m_returned.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::deque<EasyHandle> m_idle;
    int m_made = 0;
};

std::optional<CurlConnectionPool> pool;

std::mutex hookMutex;
std::vector<std::pair<CheckWebApiReturnCallBack, void*>> hooks;

} // namespace

void InitializeCurl() {
    curl_global_init(CURL_GLOBAL_ALL);
    pool.emplace();
}

void UnInitializeCurl() {
    // Idle handles must be freed while libcurl is still initialised, hence before the global
    // cleanup.
    pool.reset();
    curl_global_cleanup();
}

void* InvokeCurlConnection(unsigned short& pooled) {
    const std::optional<CURL*> handle = pool ? pool->borrow() : std::nullopt;
    pooled = handle.has_value();
    return withPoolOptions(handle ? *handle : curl_easy_init());
}

void RevokeCurlConnection(void* handle, unsigned short pooled) {
    // Takes ownership first, so a handle that is not moved into the pool is freed when this scope
    // ends.
    EasyHandle owned(handle);
    if (owned && pooled && pool)
        pool->giveBack(std::move(owned));
}

void SetCurlVerification(void* handle) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // This replaces only the default file: libcurl still finds the system's roots in their folder.
    if (std::error_code ignored; exists(zr::extraCertificateFile(), ignored))
        curl_easy_setopt(handle, CURLOPT_CAINFO, zr::extraCertificateFile().c_str());
}

void InstallCheckWebApiReturnCallBack(CheckWebApiReturnCallBack callback, void* user) {
    const std::lock_guard lock(hookMutex);
    hooks.emplace_back(callback, user);
}

void CheckWebApiReturn(std::int32_t code) {
    std::unique_lock lock(hookMutex);
    // The callbacks run on a copy, without the lock: one that installs another callback would
    // otherwise block on hookMutex. The new one is first called for the next code.
    const auto installed = hooks;
    lock.unlock();
    for (const auto& [callback, user] : installed)
        callback(code, user);
}

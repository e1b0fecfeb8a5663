#pragma once

#include "base/Export.h"

#include <cstdint>

// The libcurl easy handles of the process. Borrow and give back on any thread, between InitializeCurl and
// UnInitializeCurl. A handle comes with the common time-outs (10 s to connect, 20 s in all) and verifies its peer
// against the system's roots and bundle/certificate.crt.

ZR_EXPORT void InitializeCurl();
/// Does not wait for handles that are still borrowed.
ZR_EXPORT void UnInitializeCurl();

/// Waits about 200 ms for one of the ten pooled handles, then makes an extra one (`pooled` 0). Null when libcurl fails.
ZR_EXPORT void* InvokeCurlConnection(unsigned short& pooled);
/// Resets the handle. `pooled` is the flag that came with it.
ZR_EXPORT void RevokeCurlConnection(void* handle, unsigned short pooled);

/// Gives any other easy handle the same verification of its peer.
ZR_EXPORT void SetCurlVerification(void* handle);

/// A handle borrowed for a scope.
class CurlLease {
public:
    CurlLease() : m_handle(InvokeCurlConnection(m_pooled)) {}
    ~CurlLease() { RevokeCurlConnection(m_handle, m_pooled); }
    CurlLease(const CurlLease&) = delete;
    CurlLease& operator=(const CurlLease&) = delete;

    void* get() const { return m_handle; }

private:
    unsigned short m_pooled = 0;
    void* m_handle;
};

// The hook through which the result code of every web-API reply passes. Callbacks run on the request's thread, in the
// order they were installed, and are never removed.

using CheckWebApiReturnCallBack = unsigned short (*)(std::int32_t code, void* user);

ZR_EXPORT void InstallCheckWebApiReturnCallBack(CheckWebApiReturnCallBack callback, void* user);
ZR_EXPORT void CheckWebApiReturn(std::int32_t code);

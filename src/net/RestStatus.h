#pragma once

#include <cstdint>

using ZrBoolean = int16_t; ///< 0 or 1
using ZrUInt32 = uint32_t;

/// The result of a cloud call: 0, one of the codes below, or the service's own code.
using ZrStatus = int32_t;

/// The post failed in all its attempts: the service was not reached, or gave no whole reply.
inline constexpr ZrStatus REST_ERR_TRANSPORT = -1;
inline constexpr ZrStatus REST_ERR_HOST_FILE_READ = 259;
inline constexpr ZrStatus REST_ERR_HOST_FILE_PARSE = 260;
inline constexpr ZrStatus REST_ERR_NOT_INITIALIZED = 261;
/// The request cannot be expressed; nothing was sent.
inline constexpr ZrStatus REST_ERR_BAD_REQUEST = 262;
/// The service was reached but answered with an HTTP error and no code of its own.
inline constexpr ZrStatus REST_ERR_SERVICE_FAILED = 263;
/// The sign-in that the request was sent under ended before its answer came; the answer was dropped.
inline constexpr ZrStatus REST_ERR_SIGN_IN_ENDED = 264;
inline constexpr ZrStatus REST_ERR_PARSE = 0x7F000002;
/// A form call's reply had an empty code.
inline constexpr ZrStatus REST_ERR_EMPTY_CODE = 0x7FFFFFFF;

/// A service code as the form calls return it, and as every call reports it to CheckWebApiReturn.
constexpr ZrStatus webApiStatus(int32_t serviceCode) {
    return static_cast<ZrStatus>(0x7F000000U + static_cast<uint32_t>(serviceCode));
}

/// The service's code for a sign-in that is no longer valid.
inline constexpr int32_t kServiceCodeLoginExpired = 45003;

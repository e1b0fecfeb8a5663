#pragma once

#include <curl/curl.h>

namespace zr {

/// libcurl's debug callback: traces a transfer into the client log, without the queries of addresses and without data.
int on_debug(CURL* handle, curl_infotype type, char* data, size_t size, void* user);

} // namespace zr

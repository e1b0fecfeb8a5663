#include "Trace.h"

#include "base/Text.h"
#include "src/common/ZrJournal/Log.h"

namespace zr {

namespace {

constexpr Logger kLog{"ZrNetworkNew"};

std::string withoutQueries(const char* data, size_t size) {
    std::string text(trimmed({data, size}));
    for (size_t mark = text.find('?'); mark != std::string::npos; mark = text.find('?', mark))
        text.erase(mark, text.find_first_of(" \r\n", mark) - mark);
    return text;
}

} // namespace

int on_debug(CURL*, curl_infotype type, char* data, size_t size, void*) {
    switch (type) {
    case CURLINFO_TEXT: kLog.trace("Connect:[{}]", withoutQueries(data, size)); break;
    case CURLINFO_HEADER_IN: kLog.trace("Response:{}", withoutQueries(data, size)); break;
    case CURLINFO_HEADER_OUT: kLog.trace("Request:{}", withoutQueries(data, size)); break;
    case CURLINFO_DATA_IN: kLog.trace("[DATA_IN]:{} bytes", size); break;
    case CURLINFO_DATA_OUT: kLog.trace("[DATA_OUT]:{} bytes", size); break;
    default: break;
    }
    return 0;
}

} // namespace zr

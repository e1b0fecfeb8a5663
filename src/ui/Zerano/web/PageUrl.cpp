#include "PageUrl.h"

#include "base/Text.h"
#include "src/common/ZrClientUtil/Utility.h"

PageUrl::PageUrl(zr::_H5URL_TYPE_E type) {
    const zr::_UrlDetailConfig page = zr::GetH5Info(type);
    m_url = zr::GetHostUrl(zr::HOST_TYPE_PRO) + page.Url;
    m_windowSize = {static_cast<int>(page.Width), static_cast<int>(page.Height)};
}

PageUrl& PageUrl::add(const char* key, const std::string& value) {
    // A path of the table may have no query, an empty one, or one of its own.
    if (m_url.find('?') == std::string::npos)
        m_url += '?';
    zr::ZrConcatKeyValue(m_url, key, zr::percentEncode(value), !m_url.ends_with('?') && !m_url.ends_with('&'));
    return *this;
}

PageUrl& PageUrl::addVersionAndTime() {
    return add("version", zr::kClientVersion).addTime();
}

PageUrl& PageUrl::addTime() {
    zr::ZrConcatTimeStamp(m_url, true);
    return *this;
}

PageUrl& PageUrl::endForm() {
    m_url += '&';
    return *this;
}

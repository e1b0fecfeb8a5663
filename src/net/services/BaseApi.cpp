#include "BaseApi.h"

#include "base/Locked.h"

#include "src/common/ZrJournal/Log.h"

namespace iot {

namespace {
constexpr zr::Logger kLog{"ZrNetworkNew"};
}

BaseApi::BaseApi(std::string className, Identity identity, std::string host, std::string signatureParameter)
    : m_className(std::move(className)), m_host(std::move(host)), m_signatureParameter(std::move(signatureParameter)),
      m_identity(std::move(identity)) {}

void BaseApi::SetClientInfo(Identity identity) {
    const std::lock_guard lock(m_mutex);
    m_identity = std::move(identity);
}

Identity BaseApi::identity() const {
    return zr::copyLocked(m_mutex, m_identity);
}

int BaseApi::logged(std::string_view operation, int status, std::string_view label) const {
    if (status != 0) {
        const std::string function = m_className + "::" + std::string(operation);
        kLog.in(function).error("{} fail,ret:{}", label.empty() ? operation : label, status);
    }
    return status;
}

} // namespace iot

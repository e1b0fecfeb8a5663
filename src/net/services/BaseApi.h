#pragma once

#include "src/net/rest/RequestTemplates.h"
#include "src/proto/api/Messages.h"

#include <mutex>

namespace iot {

/// Who a request comes from.
struct Identity {
    std::string clientId;
    std::string clientSecret;
    // Of a signed-in user; only store management sends them.
    std::string token;
    std::string userId;
    std::string sessionId;
};

/// The client of one service: its host and the identity that its requests carry. Thread-safe.
/// The contracts of the operations are those of CRestApiInterface.
class BaseApi {
public:
    virtual ~BaseApi() = default;

    void SetClientInfo(Identity identity);

protected:
    /// @param className the qualified name, for the log
    BaseApi(std::string className, Identity identity, std::string host, std::string signatureParameter);

    /// A sign-in may replace it at any time, so each request takes one copy and uses only that.
    Identity identity() const;
    Target target(std::string_view path) const { return {m_host, path}; }
    Signer signer(const Identity& identity) const { return {identity.clientSecret, m_signatureParameter}; }

    /// Logs a `status` other than 0, under `label` if the line has a word of its own. @return `status`
    int logged(std::string_view operation, int status, std::string_view label = {}) const;

private:
    const std::string m_className;
    const std::string m_host;
    const std::string m_signatureParameter;

    mutable std::mutex m_mutex;
    Identity m_identity;
};

} // namespace iot

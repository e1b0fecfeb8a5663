#pragma once

#include "Envelope.h"

#include <atomic>
#include <cstdint>

/// The ways in which a service client talks to its service. Each builds a body, posts it, blocks for the reply and
/// returns a status of RestStatus.h. A code of the service also goes to CheckWebApiReturn.
/// The raw forms leave `reply` alone unless the post succeeded with a 2xx status.
namespace iot {

struct Target {
    std::string host;
    std::string_view path;
};

struct Signer {
    std::string secret;
    std::string parameter; ///< the name under which the signature travels
};

int PostSignedV1(const Target& target, const Signer& signer, const Message& request, Message& response);
int PostSignedV1Raw(const Target& target, const Signer& signer, const Message& request, std::string& reply);
int PostSignedV2(const Target& target, const Signer& signer, const Message& request, Message& response);
int PostJsonObject(const Target& target, const Message& request, Message& response);
int PostJsonObjectRaw(const Target& target, const Message& request, std::string& reply);
int PostPlainJsonObject(const Target& target, const Message& request, Message& response, ReplyShape shape);
int PostEmptyBody(const Target& target, Message& response);

/// For its life, marks the calls on this thread as those of the sign-in that `signInsEnded` counted `sentUnder` ended
/// before; once it has ended too, the codes that they meet reach no hook, which would take them for the next
/// sign-in's. Not nested; the counter outlives it.
class SignInOfCalls {
public:
    SignInOfCalls(const std::atomic<std::uint64_t>& signInsEnded, std::uint64_t sentUnder);
    ~SignInOfCalls();
    SignInOfCalls(const SignInOfCalls&) = delete;
    SignInOfCalls& operator=(const SignInOfCalls&) = delete;

    bool hasEnded() const { return m_signInsEnded != m_sentUnder; }

private:
    const std::atomic<std::uint64_t>& m_signInsEnded;
    const std::uint64_t m_sentUnder;
};

/// Gives a service code to CheckWebApiReturn, unless the sign-in of this thread's call has ended.
void ReportServiceCode(int32_t status);

} // namespace iot

#pragma once

#include "Envelope.h"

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

} // namespace iot

#pragma once

#include "standin/business/Business.h"
#include "standin/frame/Module.h"

namespace google::protobuf {
class Message;
}

namespace standin::rest {

/// The codes with which the service answers.
enum Code {
    kSuccess = 200,
    kUnknownDevice = 16007,
    kBadArgument = 40000,
    kBadSignature = 40001,
    kBadToken = 40003,
    kNotFound = 40004,
    kWrongPassword = 45001,
    kLoginExpired = 45003,
    kAlreadyFollowed = 45762,
};

/// Thrown by a check or an operation; becomes the reply's code and message.
struct Refusal {
    Code code;
    std::string message;
};

void require(bool condition, Code code, const std::string& message);

/// One request while it holds the business's lock.
struct Call {
    Records& records;
    const Endpoints& endpoints;
    const Form& form;
    Json::Value json;            ///< the "jsonObject" once a check has read it, or a command's arguments
    std::vector<Change> changes; ///< announced after the lock is released

    std::string text(const char* jsonKey) const { return json[jsonKey].asString(); }
    // These refuse the request when there is no such thing.
    Device& device(const std::string& id) const;
    Device& device(const std::string& id, const std::string& token) const;
    Store& store(const std::string& id) const;
    const Product& product(const std::string& key) const;

    void changed(Change::Kind kind, const Device& device, const std::string& detail = {});
};

/// Runs `action` under the business's lock, then announces its changes.
std::optional<Refusal> perform(Context& context, const Form& form, const Json::Value& json,
                               const std::function<void(Call&)>& action);

/// Authenticates a request, or refuses it.
using Check = std::function<void(Call&)>;

void unchecked(Call& call);
void plainJson(Call& call);
void encipheredJson(Call& call);
/// The V2 signature of the sorted form by the product that "client_id" names.
Check signedV2(const std::string& signatureName);
void requireSignedV1(const Call& call, const Product& product);

/// Makes HTTPS routes of operations that fill a reply message. The reply's status fields are set for them.
class Operations {
public:
    explicit Operations(Context& context) : m_context(context) {}

    template <class Response>
    void add(const std::string& path, Check check, void (*operation)(Call&, Response&)) {
        add<Response>(path, std::move(check), std::function(operation));
    }

    template <class Response>
    void add(const std::string& path, Check check, std::function<void(Call&, Response&)> operation) {
        addRoute(path, std::move(check), Response::default_instance(),
                 [operation](Call& call, Message& response) { operation(call, static_cast<Response&>(response)); });
    }

    Context& context() const { return m_context; }

private:
    using Message = google::protobuf::Message;

    void addRoute(const std::string& path, Check check, const Message& prototype,
                  std::function<void(Call&, Message&)> operation);

    Context& m_context;
};

} // namespace standin::rest

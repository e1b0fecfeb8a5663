#include "Operations.h"

#include "base/Json.h"
#include "standin/frame/Ciphers.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

namespace standin::rest {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

void setText(Message& message, const char* name, const std::string& text) {
    if (const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name))
        message.GetReflection()->SetString(&message, field, text);
}

/// The services disagree on whether these are numbers or texts; the schema knows.
void setNumber(Message& message, const char* name, int number) {
    const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name);
    if (field && field->type() == FieldDescriptor::TYPE_INT32)
        message.GetReflection()->SetInt32(&message, field, number);
    else
        setText(message, name, std::to_string(number));
}

void setOutcome(Message& response, const Refusal& outcome) {
    const auto& [code, message] = outcome;
    setNumber(response, "code", code);
    setNumber(response, "failflag", code == kSuccess ? 0 : code);
    setText(response, "msg", message);
    setText(response, "failmsg", code == kSuccess ? "" : message);
}

Reply toReply(const Message& response) {
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    options.always_print_primitive_fields = true;
    Reply reply;
    if (!MessageToJsonString(response, &reply.body, options).ok())
        return Reply::error(500, "cannot print the reply");
    // "datalist" is only the client's name for a reply that is a bare array.
    if (response.GetDescriptor()->FindFieldByName("datalist"))
        reply.body = zr::toCompactJson(zr::parseJson(reply.body)["datalist"]);
    return reply;
}

void readJsonObject(Call& call, const std::optional<std::string>& text) {
    call.json = zr::parseJsonObject(text.value_or(""));
    require(!call.json.isNull(), kBadArgument, "unreadable jsonObject");
}

template <class Item>
Item& existing(Item* item, Code code, const std::string& message) {
    require(item != nullptr, code, message);
    return *item;
}

} // namespace

void require(bool condition, Code code, const std::string& message) {
    if (!condition)
        throw Refusal{code, message};
}

Device& Call::device(const std::string& id) const {
    return existing(records.device(id), kUnknownDevice, "no such device");
}

Device& Call::device(const std::string& id, const std::string& token) const {
    Device& found = device(id);
    require(found.accepts(token), kBadToken, "the token is not this device's");
    return found;
}

Store& Call::store(const std::string& id) const {
    return existing(records.store(id), kNotFound, "no such store");
}

const Product& Call::product(const std::string& key) const {
    return existing(records.product(key), kBadSignature, "unknown client id");
}

void Call::changed(Change::Kind kind, const Device& device, const std::string& detail) {
    changes.push_back({kind, device, detail, {}});
}

std::optional<Refusal> perform(Context& context, const Form& form, const Json::Value& json,
                               const std::function<void(Call&)>& action) {
    std::optional<Refusal> refusal;
    const std::vector<Change> changes = context.business.with([&](Records& records) {
        Call call{records, context.endpoints, form, json, {}};
        try {
            action(call);
        } catch (const Refusal& thrown) {
            refusal = thrown;
        }
        return call.changes;
    });
    for (const Change& change : changes)
        context.business.announce(change);
    return refusal;
}

void unchecked(Call&) {}

void plainJson(Call& call) {
    readJsonObject(call, call.form["jsonObject"]);
}

void encipheredJson(Call& call) {
    readJsonObject(call, decipherBody(call.form["jsonObject"]));
}

Check signedV2(const std::string& signatureName) {
    return [signatureName](Call& call) {
        // A device name is signed as the client's caller encoded it.
        const Form fields = call.form.without(signatureName).sorted().leftEncoded("deviceName");
        require(call.form[signatureName] == signatureV2(call.product(fields["client_id"]).secret, fields),
                kBadSignature, "wrong signature");
    };
}

void requireSignedV1(const Call& call, const Product& product) {
    require(call.form["signature"] == signatureV1(product.secret, call.form.without("signature").sorted()),
            kBadSignature, "wrong signature");
}

void Operations::addRoute(const std::string& path, Check check, const Message& prototype,
                          std::function<void(Call&, Message&)> operation) {
    m_context.routes.post(path, [&context = m_context, check, &prototype, operation](const Request& request) {
        const std::unique_ptr<Message> response(prototype.New());
        const auto refusal = perform(context, request.form, {}, [&](Call& call) {
            check(call);
            operation(call, *response);
        });
        if (refusal)
            response->Clear();
        setOutcome(*response, refusal.value_or(Refusal{kSuccess, "success"}));
        return toReply(*response);
    });
}

} // namespace standin::rest

#pragma once

// The JSON of messages to and from cameras, the service and the stream transport.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zr::json {

struct Member;
using Object = std::vector<Member>;

struct Member {
    std::string key;
    std::variant<std::int64_t, double, std::string, Object> value;
};

/// The layout that cameras expect: members in the given order, one a line, indented by four blanks.
std::string write(const Object& object);

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A view of one JSON object. A member that is missing or null reads as 0 or empty, unless it is asked for as
/// `required`; a member of the wrong type throws Error. Of two members with one key the first counts.
class Reader {
public:
    /// Throws Error unless the text is a JSON object or array.
    static Reader parse(std::string_view text);

    /// True for a null member too.
    bool has(const char* key) const;
    bool hasObject(const char* key) const;

    /// Takes an integer as its digits.
    std::string text(const char* key) const;
    std::int32_t int32(const char* key) const;
    std::int64_t int64(const char* key) const;
    Reader object(const char* key) const;

    /// Takes nothing but a string.
    std::string requiredText(const char* key) const;
    /// Cuts a fraction toward zero and takes a boolean as 0 or 1.
    std::int64_t requiredNumber(const char* key) const;
    std::vector<Reader> requiredArray(const char* key) const;

private:
    struct Node;
    explicit Reader(Node node);

    std::shared_ptr<const Node> m_node;
};

} // namespace zr::json

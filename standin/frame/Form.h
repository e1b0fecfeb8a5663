#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// The pairs of a query or of a form body, in the order in which they were sent.
class Form {
public:
    struct Field {
        std::string name;
        std::string value;   ///< decoded
        std::string encoded; ///< as on the wire
    };

    static Form parse(std::string_view text);

    bool has(std::string_view name) const;
    /// The decoded value; empty when the field is missing.
    const std::string& operator[](std::string_view name) const;
    /// The value as a decimal number, or `fallback` when it is none.
    int64_t number(std::string_view name, int64_t fallback = 0) const;

    /// The named fields, in the order named: for addresses of which only a part is signed.
    Form only(const std::vector<std::string>& names) const;
    Form without(std::string_view name) const;
    Form sorted() const;
    /// A copy in which `name` keeps its percent-encoding.
    Form leftEncoded(std::string_view name) const;

    const std::vector<Field>& fields() const { return m_fields; }

private:
    std::vector<Field>::const_iterator find(std::string_view name) const;

    std::vector<Field> m_fields;
};

} // namespace standin

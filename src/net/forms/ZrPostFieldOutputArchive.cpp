#include "ZrPostFieldOutputArchive.h"

#include "base/Text.h"

namespace cereal {

ZrPostFieldOutputArchive::ZrPostFieldOutputArchive(std::ostream& stream, std::string separator, Values values)
    : OutputArchive(this), m_stream(stream), m_separator(std::move(separator)), m_values(values) {}

void ZrPostFieldOutputArchive::writeField(std::string_view name, std::string_view value) {
    m_stream << name << '=' << (m_values == Values::Verbatim ? std::string(value) : zr::percentEncode(value))
             << m_separator;
}

} // namespace cereal

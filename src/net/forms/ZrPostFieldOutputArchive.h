#pragma once

#include <cereal/cereal.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace cereal {

/// Writes named texts as "name=value" and a separator each: `archive(CEREAL_NVP(token), CEREAL_NVP(uid))`.
class ZrPostFieldOutputArchive : public OutputArchive<ZrPostFieldOutputArchive, 0> {
public:
    enum class Values {
        PercentEncoded, ///< for a form or a query
        Verbatim,       ///< for the text that is signed
    };

    /// `stream` must outlive the archive.
    ZrPostFieldOutputArchive(std::ostream& stream, std::string separator, Values values = Values::PercentEncoded);

    void writeField(std::string_view name, std::string_view value);

private:
    std::ostream& m_stream;
    std::string m_separator;
    Values m_values;
};

template <class Text>
void CEREAL_SAVE_FUNCTION_NAME(ZrPostFieldOutputArchive& archive, const NameValuePair<Text>& field) {
    archive.writeField(field.name, field.value);
}

} // namespace cereal

/*
 * Loads and saves JSON without throwing on bad content: a syntax error or a non-object root loads
 * as null, and invalid UTF-8 is replaced on saving.
 */
#include "JsonFile.h"

#include "base/Files.h"

namespace zr {

JsonValue loadJsonFile(const std::filesystem::path& path) {
    JsonValue value = JsonValue::parse(readFile(path).value_or(""), nullptr, false);
    return value.is_object() ? value : JsonValue();
}

void saveJsonFile(const std::filesystem::path& path, const JsonValue& value) {
    constexpr int kIndent = 4;
    writeFile(path, value.dump(kIndent, ' ', false, JsonValue::error_handler_t::replace) + '\n');
}

} // namespace zr

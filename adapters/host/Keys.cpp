#include "Keys.h"

#include "Folders.h"
#include "base/Files.h"
#include "base/Json.h"

#include <json/value.h>
#include <map>

namespace zr {
namespace {

using KeyTable = std::map<std::string, std::string, std::less<>>;

KeyTable loadKeys() {
    const Json::Value file = parseJsonObject(readFile(configFolder() / "keys.json").value_or(""));
    KeyTable keys;
    for (const std::string& name : file.getMemberNames()) {
        if (file[name].isString())
            keys[name] = file[name].asString();
    }
    return keys;
}

} // namespace

const std::string& builtInKey(std::string_view name) {
    static const KeyTable keys = loadKeys();
    static const std::string none;
    const auto found = keys.find(name);
    return found == keys.end() ? none : found->second;
}

} // namespace zr

#include "HostHelpers.h"

#include "adapters/host/Folders.h"
#include "engine/common/CommonResult.h"
#include "engine/common/ini/IniFile.h"
#include "engine/common/text/TextTools.h"
#include "engine/platform/PlatString.h"

namespace {

bool isKnown(const AddressRecord* record) {
    return record && record->family <= AddressRecord::IPv6;
}

} // namespace

uint16_t AddrGetPort(const AddressRecord* record) {
    return isKnown(record) ? record->port : 0;
}

int AddrSetPort(AddressRecord* record, uint16_t port) {
    if (!record || port == 0)
        return kCommonBadArgument;
    if (!isKnown(record))
        return kTextMalformed;
    record->port = port;
    return kCommonOk;
}

char* AddrAppendScope(const AddressRecord* record, char* text) {
    if (!isKnown(record))
        return nullptr;
    if (record->family == AddressRecord::IPv6)
        PlatSprintf(text + PlatStrLen(text), "%%%u", record->scopeId);
    return text;
}

int GetFieldAfterColon(const char* text, char* buffer, size_t* size) {
    if (!text || !size)
        return kCommonBadArgument;
    std::string_view field = text;
    field = field.substr(0, field.rfind('@'));
    field.remove_prefix(field.find(':') + 1);

    const bool fits = field.size() < *size;
    *size = field.size() + 1;
    if (buffer && fits)
        *std::ranges::copy(field, buffer).out = '\0';
    return !buffer || fits ? kCommonOk : kTextDoesNotFit;
}

uint32_t RegGetDword(const char* subkey, const char* name, uint32_t fallback, bool writeIfMissing) {
    const std::filesystem::path path = zr::configFolder() / "engine.ini";
    uint32_t value = fallback;
    IniValueRequest request{subkey, name, &value, IniValueType::Integer, sizeof value};
    if (!IniFileReadValue(path.c_str(), &request) && writeIfMissing)
        IniFileWriteValue(path.c_str(), &request);
    return value;
}

bool GetDeviceId(char* buffer) {
    PlatStrCpy(buffer, "111111111111111");
    return true;
}

bool StrEqualNoCase(const char* a, const char* b) {
    return ascii::equalNoCase<char>(a, b);
}

bool StrEqualNoCaseW(const wchar_t* a, const wchar_t* b) {
    return ascii::equalNoCase<wchar_t>(a, b);
}

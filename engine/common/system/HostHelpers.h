// Addresses, machine settings and small text helpers. The int results are those of CommonResult.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct AddressRecord {
    enum Family : uint16_t { IPv4 = 0, IPv6 = 1 };

    uint16_t family = IPv4;
    uint16_t port = 0;
    std::array<uint8_t, 16> address{};
    uint32_t scopeId = 0;
};

/// 0 for null or an unknown family.
uint16_t AddrGetPort(const AddressRecord* record);
/// 2 for null or port 0; 3 for an unknown family.
int AddrSetPort(AddressRecord* record, uint16_t port);
/// Appends "%" and the scope of an IPv6 address (up to 11 characters). Null for null or an unknown family.
char* AddrAppendScope(const AddressRecord* record, char* text);

/// The user of "scheme:user@host"; either end may be missing. `size` becomes its length plus one, also with a null
/// buffer or one that is too small (9).
int GetFieldAfterColon(const char* text, char* buffer, size_t* size);

/// A number from section `subkey` of engine.ini in the configuration folder, which stands in for a registry.
uint32_t RegGetDword(const char* subkey, const char* name, uint32_t fallback, bool writeIfMissing);

/// A desktop has no handset identity, so this is fifteen ones.
bool GetDeviceId(char* buffer);

bool StrEqualNoCase(const char* a, const char* b);
bool StrEqualNoCaseW(const wchar_t* a, const wchar_t* b);

// INI files whose untouched bytes survive a change. Names compare without
// regard to case or outer blanks. A document belongs to one thread at a time.
#pragma once

#include <cstddef>

class IniDocument;

enum class IniValueType { Integer = 1, Text = 2 };

struct IniValueRequest {
    const char* section = nullptr; ///< null means "default"
    const char* key = nullptr;
    void* buffer = nullptr; ///< an int32_t or a zero-terminated text
    IniValueType type = IniValueType::Text;
    size_t size = 0; ///< of the buffer; reading a text replaces it by the text's length
};

/// Null when the file cannot be read or parsed. A missing file is created
/// empty.
IniDocument* IniFileLoad(const char* path);
/// Saves the changes, if any. Null is accepted.
void IniFileFree(IniDocument* document);

bool IniFileGetValue(IniDocument* document, IniValueRequest* request);
bool IniFileSetValue(IniDocument* document, const IniValueRequest* request);
/// Deletes the key or, without one, the whole section. True when the section
/// exists.
bool IniFileDeleteValue(IniDocument* document, const IniValueRequest* request);

/// Enumerate the sections. `size` is the buffer's on entry, then the name's
/// with its terminator.
bool IniFileGetFirstSection(IniDocument* document, char* buffer, size_t* size);
bool IniFileGetNextSection(IniDocument* document, char* buffer, size_t* size);

/// One value straight from or to a file.
bool IniFileReadValue(const char* path, IniValueRequest* request);
bool IniFileWriteValue(const char* path, const IniValueRequest* request);

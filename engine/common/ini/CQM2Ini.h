#pragma once

#include "IniFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

/// One INI file, loaded at first use. Changes reach the file at Unload or
/// destruction. One thread at a time.
class CQM2Ini {
public:
    explicit CQM2Ini(std::filesystem::path path) : m_path(std::move(path)) {}

    bool Load();
    void Unload() { m_document.reset(); }

    int32_t GetInt(const char* section, const char* key, int32_t fallback);
    /// Returns the length. A value that is absent or does not fit gives an empty
    /// text.
    size_t GetString(const char* section, const char* key, char* buffer, size_t size);

    /// With `unloadAfter` the file is written at once, and the result says
    /// whether that worked.
    bool SetInt(const char* section, const char* key, int32_t value, bool unloadAfter);
    bool SetString(const char* section, const char* key, const char* value, bool unloadAfter);

private:
    bool set(const IniValueRequest& request, bool unloadAfter);

    std::filesystem::path m_path;
    std::unique_ptr<IniDocument, decltype(&IniFileFree)> m_document{nullptr, IniFileFree};
};

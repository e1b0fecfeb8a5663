#include "CQM2Ini.h"

#include "IniDocument.h"

bool CQM2Ini::Load() {
    if (!m_document)
        m_document.reset(IniFileLoad(m_path.c_str()));
    return m_document != nullptr;
}

int32_t CQM2Ini::GetInt(const char* section, const char* key, int32_t fallback) {
    int32_t value = 0;
    IniValueRequest request{section, key, &value, IniValueType::Integer, sizeof value};
    return Load() && IniFileGetValue(m_document.get(), &request) ? value : fallback;
}

size_t CQM2Ini::GetString(const char* section, const char* key, char* buffer, size_t size) {
    if (!Load() || !buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    IniValueRequest request{section, key, buffer, IniValueType::Text, size};
    return IniFileGetValue(m_document.get(), &request) ? request.size : 0;
}

bool CQM2Ini::SetInt(const char* section, const char* key, int32_t value, bool unloadAfter) {
    return set({section, key, &value, IniValueType::Integer, sizeof value}, unloadAfter);
}

bool CQM2Ini::SetString(const char* section, const char* key, const char* value, bool unloadAfter) {
    if (!value)
        return false;
    std::string text = value;
    return set({section, key, text.data(), IniValueType::Text, text.size() + 1}, unloadAfter);
}

bool CQM2Ini::set(const IniValueRequest& request, bool unloadAfter) {
    bool done = Load() && IniFileSetValue(m_document.get(), &request);
    if (done && unloadAfter) {
        done = m_document->save();
        Unload();
    }
    return done;
}

#include "IniFile.h"

#include "IniDocument.h"
#include "engine/platform/PlatFile.h"
#include "engine/platform/PlatString.h"

#include <algorithm>

namespace {

bool isValid(const IniValueRequest* request) {
    return request && request->key && request->buffer && request->size > 0 &&
           (request->type == IniValueType::Integer || request->type == IniValueType::Text);
}

const char* sectionOf(const IniValueRequest& request) {
    return request.section ? request.section : "default";
}

std::string textOf(const IniValueRequest& request) {
    if (request.type == IniValueType::Text)
        return static_cast<const char*>(request.buffer);
    int32_t number = 0;
    std::memcpy(&number, request.buffer, std::min(request.size, sizeof number));
    return std::to_string(number);
}

bool deliver(const std::string& value, IniValueRequest& request) {
    if (request.type == IniValueType::Integer) {
        const int32_t number = PlatAtol(value.c_str());
        std::memcpy(request.buffer, &number, std::min(request.size, sizeof number));
        return true;
    }
    const bool fits = value.size() < request.size;
    if (fits)
        std::memcpy(request.buffer, value.c_str(), value.size() + 1);
    request.size = value.size();
    return fits;
}

} // namespace

IniDocument* IniFileLoad(const char* path) {
    if (!path || (!PlatFileExists(path) && !PlatFileClose(PlatFileCreate(path))))
        return nullptr;
    auto document = IniDocument::read(path);
    return document && !document->hasKeyOutsideSections() ? new IniDocument(std::move(*document)) : nullptr;
}

void IniFileFree(IniDocument* document) {
    if (document)
        document->save();
    delete document;
}

bool IniFileGetValue(IniDocument* document, IniValueRequest* request) {
    if (!document || !isValid(request))
        return false;
    const auto value = document->value(sectionOf(*request), request->key);
    return value && deliver(*value, *request);
}

bool IniFileSetValue(IniDocument* document, const IniValueRequest* request) {
    return document && isValid(request) && document->set(sectionOf(*request), request->key, textOf(*request));
}

bool IniFileDeleteValue(IniDocument* document, const IniValueRequest* request) {
    if (!document || !request || !request->section)
        return false;
    return request->key ? document->remove(request->section, request->key) : document->remove(request->section, {});
}

bool IniFileGetFirstSection(IniDocument* document, char* buffer, size_t* size) {
    if (document)
        document->nextSection = 0;
    return IniFileGetNextSection(document, buffer, size);
}

bool IniFileGetNextSection(IniDocument* document, char* buffer, size_t* size) {
    if (!document || !buffer || !size || *size == 0)
        return false;
    const std::vector<std::string> names = document->sections();
    if (document->nextSection >= names.size()) {
        buffer[0] = '\0';
        return false;
    }
    const std::string& name = names[document->nextSection];
    const bool fits = name.size() < *size;
    *size = name.size() + 1;
    if (fits) {
        std::memcpy(buffer, name.c_str(), *size);
        ++document->nextSection;
    }
    return fits;
}

bool IniFileReadValue(const char* path, IniValueRequest* request) {
    auto document = path ? IniDocument::read(path) : std::nullopt;
    return document && IniFileGetValue(&*document, request);
}

bool IniFileWriteValue(const char* path, const IniValueRequest* request) {
    auto document = path ? IniDocument::read(path) : std::nullopt;
    return document && IniFileSetValue(&*document, request) && document->save();
}
